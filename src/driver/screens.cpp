// The driver's screens: set-screen, stored layouts and their drawing (backdrop,
// shadow boxes, dividers, the picture), image buffers, and the draw command.
#include <algorithm>

#include "driver/driver.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/memory_image.hpp"
#include "state/course_startup.hpp"
#include "state/picture_words.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr std::uint8_t kFullBlock = 219;

}  // namespace

bool Driver::onGraphicsScreen() const { return state_.displayKind == "A"; }

// The graphics screen counts as 40 columns too, since its 320 pixels are divided into cells of 8.
int Driver::screenWidth() const { return state_.displayKind == "C" ? 80 : 40; }

// With a display flag set, the script's background and border give way to black.
int Driver::backgroundOrBorder(std::string_view operand) const {
    if (CourseState::isTrue(state_.displayFlagA) || CourseState::isTrue(state_.displayFlagB)) return 0;
    return static_cast<int>(readNumber(operand));
}

void Driver::setColourTable(std::string_view colours) {
    // Each entry is two digits, so 071402 gives 7, 14 and 2. Entry 3 is the normal text colour,
    // entry 2 draws text dividers and entry 1 is set again after a text shadow box.
    for (int entry = 1; entry <= 3; ++entry) colourTable_[entry] = static_cast<int>(numberAt(colours, 2 * entry - 1, 2));
}

void Driver::setGraphicsScreen(std::string_view paletteLetter) {
    Display& d = machine_.display;
    d.setGraphicsMode();
    // The F and E letters pick their own palettes; G and whatever else arrives here get Palette0.
    d.graphics().setPalette(paletteLetter == "F"   ? GraphicsPalette::Palette1
                            : paletteLetter == "E" ? GraphicsPalette::BurstOff
                                                   : GraphicsPalette::Palette0);
}

// Makes the background colour the graphics screen's colour 0 (on a text screen,
// the text background) and clears the screen.
void Driver::clearWithBackground(int background) {
    Display& d = machine_.display;
    // The display's real mode is asked, not displayKind. setScreenCommand can set kind A with a
    // palette letter that does not switch the mode, and then a text screen may still be showing.
    if (d.mode() == ScreenMode::Graphics) {
        d.graphics().setBackground(background);
    } else {
        d.setBackground(background);
    }
    d.clear();
}

void Driver::setScreenCommand() {
    splitOperands(state_, command_.code, command_.text);
    if (!waitBeforeDrawing()) return;
    const std::string kind = state_.params[1];
    // Kind D means the current screen: displayKind stays as it was, and the command goes no
    // further than the border and a clear.
    if (kind != "D") state_.displayKind = kind;
    const int background = backgroundOrBorder(state_.params[4]);
    const int border = backgroundOrBorder(state_.params[5]);
    const std::string palette = state_.params[2];
    Display& d = machine_.display;
    d.setBorder(border);
    if (kind == "D") {
        d.clear();
        return;
    }
    if (onGraphicsScreen()) {
        // Without one of these three letters the mode and palette stay as they are, and just the
        // background and the clear follow.
        if (palette == "F" || palette == "G" || palette == "E") setGraphicsScreen(palette);
        clearWithBackground(background);
        return;
    }
    d.setTextMode(state_.displayKind == "B" ? 40 : 80);
    d.setBackground(background);
    setColourTable(state_.params[3]);
    d.clear();
}

void Driver::defineLayoutCommand() {
    const long slot = numberAt(command_.text, 3, 1);
    // The operands are stored unsplit. pageDisplay puts a command 14 and its own screen columns in
    // front of them when a page recalls the slot, and they are split then.
    layoutSlots_[slot] = std::string(columnsFrom(command_.text, 4));
}

void Driver::clearRectangle(int top, int left, int bottom, int right) {
    if (bottom < top) return;
    if (onGraphicsScreen()) {
        // Rows and columns count from 1 and both edges are included. With cells of 8 pixels,
        // columns 3 to 5 become x 16 to 39.
        machine_.display.graphics().fillBox(8 * left - 8, 8 * top - 8, 8 * right - 1, 8 * bottom - 1, 0);
        return;
    }
    // windowClear counts from 0, hence the subtractions. Multiplying the background by 16 puts it
    // in the upper half of the attribute byte, with foreground 0 below.
    windowClear(0, top - 1, left - 1, bottom - 1, right - 1, machine_.display.background() * 16);
}

