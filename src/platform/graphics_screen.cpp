/*
 * Drawing, filling and read-back over one array of pixel values 0-3; palette and background are
 * applied only when rgb() turns a value into a colour. The pixel accessor at() has no bounds
 * check, so callers first clip, test onScreen() or check the cell. Drawing methods reduce colours
 * to two bits, write their pixels and then move the change counter, which tells a frontend to
 * redraw. The list of letterings lies beside the pixels: each entry keeps a copy of its box, which
 * stillShown() later compares with the screen.
 */
#include "platform/graphics_screen.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cga_colours.hpp"
#include "platform/course_error.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

// The colours of pixel values 1-3 in each palette. Palettes 0 and 1 are the
// adapter's low-intensity ones. With the colour burst off an RGB monitor showed
// cyan, red and light grey, but the course meant it for the composite monitor,
// which shows grey shades: we show each as the brightness (luma) of that colour.
constexpr std::uint32_t kPalette0[3] = {cgaColour(2), cgaColour(4), cgaColour(6)};
constexpr std::uint32_t kPalette1[3] = {cgaColour(3), cgaColour(5), cgaColour(7)};
// Luma weighs red, green and blue by about 0.299, 0.587 and 0.114: cyan 0x00AAAA gives 0.701 * 170
// = 119 = 0x77, red 0xAA0000 gives 51 = 0x33.
constexpr std::uint32_t kBurstOff[3] = {0x777777, 0x333333, 0xAAAAAA};

std::string point(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The limits also keep plotLine's arithmetic within int: a difference is at most 65535, and the
// doubled error term stays far from overflow.
void checkCoordinates(const char* what, int x1, int y1, int x2, int y2) {
    for (int v : {x1, y1, x2, y2}) {
        if (v < GraphicsScreen::kMinCoordinate || v > GraphicsScreen::kMaxCoordinate) {
            throw CourseError(std::string(what) + " from " + point(x1, y1) + " to " + point(x2, y2) +
                              " is outside the range of graphics coordinates");
        }
    }
}

void checkCell(int row, int column) {
    if (row < 1 || row > GraphicsScreen::kRows || column < 1 || column > GraphicsScreen::kColumns) {
        throw CourseError("screen position row " + std::to_string(row) + ", column " + std::to_string(column) +
                          " is off the 40-column graphics screen");
    }
}

// Keeps the low two bits instead of refusing larger numbers: 5 becomes 1, and -1 becomes 3.
std::uint8_t colourValue(int colour) { return static_cast<std::uint8_t>(colour & 3); }

}  // namespace

void GraphicsScreen::clear() {
    pixels_.fill(0);
    letterings_.clear();
    changed();
}

// Call this after the character's pixels are drawn, because it copies the box as it stands now.
// Entries are matched by top left corner alone, so there is at most one per corner, whatever its
// size. Overlapping boxes with other corners stay in the list, and stillShown() tells whether they
// still hold.
void GraphicsScreen::noteLettering(int x, int y, int width, int height, std::uint8_t ch) {
    Lettering l{x, y, width, height, ch, {}};
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) l.pixels.push_back(static_cast<std::uint8_t>(pixel(column, row)));
    }
    // A letter drawn over the same box replaces the one before.
    std::erase_if(letterings_, [&](const Lettering& o) { return o.x == x && o.y == y; });
    letterings_.push_back(std::move(l));
}

// The index runs row by row, left to right, the order in which noteLettering() stored the pixels;
// the two loops must stay alike.
bool GraphicsScreen::stillShown(const Lettering& l) const {
    std::size_t i = 0;
    for (int row = l.y; row < l.y + l.height; ++row) {
        for (int column = l.x; column < l.x + l.width; ++column) {
            if (l.pixels[i++] != pixel(column, row)) return false;
        }
    }
    return true;
}

void GraphicsScreen::setBackground(int colour) {
    background_ = colour & 15;
    changed();
}

