/*
 * Keeps the state of an emulated PC screen: text pages of character cells, or a pixel screen on
 * which the same cell coordinates are drawn as 8x8 glyphs. Printed bytes pass through writeCell,
 * which picks cells or pixels by the current mode, and then move the cursor, which scrolls the
 * screen when it passes the last row. Positions given by callers are checked before they reach the
 * page arrays, and a bad one throws CourseError. Methods that alter what is shown move a change
 * counter for whoever redraws the screen.
 */
#include "platform/display.hpp"

#include <algorithm>
#include <string>

#include "platform/course_error.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

std::string at(int row, int column) {
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

}  // namespace

Display::Display() {
    for (auto& p : pages_) p.fill(Cell{});
}

void Display::setTextMode(int columns) {
    mode_ = columns == 40 ? ScreenMode::Text40 : ScreenMode::Text80;
    // The blanks take the colours in force at the switch, so set colours first if the cleared
    // pages should show them.
    const Cell blank{' ', currentAttribute()};
    for (auto& p : pages_) p.fill(blank);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pictureTexts_.clear();
    changed();
}

// background * 16 + foreground, as the PC keeps it; foregrounds 16-31 add the blink bit.
void Display::setGraphicsMode() {
    mode_ = ScreenMode::Graphics;
    graphics_.clear();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pictureTexts_.clear();
    changed();
}

// Foreground 17 on background 2 gives 0x80 | 0x20 | 0x01 = 0xA1: bit 4 of the foreground moves up
// to bit 7, and its low four bits stay.
std::uint8_t Display::attributeOf(int foreground, int background) {
    const int blink = (foreground & 16) ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background & 15) << 4) | (foreground & 15));
}

std::uint8_t Display::currentAttribute() const { return attributeOf(foreground_, background_); }

// Out-of-range values wrap instead of failing: foreground 32 becomes 0. The change counter stays
// put, because cells already written keep their attribute.
void Display::setColours(int foreground, int background) {
    foreground_ = foreground & 31;
    background_ = background & 15;
}

void Display::setForeground(int foreground) { foreground_ = foreground & 31; }
void Display::setBackground(int background) { background_ = background & 15; }

void Display::setBorder(int colour) {
    border_ = colour & 15;
    changed();
}

void Display::checkCell(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > columns()) {
        throw CourseError("screen position " + at(row, column) + " is off the " +
                          std::to_string(columns()) + "-column screen");
    }
}

// Checks the two corners only, not their order; the scroll methods return without effect when the
// corners are reversed.
void Display::checkRectangle(int top, int left, int bottom, int right) const {
    checkCell(top, left);
    checkCell(bottom, right);
}

