/*
 * Moves and overlays blocks of screen cells for the chart programs, with rows and columns counted
 * from 1. Scrolling shifts a region by one row per call and leaves the freed edge row for the
 * caller to redraw. An overlay is a pair of calls around one ScreenSave buffer: the covered screen
 * is copied first and written back later, so nothing else may use the buffer in between.
 */
#include "obf/screen_blocks.hpp"

#include <string>

#include "platform/course_error.hpp"

namespace sc {
namespace {

// Both corners belong to the rectangle. The scrolls call this before touching a cell, so a bad
// rectangle leaves the screen as it was.
void checkRectangle(const Display& display, int top, int left, int bottom, int right) {
    if (top < 1 || left < 1 || bottom > Display::kRows || right > display.columns() || top > bottom || left > right) {
        throw CourseError("the screen rectangle rows " + std::to_string(top) + "-" + std::to_string(bottom) +
                          ", columns " + std::to_string(left) + "-" + std::to_string(right) + " is not on the screen");
    }
}

void copyRow(Display& display, int from, int to, int left, int right) {
    for (int c = left; c <= right; ++c) display.putCell(to, c, display.cellAt(from, c));
}

// Rows are always kMaxColumns apart in the buffer, whatever the current width, and unused columns
// are filled with empty cells. restoreSavedScreen relies on the same spacing.
void keepScreen(const Display& display, ScreenSave& buffer) {
    for (int r = 1; r <= Display::kRows; ++r) {
        for (int c = 1; c <= Display::kMaxColumns; ++c) {
            buffer[static_cast<std::size_t>((r - 1) * Display::kMaxColumns + (c - 1))] =
                c <= display.columns() ? display.cellAt(r, c) : Cell{};
        }
    }
}

}  // namespace

void scrollRegionUp(Machine& machine, int top, int left, int bottom, int right) {
    Display& d = machine.display;
    checkRectangle(d, top, left, bottom, right);
    machine.clock.frame();
    // Runs from the top so that each row is read before it is overwritten. For rows 2 to 23, row 3
    // goes to 2 first and 23 to 22 last; row 23 keeps its old content.
    for (int r = top + 1; r <= bottom; ++r) copyRow(d, r, r - 1, left, right);
}

void scrollRegionDown(Machine& machine, int top, int left, int bottom, int right) {
    Display& d = machine.display;
    checkRectangle(d, top, left, bottom, right);
    machine.clock.frame();
    // Runs from the bottom; starting at the top would copy the top row through the whole region.
    for (int r = bottom - 1; r >= top; --r) copyRow(d, r, r + 1, left, right);
}

// Writes cells in the current attribute and wraps at the right edge without scrolling. On 80
// columns, three characters at row 2, column 79 start at position 158 and land on columns 79 and
// 80 of row 2 and column 1 of row 3. Text past the last row is cut off, and empty text returns
// before its position is checked.
void putTextAt(Display& display, std::string_view text, int row, int column) {
    if (text.empty()) return;
    const int width = display.columns();
    if (row < 1 || row > Display::kRows || column < 1 || column > width) {
        throw CourseError("text written at row " + std::to_string(row) + ", column " + std::to_string(column) +
                          " is off the screen");
    }
    const std::uint8_t attr = display.currentAttribute();
    const int end = Display::kRows * width;
    int position = (row - 1) * width + (column - 1);
    for (char ch : text) {
        if (position >= end) break;
        display.putCell(position / width + 1, position % width + 1, Cell{static_cast<std::uint8_t>(ch), attr});
        ++position;
    }
}

// With a nonzero flag the copy goes to display page 1 and the buffer is left untouched.
void saveScreen(Display& display, ScreenSave& buffer, Number pageFlag) {
    if (pageFlag != 0) {
        display.copyPage(0, 1);
    } else {
        keepScreen(display, buffer);
    }
}

void restoreScreen(Display& display, const ScreenSave& buffer, Number pageFlag) {
    if (pageFlag != 0) {
        display.copyPage(1, 0);
    } else {
        restoreSavedScreen(display, buffer);
    }
}

void slideInBox(Machine& machine, const BoxImage& image, ScreenSave& buffer) {
    Display& d = machine.display;
    if (image.rows < 0 || image.columns < 0 || image.rows > Display::kRows || image.columns > d.columns() ||
        image.cells.size() < static_cast<std::size_t>(image.rows * image.columns)) {
        throw CourseError("a box of " + std::to_string(image.rows) + " rows and " + std::to_string(image.columns) +
                          " columns does not fit the screen");
    }
    // Columns left of the box: 40 columns on 80 give 20, so it covers 21 to 60. An odd spare
    // column falls on the right.
    const int left = (d.columns() - image.columns) / 2;
    keepScreen(d, buffer);
    for (int k = 1; k <= image.rows; ++k) {
        machine.clock.frame();
        // Step k shows the box's first k rows, with row k on the bottom line. Each step covers all
        // of the one before, so nothing needs erasing.
        for (int r = 1; r <= k; ++r) {
            for (int c = 1; c <= image.columns; ++c) {
                d.putCell(Display::kRows - k + r, left + c,
                          image.cells[static_cast<std::size_t>((r - 1) * image.columns + (c - 1))]);
            }
        }
    }
}

// Puts back cells and their attributes; the callers set the drawing colours again themselves.
void restoreSavedScreen(Display& display, const ScreenSave& buffer) {
    for (int r = 1; r <= Display::kRows; ++r) {
        for (int c = 1; c <= display.columns(); ++c) {
            display.putCell(r, c, buffer[static_cast<std::size_t>((r - 1) * Display::kMaxColumns + (c - 1))]);
        }
    }
}

}  // namespace sc