void GraphicsScreen::setPalette(GraphicsPalette palette) {
    palette_ = palette;
    changed();
}

std::uint32_t GraphicsScreen::rgb(int pixelValue) const {
    const int v = pixelValue & 3;
    // Value 0 has no entry in the palette tables, which is why the others are looked up at v - 1.
    if (v == 0) return cgaColour(background_);
    switch (palette_) {
        case GraphicsPalette::Palette0: return kPalette0[v - 1];
        case GraphicsPalette::Palette1: return kPalette1[v - 1];
        case GraphicsPalette::BurstOff: return kBurstOff[v - 1];
    }
    return kPalette1[v - 1];
}

int GraphicsScreen::pixel(int x, int y) const { return onScreen(x, y) ? at(x, y) : 0; }

void GraphicsScreen::setPixel(int x, int y, int colour) {
    if (onScreen(x, y)) at(x, y) = colourValue(colour);
    changed();
}

// err weighs the two axes against each other. From (0, 0) to (3, 1), dx = 3, dy = -1 and err
// starts at 2; the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void GraphicsScreen::plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    // Bresenham: one pixel per step along the longer axis.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        // Clipping pixel by pixel leaves the slope untouched, which moving the end points to the
        // screen edge could change.
        if (onScreen(x, y)) at(x, y) = colour;
        if (x == x2 && y == y2) break;
        // Taken once, before err changes, so that both tests below judge the same error; a
        // diagonal step passes both.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void GraphicsScreen::line(int x1, int y1, int x2, int y2, int colour) {
    checkCoordinates("a line", x1, y1, x2, y2);
    plotLine(x1, y1, x2, y2, colourValue(colour));
    changed();
}

// A rectangle wholly off the screen leaves an empty range: x from 400 to 500 gives left = 400 and
// right = 319, so nothing is drawn.
void GraphicsScreen::fillClipped(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kHeight - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) at(x, y) = colour;
    }
}

void GraphicsScreen::box(int x1, int y1, int x2, int y2, int colour) {
    checkCoordinates("a box", x1, y1, x2, y2);
    const std::uint8_t c = colourValue(colour);
    // Each edge is a rectangle one pixel thick, so an edge off the screen vanishes instead of
    // being drawn along the screen's border.
    fillClipped(x1, y1, x2, y1, c);
    fillClipped(x1, y2, x2, y2, c);
    fillClipped(x1, y1, x1, y2, c);
    fillClipped(x2, y1, x2, y2, c);
    changed();
}

void GraphicsScreen::fillBox(int x1, int y1, int x2, int y2, int colour) {
    checkCoordinates("a filled box", x1, y1, x2, y2);
    fillClipped(x1, y1, x2, y2, colourValue(colour));
    changed();
}

