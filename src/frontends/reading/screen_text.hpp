#pragma once
// What the screen shows as text, taken for reading aloud: the visible page's cells
// (on the graphics screen the cells that show a character of the 8x8 font, as the
// headless snapshot's rows find them), the cursor, and the screen's pieces of
// text. A piece is a stretch of a row between frame characters (box drawing,
// blocks and shades), so a box's text is one piece and its frame none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.hpp"

namespace sc::reading {

class ScreenText {
public:
    static constexpr int kRows = Display::kRows;

    // The screen as it stands.
    static ScreenText of(const Display& display);
    // A screen that shows nothing, in the given mode: what a first screen is read against.
    static ScreenText blank(ScreenMode mode);

    ScreenMode mode() const { return mode_; }
    int columns() const { return mode_ == ScreenMode::Text80 ? 80 : 40; }
    // Cells by row 1-25 and column 1-columns().
    Cell cell(int row, int column) const;
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorVisible() const { return cursorVisible_; }
    // The words the course gives for the pictures on the screen (code page 437).
    const std::vector<Display::PictureText>& pictures() const { return pictures_; }
    // Whether the screen has the same mode and columns as `other`, so cells compare.
    bool sameShape(const ScreenText& other) const { return mode_ == other.mode_; }

private:
    ScreenMode mode_ = ScreenMode::Text80;
    std::array<Cell, kRows * Display::kMaxColumns> cells_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = false;
    std::vector<Display::PictureText> pictures_;
};

// Box-drawing, block and shade characters (0xB0-0xDF): a frame or a picture, never text.
bool isFrameCharacter(std::uint8_t ch);
// A blank cell: a space, or 0x00 and 0xFF, which show as one.
bool isBlankCharacter(std::uint8_t ch);

// Columns first to last (1-based, inclusive) of one row.
struct Piece {
    int row = 0;
    int first = 0;
    int last = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// The pieces of a row, left to right: each stretch between frame characters
// (those holding only blanks too).
std::vector<Piece> piecesOfRow(const ScreenText& screen, int row);

// The piece's text as a listener hears it, in UTF-8: frame characters left out,
// blanks at both ends dropped, and gaps of more than three blanks (columns of a
// layout) made three. Empty when the piece holds no text.
std::string pieceText(const ScreenText& screen, const Piece& piece);

}  // namespace sc::reading