void Display::locate(int row, int column) {
    checkCell(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
    changed();
}

void Display::setCursorVisible(bool visible) {
    if (visible != cursorVisible_) changed();
    cursorVisible_ = visible;
}

// The stride is 80 in 40-column mode too, so row 2, column 1 is index 80 in both text modes.
// Nothing is checked here: the position must already be valid.
Cell& Display::cell(int row, int column) {
    return pages_[activePage_][(row - 1) * kMaxColumns + (column - 1)];
}

void Display::advanceRow() {
    if (cursorRow_ < kRows) {
        ++cursorRow_;
    } else {
        scrollUp(1, 1, 1, kRows, columns(), currentAttribute());
    }
}

// The cursor wraps as soon as the last column is passed, not at the next byte: 80 bytes printed
// from column 1 of row 25 in 80-column mode scroll the screen at once and leave the cursor at
// column 1 of row 25.
void Display::print(std::string_view bytes) {
    const std::uint8_t attr = currentAttribute();
    for (char c : bytes) {
        const auto ch = static_cast<std::uint8_t>(c);
        if (ch != kCursorRight) writeCell(cursorRow_, cursorColumn_, Cell{ch, attr});
        if (++cursorColumn_ > columns()) {
            cursorColumn_ = 1;
            advanceRow();
        }
    }
    changed();
}

void Display::newLine() {
    cursorColumn_ = 1;
    advanceRow();
    changed();
}

// Neither checks the position nor counts a change; callers do both, so print counts once for a
// whole string.
void Display::writeCell(int row, int column, Cell value) {
    if (mode_ == ScreenMode::Graphics) {
        graphics_.drawGlyph(row, column, value.ch, graphicsTextColour_, Font::font8x8());
    } else {
        cell(row, column) = value;
    }
}

void Display::clear() {
    if (mode_ == ScreenMode::Graphics) graphics_.clear();
    pages_[activePage_].fill(Cell{' ', currentAttribute()});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pictureTexts_.clear();
    changed();
}

// The row is clamped before the comparison, so the same words at rows 0 and 1 make one entry.
void Display::describePicture(int row, std::string text) {
    PictureText picture{std::clamp(row, 1, kRows), std::move(text)};
    if (picture.text.empty() || std::find(pictureTexts_.begin(), pictureTexts_.end(), picture) != pictureTexts_.end()) {
        return;
    }
    pictureTexts_.push_back(std::move(picture));
    changed();
}

std::uint8_t Display::charAt(int row, int column) const { return cellAt(row, column).ch; }

Cell Display::cellAt(int row, int column) const {
    checkCell(row, column);
    if (mode_ == ScreenMode::Graphics) {
        // Here the attribute is the graphics text colour, 0 to 3, not a foreground and background
        // pair.
        return Cell{graphics_.cellCharacter(row, column, Font::font8x8()), static_cast<std::uint8_t>(graphicsTextColour_)};
    }
    return pages_[activePage_][(row - 1) * kMaxColumns + (column - 1)];
}

void Display::putCell(int row, int column, Cell value) {
    checkCell(row, column);
    writeCell(row, column, value);
    changed();
}

void Display::scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
    checkRectangle(top, left, bottom, right);
    if (bottom < top || right < left) return;
    const int height = bottom - top + 1;
    // With lines equal to the height no source row lies inside the rectangle, so every cell
    // becomes blank.
    if (lines <= 0 || lines > height) lines = height;
    if (mode_ == ScreenMode::Graphics) return scrollGraphics(lines, top, left, bottom, right, true);
    // Copying in place must run from the top, so each row is read before it is overwritten.
    // Scrolling rows 1 to 5 by 2 moves rows 3 to 5 into 1 to 3 and blanks 4 and 5.
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            cell(r, c) = r + lines <= bottom ? cell(r + lines, c) : Cell{' ', attr};
        }
    }
    changed();
}

void Display::scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
    checkRectangle(top, left, bottom, right);
    if (bottom < top || right < left) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    if (mode_ == ScreenMode::Graphics) return scrollGraphics(lines, top, left, bottom, right, false);
    // Runs from the bottom for the same reason: the sources lie above and must still be intact.
    for (int r = bottom; r >= top; --r) {
        for (int c = left; c <= right; ++c) {
            cell(r, c) = r - lines >= top ? cell(r - lines, c) : Cell{' ', attr};
        }
    }
    changed();
}

// On the graphics screen a row of cells is eight rows of pixels; vacated rows
// get pixel value 0.
void Display::scrollGraphics(int lines, int top, int left, int bottom, int right, bool up) {
    // Both ends are inclusive: cell rows 2 to 3 cover pixel rows 8 to 23.
    const int y0 = 8 * (top - 1), y1 = 8 * bottom - 1;
    const int x0 = 8 * (left - 1), x1 = 8 * right - 1;
    const int shift = 8 * lines;
    auto moveRow = [&](int y) {
        const int from = up ? y + shift : y - shift;
        for (int x = x0; x <= x1; ++x) {
            graphics_.setPixel(x, y, from >= y0 && from <= y1 ? graphics_.pixel(x, from) : 0);
        }
    };
    if (up) {
        for (int y = y0; y <= y1; ++y) moveRow(y);
    } else {
        for (int y = y1; y >= y0; --y) moveRow(y);
    }
    changed();
}

namespace {
void checkPage(int page) {
    if (page < 0 || page >= Display::kPages) {
        throw CourseError("display page " + std::to_string(page) + " does not exist (pages 0 and 1)");
    }
}
}  // namespace

void Display::copyPage(int from, int to) {
    checkPage(from);
    checkPage(to);
    pages_[to] = pages_[from];
    changed();
}

// Counts no change, since the visible page stays as it was.
void Display::setActivePage(int page) {
    checkPage(page);
    activePage_ = page;
}

void Display::setVisiblePage(int page) {
    checkPage(page);
    visiblePage_ = page;
    changed();
}

const Display::Page& Display::page(int number) const {
    checkPage(number);
    return pages_[number];
}

}  // namespace sc