void GraphicsScreen::paint(int x, int y, int fill, int border) {
    const std::uint8_t fillValue = colourValue(fill);
    const std::uint8_t borderValue = colourValue(border);
    if (!onScreen(x, y) || at(x, y) == borderValue) return;
    // Scanline fill with an explicit stack of seeds. `done` marks filled pixels, so
    // a fill colour equal to the border or to colours already there cannot confuse it.
    std::vector<bool> done(static_cast<std::size_t>(kWidth * kHeight), false);
    // Callers must pass a point on the screen, as neither lookup checks its range.
    auto fillable = [&](int px, int py) {
        return !done[static_cast<std::size_t>(py * kWidth + px)] && at(px, py) != borderValue;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A seed may have been filled since it was pushed, by a run that started from another
        // seed.
        if (!fillable(sx, sy)) continue;
        int left = sx;
        while (left > 0 && fillable(left - 1, sy)) --left;
        int right = sx;
        while (right < kWidth - 1 && fillable(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            at(px, sy) = fillValue;
            done[static_cast<std::size_t>(sy * kWidth + px)] = true;
        }
        // Each unbroken fillable stretch above or below this run gets one seed, at its first
        // pixel; when popped, the seed widens to both sides, also past this run's ends.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= kHeight) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool o = fillable(px, ny);
                if (o && !inRun) seeds.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
    changed();
}

// All checks come before the first write, so a refused block leaves the screen as it was.
void GraphicsScreen::put(int x, int y, std::span<const std::uint8_t> block, int code) {
    if (code != 0 && code != -1 && code != 1 && code != 2) {
        throw CourseError("put code " + std::to_string(code) + " is not one of 0, -1, 1 and 2");
    }
    if (block.size() < 4) {
        throw CourseError("a pixel block of " + std::to_string(block.size()) + " bytes has no size (put at " +
                          point(x, y) + ")");
    }
    const int bits = block[0] | block[1] << 8;
    const int rows = block[2] | block[3] << 8;
    const int width = bits / 2;
    // Rows are padded to whole bytes: 5 pixels are 10 bits and take 2 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>((bits + 7) / 8);
    const std::size_t needed = 4 + rowBytes * static_cast<std::size_t>(rows);
    const std::string size = std::to_string(width) + "x" + std::to_string(rows) + " pixels";
    if (block.size() < needed) {
        throw CourseError("a pixel block of " + size + " needs " + std::to_string(needed) + " bytes but has " +
                          std::to_string(block.size()) + " (put at " + point(x, y) + ")");
    }
    if (!onScreen(x, y) || width > kWidth - x || rows > kHeight - y) {
        throw CourseError("a pixel block of " + size + " does not fit on the screen at " + point(x, y));
    }
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* data = block.data() + 4 + rowBytes * static_cast<std::size_t>(r);
        for (int i = 0; i < width; ++i) {
            // Four pixels share a byte: pixel 5 is in byte 1, shifted right by 4.
            const auto v = static_cast<std::uint8_t>((data[i / 4] >> (6 - 2 * (i % 4))) & 3);
            std::uint8_t& p = at(x + i, y + r);
            switch (code) {
                case 0: p = v; break;
                case -1: p = static_cast<std::uint8_t>(p | v); break;
                case 1: p = static_cast<std::uint8_t>(p ^ v); break;
                default: p = static_cast<std::uint8_t>(p & v); break;
            }
        }
    }
    changed();
}

void GraphicsScreen::drawGlyph(int row, int column, std::uint8_t ch, int colour, const Font& font) {
    checkCell(row, column);
    // The loop below reads eight rows, so a 16-row font would lose its lower half.
    if (font.height() != 8) throw std::invalid_argument("graphics text needs the 8x8 font");
    const std::uint8_t c = colourValue(colour);
    const int x0 = 8 * (column - 1);
    const int y0 = 8 * (row - 1);
    for (int r = 0; r < 8; ++r) {
        const std::uint8_t bits = font.glyphRow(ch, r);
        for (int i = 0; i < 8; ++i) at(x0 + i, y0 + r) = (bits & (0x80 >> i)) ? c : 0;
    }
    changed();
}

std::uint8_t GraphicsScreen::cellCharacter(int row, int column, const Font& font) const {
    checkCell(row, column);
    const int x0 = 8 * (column - 1);
    const int y0 = 8 * (row - 1);
    std::uint8_t rows[8] = {};
    int colour = 0;
    for (int r = 0; r < 8; ++r) {
        for (int i = 0; i < 8; ++i) {
            const int v = at(x0 + i, y0 + r);
            if (v == 0) continue;
            if (colour != 0 && v != colour) return 0xB1;  // two colours: a picture
            colour = v;
            rows[r] = static_cast<std::uint8_t>(rows[r] | (0x80 >> i));
        }
    }
    // This must come before the font lookup: Font::load leaves the glyph of byte 0 blank too, so
    // characterOf() would return 0 for an empty cell.
    if (colour == 0) return 0x20;
    if (font.height() != 8) return 0xB1;
    return font.characterOf(rows).value_or(0xB1);
}

}  // namespace sc
