#include "frontends/reading/screen_text.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace sc::reading {

ScreenText ScreenText::of(const Display& display) {
    ScreenText s;
    s.mode_ = display.mode();
    const auto& page = display.page(display.visiblePage());
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= s.columns(); ++c) {
            // On the graphics screen a cell is a character only where it shows a glyph of the font.
            const auto at = static_cast<std::size_t>((r - 1) * Display::kMaxColumns + (c - 1));
            s.cells_[at] = s.mode_ == ScreenMode::Graphics ? display.cellAt(r, c) : page[at];
        }
    }
    s.cursorRow_ = display.cursorRow();
    s.cursorColumn_ = display.cursorColumn();
    s.cursorVisible_ = display.cursorVisible();
    s.pictures_ = display.pictureTexts();
    return s;
}

ScreenText ScreenText::blank(ScreenMode mode) {
    ScreenText s;
    s.mode_ = mode;
    return s;
}

Cell ScreenText::cell(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > columns()) return Cell{};
    return cells_[static_cast<std::size_t>((row - 1) * Display::kMaxColumns + (column - 1))];
}

bool isFrameCharacter(std::uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }

bool isBlankCharacter(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

std::vector<Piece> piecesOfRow(const ScreenText& screen, int row) {
    std::vector<Piece> pieces;
    int start = 1;
    for (int c = 1; c <= screen.columns() + 1; ++c) {
        if (c <= screen.columns() && !isFrameCharacter(screen.cell(row, c).ch)) continue;
        if (c > start) pieces.push_back({row, start, c - 1});
        start = c + 1;
    }
    return pieces;
}

std::string pieceText(const ScreenText& screen, const Piece& piece) {
    constexpr std::size_t kWidestGap = 3;
    // Written in place: the text is never longer than the piece (the browser's build
    // pays for every call that can grow a string, and this runs at every key wait).
    std::string bytes(static_cast<std::size_t>(std::max(piece.last - piece.first + 1, 0)), ' ');
    std::size_t length = 0;
    std::size_t blanks = 0;
    for (int c = piece.first; c <= piece.last; ++c) {
        const std::uint8_t ch = screen.cell(piece.row, c).ch;
        if (isBlankCharacter(ch) || isFrameCharacter(ch)) {
            ++blanks;
            continue;
        }
        if (length > 0) length += std::min(blanks, kWidestGap);  // the blanks are there already
        blanks = 0;
        bytes[length++] = static_cast<char>(ch);
    }
    bytes.resize(length);
    return cp437::toUtf8(bytes);
}

}  // namespace sc::reading
