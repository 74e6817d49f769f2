#pragma once
// The picture a terminal shows of a Display, cell by cell, as the terminal
// frontend draws it: 80x25 terminal cells, a 40-column cell as its two halves
// (doubleWidthHalves) in its colours, the graphics screen in characters and block
// symbols (backgrounds 0-15) and without a cursor. The two
// yardsticks of the terminal renderer (ncurses and a full repaint) draw this, so
// all three renderers show the same thing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "platform/cp437.hpp"
#include "frontends/terminal/terminal_screen.hpp"
#include "platform/display.hpp"

namespace sc::bench {

struct TerminalPicture {
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    struct Cell {
        char32_t glyph = U' ';
        int foreground = 7;  // CGA colour numbers
        int background = 0;  // 0-15: a graphics screen's may be bright
        bool blink = false;
    };
    std::array<Cell, kColumns * kRows> cells{};
    bool cursorVisible = false;
    int cursorRow = 0;  // 0-based terminal cell
    int cursorColumn = 0;

    const Cell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * kColumns + column)]; }
};

// The glyph the PC shows for a character byte, with the terminal frontend's
// guard against code points a terminal would obey.
inline char32_t terminalGlyph(std::uint8_t ch) {
    const char32_t c = cp437::toUnicode(ch);
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? U' ' : c;
}

// The graphics screen as the terminal frontend draws it in characters (text as
// characters, pictures in block symbols), worked out once a Display: the
// phases' frames live as long as the benchmarks, and the first pass (the sizing
// pass, untimed) fills the cache, so no renderer pays for the symbols in its timing.
inline const TerminalPicture& graphicsPictureOf(const Display& display) {
    static std::map<const Display*, TerminalPicture> cache;
    static TerminalScreen screen(ColourDepth::Ansi16);
    auto found = cache.find(&display);
    if (found != cache.end()) return found->second;
    screen.invalidate();
    screen.frame(display, {TerminalPicture::kColumns, TerminalPicture::kRows}, false);
    TerminalPicture p;
    for (std::size_t i = 0; i < p.cells.size(); ++i) {
        const TerminalCell& cell = screen.shownCells()[i];
        p.cells[i] = {cell.ch, cell.ch == U' ' ? 7 : cell.foreground, cell.background, cell.blink != 0};
    }
    return cache.emplace(&display, p).first->second;
}

inline TerminalPicture pictureOf(const Display& display) {
    TerminalPicture p;
    if (display.mode() == ScreenMode::Graphics) return graphicsPictureOf(display);
    const int width = display.mode() == ScreenMode::Text40 ? 2 : 1;
    const Display::Page& page = display.page(display.visiblePage());
    for (int r = 0; r < TerminalPicture::kRows; ++r) {
        for (int c = 0; c < display.columns(); ++c) {
            const sc::Cell cell = page[static_cast<std::size_t>(r * Display::kMaxColumns + c)];
            const auto [left, right] = width == 2 ? doubleWidthHalves(cell.ch) : std::pair{cell.ch, cell.ch};
            const TerminalPicture::Cell shown{terminalGlyph(left), cell.attr & 15, (cell.attr >> 4) & 7,
                                              (cell.attr & 0x80) != 0};
            p.cells[static_cast<std::size_t>(r * TerminalPicture::kColumns + c * width)] = shown;
            if (width == 2) {
                TerminalPicture::Cell half = shown;
                half.glyph = terminalGlyph(right);
                p.cells[static_cast<std::size_t>(r * TerminalPicture::kColumns + c * width + 1)] = half;
            }
        }
    }
    p.cursorVisible = display.cursorVisible();
    p.cursorRow = std::clamp(display.cursorRow(), 1, TerminalPicture::kRows) - 1;
    p.cursorColumn = (std::clamp(display.cursorColumn(), 1, display.columns()) - 1) * width;
    return p;
}

}  // namespace sc::bench
