/*
 * Builds the player's menu and its short notices as grids of text cells and puts them over a
 * screen. The picture functions first bring the screen to 640x400 and then paint the cells on it,
 * while the display function writes the same menu cells into a copy of the screen. Layout is
 * decided once, in the cell builders, and the screen passed in is left unchanged.
 */
#include "frontends/pixels/overlay_image.hpp"

#include <algorithm>

#include "platform/cga_colours.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

constexpr std::uint8_t kBoxAttr = 0x1F;        // white on blue
constexpr std::uint8_t kHeadingAttr = 0x1E;    // yellow on blue
constexpr std::uint8_t kHighlightAttr = 0x30;  // black on cyan
// 80 columns of 8 pixels by 25 rows of 16, so each cell of the 8x16 font has its exact place in
// the picture.
constexpr int kWidth = 640, kHeight = 400;

}  // namespace

std::vector<Cell> overlayCells(const PlayerOverlay& o) {
    constexpr int W = PlayerOverlay::kColumns, H = PlayerOverlay::kRows;
    std::vector<Cell> cells(static_cast<std::size_t>(W * H), Cell{' ', kBoxAttr});
    // Row and column count from 0 inside the box; nothing checks them, so callers must stay within
    // H and W.
    const auto at = [&](int row, int column) -> Cell& { return cells[static_cast<std::size_t>(row * W + column)]; };
    for (int c = 1; c < W - 1; ++c) at(0, c).ch = at(H - 1, c).ch = 0xCD;
    for (int r = 1; r < H - 1; ++r) at(r, 0).ch = at(r, W - 1).ch = 0xBA;
    at(0, 0).ch = 0xC9;
    at(0, W - 1).ch = 0xBB;
    at(H - 1, 0).ch = 0xC8;
    at(H - 1, W - 1).ch = 0xBC;
    // Writes from `column` and drops what would pass `last`, which is inclusive; this keeps long
    // text off the right border.
    const auto write = [&](int row, int column, const std::string& text, std::uint8_t attr, int last) {
        for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= last; ++i) {
            // A control byte in a lesson name shows as its glyph's blank: never as a control.
            const auto ch = static_cast<std::uint8_t>(text[i]);
            // The test needs the unsigned byte: as a signed char, codes from 0x80 up would be
            // negative and turn blank too.
            at(row, column + static_cast<int>(i)) = Cell{ch < 32 ? std::uint8_t{' '} : ch, attr};
        }
    };
    const std::string heading = " " + o.heading + " ";
    // Starting no further left than 1 and ending at W - 2 keeps both corners, even when the
    // heading is wider than the box.
    write(0, std::max(1, (W - static_cast<int>(heading.size())) / 2), heading, kHeadingAttr, W - 2);
    // The top and bottom rows are border, so H - 2 lines fit and later ones are left out.
    for (std::size_t i = 0; i < o.lines.size() && static_cast<int>(i) < H - 2; ++i) {
        const int row = 1 + static_cast<int>(i);
        // A `highlighted` that matches no line index, such as -1, leaves the box without a bar.
        if (static_cast<int>(i) == o.highlighted) {
            // The bar runs from column 2 to W - 3 whatever the text's length, starting one cell
            // before the text.
            for (int c = 2; c < W - 2; ++c) at(row, c).attr = kHighlightAttr;
            write(row, 3, o.lines[i], kHighlightAttr, W - 3);
        } else {
            write(row, 3, o.lines[i], kBoxAttr, W - 3);
        }
    }
    return cells;
}

namespace {

// The picture at 640x400, each of its pixels a block of whole pixels, every colour
// divided by `dim` (1: as it is).
RgbImage fullSize(const RgbImage& screen, int dim) {
    RgbImage out{kWidth, kHeight, std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3)};
    for (int y = 0; y < kHeight; ++y) {
        // Integer division picks the source pixel: from 200 rows, y = 6 and y = 7 both give 3, so
        // each row is doubled; from 400 rows, y gives itself.
        const int sy = y * screen.height / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const int sx = x * screen.width / kWidth;
            const auto* from = screen.rgb.data() + (static_cast<std::size_t>(sy) * screen.width + sx) * 3;
            auto* to = out.rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            for (int k = 0; k < 3; ++k) to[k] = static_cast<std::uint8_t>(from[k] / dim);
        }
    }
    return out;
}

