#pragma once
// The graphics screen's pictures in block symbols: each 4x8-pixel cell of the
// 80x25 terminal cells in the two colours that cover most of its pixels, and the
// symbol that shows where the second of them lies. The symbol weighs what it
// loses of each colour by that colour's share of the cell, so a line, a tick or
// a dot one pixel wide is a symbol in its own colour and never gives way to the
// background that covers most of the cell.

#include <array>
#include <cstdint>

#include "frontends/terminal/terminal_screen.hpp"
#include "platform/graphics_screen.hpp"

namespace sc {

// A cell of a picture in symbols: the symbol, drawn in the pixel value
// `foreground` over the pixel value `background` (0-3, the screen's four
// colours), and the symbol that shows the same with the two colours swapped.
struct SymbolCell {
    char32_t symbol = U' ';
    char32_t inverse = U'\u2588';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
};

using SymbolCells = std::array<SymbolCell, TerminalScreen::kPictureColumns * TerminalScreen::kPictureRows>;

// The screen's 320x200 pixels as 80x25 cells, row by row. A cell of one colour is
// a blank in it; every other cell is a symbol that is neither blank nor full.
SymbolCells symbolCells(const GraphicsScreen& screen, PictureSymbols symbols);

}  // namespace sc