// The window clear routine: scrolls the rectangle (rows and columns from 0) up
// by `lines`, a count of 0 clearing it, through the adapter's scroll service,
// which keeps the rectangle on the screen.
void Driver::windowClear(int lines, int top, int left, int bottom, int right, int attribute) {
    Display& d = machine_.display;
    const int lastColumn = d.columns() - 1;
    top = std::clamp(top, 0, Display::kRows - 1);
    bottom = std::clamp(bottom, 0, Display::kRows - 1);
    left = std::clamp(left, 0, lastColumn);
    right = std::clamp(right, 0, lastColumn);
    // Tested after the clamping, which can move edges but does not swap them, so a rectangle given
    // upside down or back to front is dropped here.
    if (bottom < top || right < left) return;
    d.scrollUp(lines, top + 1, left + 1, bottom + 1, right + 1, static_cast<std::uint8_t>(attribute));
}

void Driver::drawLayout() {
    const auto& p = state_.params;
    const std::string kind = p[1];
    // displayKind has to be settled first, because screenWidth and onGraphicsScreen, which steer
    // the rest of the drawing, both read it.
    if (kind != "D") state_.displayKind = kind;
    const int background = backgroundOrBorder(p[4]);
    const int border = backgroundOrBorder(p[5]);
    setColourTable(p[3]);
    state_.imageMode = p[23];
    state_.imagePlace = p[24];
    const int width = screenWidth();
    Display& d = machine_.display;
    d.setBorder(border);

    if (state_.displayKind == "B" || state_.displayKind == "C") {
        d.setTextMode(width);
        d.setColours(colourTable_[3], background);
        d.clear();
    } else {
        setGraphicsScreen(p[2]);
        clearWithBackground(background);
    }

    const long boxes = readNumber(p[7]);
    // Boxes and dividers exclude each other: a layout with a box count gets the backdrop and its
    // boxes, and one with count 0 gets dividers unless operand 8 is H.
    if (p[7] != "0") {
        drawBackdrop(p[6], width);
        for (long b = 1; b <= boxes; ++b) {
            // The first box has its corners in operands 9 to 12, the second in 13 to 16.
            const int first = b == 1 ? 9 : 13;
            int top = static_cast<int>(readNumber(p[first]));
            int left = static_cast<int>(readNumber(p[first + 1]));
            int bottom = static_cast<int>(readNumber(p[first + 2]));
            int right = static_cast<int>(readNumber(p[first + 3]));
            // The corners stop short of the last column and of row 23 because the shadow is drawn
            // outside the box, starting at right + 1 and reaching bottom + 1. A bottom of 22 puts
            // it on row 23, the last one the text backdrop fills.
            left = std::min(left, width - 1);
            right = std::min(right, width - 1);
            top = std::min(top, 22);
            bottom = std::min(bottom, 22);
            if (onGraphicsScreen()) {
                shadowBoxGraphics(top, left, bottom, right);
            } else {
                shadowBoxText(top, left, bottom, right);
            }
        }
    } else if (p[8] != "H") {
        drawDividers(width);
    }

    // The picture comes last so that it is put over the finished backdrop, boxes or dividers. Its
    // place is two three-digit numbers: 120048 means x 120 and y 48.
    if (onGraphicsScreen() && (state_.imageMode == "L" || state_.imageMode == "M" || state_.imageMode == "N")) {
        const int code = state_.imageMode == "L" ? 0 : state_.imageMode == "M" ? 1 : 2;
        putImage(0, static_cast<int>(numberAt(state_.imagePlace, 1, 3)),
                 static_cast<int>(numberAt(state_.imagePlace, 4, 3)), code);
    }
}

void Driver::drawBackdrop(std::string_view pattern, int width) {
    Display& d = machine_.display;
    if (onGraphicsScreen()) {
        // 192 pixel lines are 24 rows of 8, and colour 1 keeps the backdrop distinct from the
        // boxes, which are filled with colour 0.
        d.graphics().fillBox(0, 0, 319, 191, 1);
        return;
    }
    // Pattern 0 is the full block and other numbers count up from 175, so pattern 1 prints
    // character 176.
    const auto character =
        static_cast<char>(pattern == "0" ? kFullBlock : 175 + readNumber(pattern));
    const std::string row(static_cast<std::size_t>(width), character);
    for (int r = 1; r <= 23; ++r) {
        d.locate(r, 1);
        d.print(row);
    }
}