// Draws `columns` x `rows` cells with the 8x16 font into a 640x400 picture, their
// top left at the text cell (top, left) of an 80x25 screen.
void drawCells(RgbImage& out, const std::vector<Cell>& cells, int columns, int rows, int top, int left) {
    // Nothing is clipped here: top + rows must not pass 25 nor left + columns 80, or the writes
    // leave the picture.
    const Font& font = Font::font8x16();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = cells[static_cast<std::size_t>(row * columns + column)];
            // The low four bits are the foreground and the next three the background: 0x1F gives
            // colours 15 and 1. Bit 7 is ignored.
            const std::uint32_t fg = cgaColour(cell.attr & 15), bg = cgaColour((cell.attr >> 4) & 7);
            for (int r = 0; r < font.height(); ++r) {
                const std::uint8_t bits = font.glyphRow(cell.ch, r);
                const int y = (top + row) * font.height() + r;
                for (int i = 0; i < Font::kWidth; ++i) {
                    // The highest bit is the glyph's leftmost pixel.
                    const std::uint32_t c = (bits & (0x80 >> i)) ? fg : bg;
                    auto* p = out.rgb.data() +
                              (static_cast<std::size_t>(y) * kWidth + (left + column) * Font::kWidth + i) * 3;
                    p[0] = static_cast<std::uint8_t>(c >> 16);
                    p[1] = static_cast<std::uint8_t>(c >> 8);
                    p[2] = static_cast<std::uint8_t>(c);
                }
            }
        }
    }
}

}  // namespace

RgbImage pictureWithOverlay(const RgbImage& screen, const PlayerOverlay& overlay) {
    // The course's screen stays in sight behind the menu, darkened.
    RgbImage out = fullSize(screen, 3);
    // Drawn after the darkening, so the box keeps its full colours.
    drawCells(out, overlayCells(overlay), PlayerOverlay::kColumns, PlayerOverlay::kRows, kOverlayTop, kOverlayLeft);
    return out;
}

std::vector<Cell> noticeCells(const std::string& text) {
    // The dots count towards the limit: a text of 80 bytes keeps its first 71, and with "..."
    // comes to 74.
    const std::string shown = text.size() <= kLongestNotice ? text : text.substr(0, kLongestNotice - 3) + "...";
    // A border and a blank on each side make the 4. The longest notice is thus 78 wide and still
    // fits 80 columns.
    const int w = static_cast<int>(shown.size()) + 4;
    std::vector<Cell> cells(static_cast<std::size_t>(w * 3), Cell{' ', kBoxAttr});
    const auto at = [&](int row, int column) -> Cell& { return cells[static_cast<std::size_t>(row * w + column)]; };
    for (int c = 1; c < w - 1; ++c) at(0, c).ch = at(2, c).ch = 0xC4;
    at(1, 0).ch = at(1, w - 1).ch = 0xB3;
    at(0, 0).ch = 0xDA;
    at(0, w - 1).ch = 0xBF;
    at(2, 0).ch = 0xC0;
    at(2, w - 1).ch = 0xD9;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto ch = static_cast<std::uint8_t>(shown[i]);
        at(1, 2 + static_cast<int>(i)).ch = ch < 32 ? std::uint8_t{' '} : ch;
    }
    return cells;
}

RgbImage pictureWithNotice(const RgbImage& picture, const std::string& text) {
    RgbImage out = fullSize(picture, 1);
    const std::vector<Cell> cells = noticeCells(text);
    // The builder returns three rows of equal length, so a third of the cells is the width. A
    // 10-byte text gives 42 cells, 14 columns and a left edge at 33.
    const int columns = static_cast<int>(cells.size()) / 3;
    drawCells(out, cells, columns, 3, kNoticeTop, (80 - columns) / 2);
    return out;
}

Display displayWithOverlay(const Display& screen, const PlayerOverlay& overlay) {
    // All changes go to this copy.
    Display shown = screen;
    if (shown.mode() != ScreenMode::Text80) {
        shown.setColours(7, 0);
        shown.setTextMode(80);
    }
    // The box has to go onto the page in sight, which need not be the one being written to.
    shown.setActivePage(shown.visiblePage());
    shown.setCursorVisible(false);
    const std::vector<Cell> cells = overlayCells(overlay);
    for (int row = 0; row < PlayerOverlay::kRows; ++row) {
        for (int column = 0; column < PlayerOverlay::kColumns; ++column) {
            // Cell positions on the display count from 1, those of the box from 0.
            shown.putCell(kOverlayTop + row + 1, kOverlayLeft + column + 1,
                          cells[static_cast<std::size_t>(row * PlayerOverlay::kColumns + column)]);
        }
    }
    return shown;
}

}  // namespace sc
