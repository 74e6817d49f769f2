#pragma once
// The emulated colour PC screen: two text pages of 25 rows of cells or the
// 320x200 graphics screen, a cursor, the current colours and border. Programs draw on it in the course's own
// coordinates (rows 1-25, columns 1-40 or 1-80); frontends read it and redraw
// when the change counter moves.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.hpp"

namespace sc {

enum class ScreenMode { Text40, Text80, Graphics };

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Display {
public:
    static constexpr int kRows = 25;
    static constexpr int kMaxColumns = 80;
    static constexpr int kPages = 2;
    // The character that moves the cursor one column right without writing.
    static constexpr std::uint8_t kCursorRight = 28;

    using Page = std::array<Cell, kRows * kMaxColumns>;

    Display();

    // Screen mode. Switching to a text mode clears both pages and homes the cursor,
    // as the PC's mode switch does.
    void setTextMode(int columns);  // 40 or 80
    // Switches to the 320x200 graphics screen (40 columns of 8x8 character cells),
    // cleared, the cursor home.
    void setGraphicsMode();
    ScreenMode mode() const { return mode_; }
    GraphicsScreen& graphics() { return graphics_; }
    const GraphicsScreen& graphics() const { return graphics_; }
    int columns() const { return mode_ == ScreenMode::Text80 ? 80 : 40; }

    // Colours of later printing and clearing: foreground 0-31 (16 and more blink),
    // background 0-15; the border 0-15.
    void setColours(int foreground, int background);
    void setForeground(int foreground);
    void setBackground(int background);
    void setBorder(int colour);
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    int border() const { return border_; }
    // The attribute byte that printing writes now.
    std::uint8_t currentAttribute() const;
    static std::uint8_t attributeOf(int foreground, int background);

    // The colour (0-3) of text printed on the graphics screen: the byte the
    // course keeps at its attribute address.
    void setGraphicsTextColour(int colour) { graphicsTextColour_ = colour & 3; }

    // Cursor, 1-based. Moving it off the screen is a course error.
    void locate(int row, int column);
    void setCursorVisible(bool visible);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorVisible() const { return cursorVisible_; }

    // Prints bytes at the cursor in the current colours (on the graphics screen:
    // the glyphs of the 8x8 font in the graphics text colour). Character 28 moves right
    // without writing; writing the last column moves the cursor to the next row;
    // passing the last row scrolls the whole screen up by one row.
    void print(std::string_view bytes);
    // Ends the line: the cursor goes to column 1 of the next row (scrolling at the bottom).
    void newLine();

    // Clears the active page to blanks in the current colours and homes the cursor.
    void clear();

    // Reads the character shown at a cell of the active page.
    std::uint8_t charAt(int row, int column) const;
    Cell cellAt(int row, int column) const;
    // Writes a cell directly, leaving the cursor where it is.
    void putCell(int row, int column, Cell cell);

    // Scrolls the rectangle (inclusive, 1-based) up or down by `lines`, filling
    // the vacated rows with blanks in `attr`; 0 lines (or as many as the rectangle
    // has) clears it. The cursor does not move.
    void scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr);
    void scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr);

    // Display pages: the learner sees the visible page; printing and cell writes
    // go to the active page.
    void copyPage(int from, int to);
    void setActivePage(int page);
    void setVisiblePage(int page);
    int visiblePage() const { return visiblePage_; }
    const Page& page(int number) const;

    // The words a course gives for a picture put on the screen (code page 437), with
    // the text row its top stands at: what a listener hears of it. A page cleared or a
    // new mode takes them away; the same words at the same row are kept once.
    struct PictureText {
        int row = 1;
        std::string text;
        friend bool operator==(const PictureText&, const PictureText&) = default;
    };
    void describePicture(int row, std::string text);
    const std::vector<PictureText>& pictureTexts() const { return pictureTexts_; }

    // Moves on every change of what the screen shows, so a frontend can skip
    // redrawing an unchanged screen.
    std::uint64_t changeCount() const { return changes_ + graphics_.changeCount(); }

private:
    Cell& cell(int row, int column);
    void checkCell(int row, int column) const;
    void checkRectangle(int top, int left, int bottom, int right) const;
    void advanceRow();
    void writeCell(int row, int column, Cell value);
    void scrollGraphics(int lines, int top, int left, int bottom, int right, bool up);
    void changed() { ++changes_; }

    ScreenMode mode_ = ScreenMode::Text80;
    std::array<Page, kPages> pages_{};
    GraphicsScreen graphics_;
    int activePage_ = 0;
    int visiblePage_ = 0;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
    int foreground_ = 7;
    int background_ = 0;
    int border_ = 0;
    int graphicsTextColour_ = 3;
    std::uint64_t changes_ = 0;
    std::vector<PictureText> pictureTexts_;
};

}  // namespace sc