void Driver::shadowBoxText(int top, int left, int bottom, int right) {
    Display& d = machine_.display;
    const int shadow = state_.displayKind == "B" ? 1 : 2;
    clearRectangle(top, left, bottom, right);
    d.setForeground(0);
    // The shadow is shifted one row down and one column right. A box from row 5, column 10 to row
    // 8, column 20 gets its side strip on rows 6 to 9 from column 21, and its lower strip on row
    // 9, columns 11 to 20, so the two meet without a gap.
    for (int r = top + 1; r <= bottom + 1; ++r) {
        d.locate(r, right + 1);
        d.print(std::string(static_cast<std::size_t>(shadow), static_cast<char>(kFullBlock)));
    }
    d.locate(bottom + 1, left + 1);
    d.print(std::string(static_cast<std::size_t>(std::max(0, right - left)), static_cast<char>(kFullBlock)));
    // The shadow was printed in colour 0, so a visible foreground has to be put back for whatever
    // prints next.
    d.setForeground(colourTable_[1]);
}

void Driver::shadowBoxGraphics(int top, int left, int bottom, int right) {
    GraphicsScreen& g = machine_.display.graphics();
    const int x1 = 8 * left - 8, y1 = 8 * top - 8, x2 = 8 * right - 1, y2 = 8 * bottom - 1;
    g.fillBox(x1, y1, x2, y2, 0);
    // Each pass moves one pixel further out and also starts one pixel later, which slants the
    // shadow's two free ends. The side lines run down to y2 + 10 and so fill the corner; the lower
    // lines can stop at x2.
    for (int i = 1; i <= 10; ++i) {
        g.line(x2 + i, y1 + i, x2 + i, y2 + 10, 2);
        g.line(x1 + i, y2 + i, x2, y2 + i, 2);
    }
}

void Driver::drawDividers(int width) {
    const auto& p = state_.params;
    const std::string style = p[8];
    int r1 = static_cast<int>(readNumber(p[17])), c1 = static_cast<int>(readNumber(p[18]));
    int n1 = static_cast<int>(readNumber(p[19]));
    int r2 = static_cast<int>(readNumber(p[20])), c2 = static_cast<int>(readNumber(p[21]));
    int n2 = static_cast<int>(readNumber(p[22]));
    // The first line is horizontal (row r1, column c1, length n1), the second vertical (row r2,
    // column c2, length n2). Positions and lengths are limited first, and the ends they add up to
    // afterwards.
    if (r1 > 25) r1 = 24;
    if (r2 > 25) r2 = 24;
    if (c1 > width) c1 = width - 1;
    if (c2 > width) c2 = width - 1;
    if (n1 > width) n1 = width - 1;
    if (n2 > 25) n2 = 24;
    // The length is cut so that the line ends in the last column: on 40 columns, a start at 30
    // with length 20 becomes length 11.
    if (c1 + n1 - 1 > width) n1 = width - c1 + 1;
    if (r2 + n2 - 1 > 25) {
        // A line cut here ends on row 25, so one standing in the last column moves left, out of
        // the bottom right corner. The new length covers r2 to 25: from row 20 it is 6.
        if (c2 == width) c2 = width - 1;
        n2 = 26 - r2;
    }
    if (onGraphicsScreen()) {
        dividersGraphics(style, r1, c1, n1, r2, c2, n2);
    } else {
        dividersText(style, r1, c1, n1, r2, c2, n2);
    }
}

void Driver::dividersText(std::string_view style, int r1, int c1, int n1, int r2, int c2, int n2) {
    static constexpr std::uint8_t kSingleJunctions[9] = {218, 194, 191, 195, 197, 180, 192, 193, 217};
    static constexpr std::uint8_t kDoubleJunctions[9] = {201, 203, 187, 204, 206, 185, 200, 202, 188};
    Display& d = machine_.display;
    const bool single = style == "S";
    const auto horizontal = static_cast<char>(single ? 196 : 205);
    const auto vertical = static_cast<char>(single ? 179 : 186);
    d.setForeground(colourTable_[2]);
    // The horizontal line has to be on the screen before the vertical one, because the loop below
    // finds the crossing by reading back the characters already there.
    if (n1 > 0) {
        d.locate(r1, c1);
        d.print(std::string(static_cast<std::size_t>(n1), horizontal));
    }
    // p says where on the vertical line the horizontal one meets it (1 top, 2 inside, 3 bottom),
    // and q where on the horizontal line the vertical one does (1 left end, 2 inside, 3 right
    // end). On a line one cell long several tests can hold, and the last one wins.
    int p = 0, q = 0;
    if (r1 == r2) p = 1;
    if (r2 < r1 && r1 < r2 + n2 - 1) p = 2;
    if (r1 == r2 + n2 - 1) p = 3;
    if (c1 == c2) q = 1;
    if (c1 < c2 && c2 < c1 + n1 - 1) q = 2;
    if (c2 == c1 + n1 - 1) q = 3;
    // Numbers the nine meeting points row by row from 1: a crossing inside both lines has p = 2
    // and q = 2, which gives 5. With p = 0 the result is at most 0 and no junction is used.
    const int junction = 3 * p + q - 3;
    for (int r = r2; r <= r2 + n2 - 1; ++r) {
        const std::uint8_t under = d.charAt(r, c2);
        char shown = vertical;
        if ((under == 196 || under == 205) && junction >= 1 && junction <= 9) {
            // The junction set follows the line found underneath, not the style of the line being
            // drawn.
            shown = static_cast<char>(under == 196 ? kSingleJunctions[junction - 1] : kDoubleJunctions[junction - 1]);
        }
        d.locate(r, c2);
        d.print(std::string(1, shown));
    }
}

void Driver::dividersGraphics(std::string_view style, int r1, int c1, int n1, int r2, int c2, int n2) {
    GraphicsScreen& g = machine_.display.graphics();
    // Lines run through pixel 2 of their cells, and the end is the same pixel of the last cell.
    // Column 1 with length 40 goes from x 2 to 314. Lines sharing a cell therefore share
    // coordinates, which the equality tests below rely on.
    const int x1 = 8 * c1 - 6, y1 = 8 * r1 - 6, e1 = 8 * (c1 + n1) - 14;
    const int x2 = 8 * c2 - 6, y2 = 8 * r2 - 6, e2 = 8 * (r2 + n2) - 14;
    if (style == "S") {
        g.line(x1, y1, e1, y1, 3);
        g.line(x2, y2, x2, e2, 3);
        return;
    }
    // Double lines two pixels apart, hollow between them.
    if (r1 == r2 && e1 == x2) {
        // At a top right corner the outer line runs 2 pixels on to reach the second vertical line.
        // The tests below do the same for the bottom right and bottom left corners.
        g.line(x1, y1, e1 + 2, y1, 3);
    } else {
        g.line(x1, y1, e1, y1, 3);
    }
    if (e1 == x2 && e2 == y1) {
        g.line(x1, y1 + 2, e1 + 2, y1 + 2, 3);
        g.line(x2 + 2, y2, x2 + 2, e2 + 2, 3);
    }
    g.line(x1, y1 + 2, e1, y1 + 2, 3);
    if (x1 == x2 && y1 == e2) {
        g.line(x2, y2, x2, e2 + 2, 3);
    } else {
        g.line(x2, y2, x2, e2, 3);
    }
    g.line(x2 + 2, y2, x2 + 2, e2, 3);
    // The hollow is drawn last in colour 0, because it also has to cut through the pieces of the
    // other pair that cross it; drawn earlier, it would be painted over at the junction.
    g.line(x1 + 1, y1 + 1, e1, y1 + 1, 0);
    g.line(x2 + 1, y2 + 1, x2 + 1, e2, 0);
}

// Buffer numbers outside 0 to 3 mean buffer 0, the course's picture buffer.
int Driver::bufferNumber(std::string_view operand) {
    const long b = readNumber(operand);
    return b >= 1 && b <= 3 ? static_cast<int>(b) : 0;
}

void Driver::loadImageCommand() {
    splitOperands(state_, command_.code, command_.text);
    const std::string fileName = state_.courseDir + state_.params[1] + ".SCR";
    const int buffer = bufferNumber(state_.params[2]);
    static constexpr std::size_t kCapacity[4] = {1002, 2002, 4002, 7952};
    const auto path = machine_.folder.find(fileName);
    if (!path) {
        throw CourseError("the load-image command names an image file the course does not have: " + fileName,
                          machine_.files.name(kScriptFile), command_.record);
    }
    // The capacity depends on the buffer, and the copy into buffers 1 to 3 needs a payload no
    // longer than that.
    const auto payload = loadMemoryImage(*path, machine_.folder.localName(fileName), kCapacity[buffer]);
    // putImage looks this name up to describe the picture, so it has to change together with the
    // buffer's contents.
    imageNames_[static_cast<std::size_t>(buffer)] = state_.params[1];
    if (buffer == 0) state_.pictureImage = state_.params[1];
    if (buffer == 0) {
        // The picture buffer is the block's array of 16-bit words.
        for (std::size_t i = 0; i < state_.pictureBuffer.size(); ++i) {
            // Words are stored low byte first: bytes 0x34 and 0x12 make 0x1234. Past the end of
            // the payload zeros are written, so nothing of a longer earlier picture remains.
            const std::uint8_t low = 2 * i < payload.size() ? payload[2 * i] : 0;
            const std::uint8_t high = 2 * i + 1 < payload.size() ? payload[2 * i + 1] : 0;
            state_.pictureBuffer[static_cast<long>(i)] = static_cast<std::int16_t>(low | (high << 8));
        }
    } else {
        auto& bytes = imageBuffers_[static_cast<std::size_t>(buffer - 1)];
        bytes.assign(kCapacity[buffer], 0);
        std::copy(payload.begin(), payload.end(), bytes.begin());
    }
}

void Driver::putImage(int buffer, int x, int y, int code) {
    std::vector<std::uint8_t> block;
    if (buffer == 0) {
        for (std::int16_t word : state_.pictureBuffer) {
            // Takes the words apart in the same order in which loadImageCommand built them.
            // Masking after the shift keeps a negative word from bringing in sign bits.
            block.push_back(static_cast<std::uint8_t>(word & 0xFF));
            block.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
        }
    } else {
        block = imageBuffers_[static_cast<std::size_t>(buffer - 1)];
        if (block.empty()) block.assign(4, 0);  // never loaded: an empty block
    }
    machine_.display.graphics().put(x, y, block, code);
    // A listener hears the words the course gives for the picture, at the row it is put on.
    describePicture(machine_.display, state_.programTexts, imageNames_[static_cast<std::size_t>(buffer)], y);
}

void Driver::putImageCommand() {
    splitOperands(state_, command_.code, command_.text);
    if (!waitBeforeDrawing()) return;
    const auto& p = state_.params;
    const std::string action = p[4];
    // Letters other than K, M and N act as code 0. A layout's imageMode uses L, M and N for 0, 1
    // and 2 and has no letter for -1.
    const int code = action == "K" ? -1 : action == "M" ? 1 : action == "N" ? 2 : 0;
    putImage(bufferNumber(p[3]), static_cast<int>(readNumber(p[1])), static_cast<int>(readNumber(p[2])), code);
}

void Driver::drawCommand() {
    splitOperands(state_, command_.code, command_.text);
    if (!waitBeforeDrawing()) return;
    const auto& p = state_.params;
    const int x1 = static_cast<int>(readNumber(p[1])), y1 = static_cast<int>(readNumber(p[2]));
    const int x2 = static_cast<int>(readNumber(p[3])), y2 = static_cast<int>(readNumber(p[4]));
    const int colour = static_cast<int>(readNumber(p[5]));
    GraphicsScreen& g = machine_.display.graphics();
    const std::string shape = p[6];
    // Shape letters other than these three draw nothing.
    if (shape == "H") g.line(x1, y1, x2, y2, colour);
    if (shape == "O") g.box(x1, y1, x2, y2, colour);
    if (shape == "P") g.fillBox(x1, y1, x2, y2, colour);
}

}  // namespace sc
