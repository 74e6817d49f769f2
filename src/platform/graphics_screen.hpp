#pragma once
// The CGA 320x200 four-colour graphics screen: each pixel holds a value 0-3 (two
// bits on the adapter); value 0 shows the background colour, 1-3 the colours of
// the palette. Programs draw on it with the course's graphics statements (lines,
// boxes, paint, put, text in the 8x8 font); frontends read the colours back and
// redraw when the change counter moves.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sc {

class Font;

enum class GraphicsPalette {
    Palette0,  // green, red, brown
    Palette1,  // cyan, magenta, light grey
    BurstOff,  // colour burst off: the composite monitor's grey shades
};

class GraphicsScreen {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    static constexpr int kRows = 25;
    static constexpr int kColumns = 40;
    // The course's numbers are 16-bit; line and box corners outside this range are a course error.
    static constexpr int kMinCoordinate = -32768;
    static constexpr int kMaxCoordinate = 32767;

    GraphicsScreen() { clear(); }

    // Every pixel to value 0 (the background).
    void clear();

    // The colour (0-15) that pixel value 0 shows.
    void setBackground(int colour);
    int background() const { return background_; }
    void setPalette(GraphicsPalette palette);
    GraphicsPalette palette() const { return palette_; }
    // The 24-bit colour (0xRRGGBB) that a pixel value (0-3) shows now.
    std::uint32_t rgb(int pixelValue) const;

    // Pixel value at (x, y); 0 off the screen.
    int pixel(int x, int y) const;
    // Sets a pixel to colour 0-3; a pixel off the screen is left out.
    void setPixel(int x, int y, int colour);

    // A straight line, both end points included; what falls off the screen is left out.
    void line(int x1, int y1, int x2, int y2, int colour);
    // The outline or the filled rectangle of two opposite corners, in any order.
    void box(int x1, int y1, int x2, int y2, int colour);
    void fillBox(int x1, int y1, int x2, int y2, int colour);

    // Fills the region around (x, y) out to pixels of the border colour: every pixel
    // reachable up, down, left or right without crossing the border colour gets the
    // fill colour, whatever colour it had. Starting on the border colour or off the
    // screen fills nothing.
    void paint(int x, int y, int fill, int border);

    // Puts a pixel block (as the course's GET statement stored it) with its top left
    // pixel at (x, y). The block: width in bits (16-bit little-endian, two bits a
    // pixel), height in rows (16-bit little-endian), then each row top to bottom in
    // whole bytes, leftmost pixel in the high bits. `code` combines each block pixel
    // with the screen pixel under it: 0 replaces, -1 ORs, 1 XORs, 2 ANDs. A block
    // shorter than its size, one that does not fit on the screen at (x, y), or
    // another code is a course error.
    void put(int x, int y, std::span<const std::uint8_t> block, int code);

    // Draws the font's 8x8 glyph of `ch` into the character cell at row 1-25,
    // column 1-40, as the PC prints text in graphics mode: set pixels get `colour`
    // (0-3), the rest of the cell value 0. A cell off the screen is a course error.
    void drawGlyph(int row, int column, std::uint8_t ch, int colour, const Font& font);
    // The character a cell shows: 0x20 for an empty cell, the (lowest) character
    // whose glyph the cell shows in one colour, and otherwise 0xB1 (a shade), as
    // a picture is no character.
    std::uint8_t cellCharacter(int row, int column, const Font& font) const;

    // A character of the course's own font drawn as a pixel block: its box, and the
    // pixels the box held just after. A frontend that shows text as characters may
    // show it as one while the box's pixels stay as they were.
    struct Lettering {
        int x = 0, y = 0, width = 0, height = 0;
        std::uint8_t ch = ' ';
        std::vector<std::uint8_t> pixels;
    };
    // Notes that the box at (x, y) now shows character `ch` of the course's font (cleared with the screen).
    void noteLettering(int x, int y, int width, int height, std::uint8_t ch);
    const std::vector<Lettering>& letterings() const { return letterings_; }
    // Whether the lettering's box still holds the pixels it was drawn with.
    bool stillShown(const Lettering& lettering) const;

    // Moves on every change of what the screen shows.
    std::uint64_t changeCount() const { return changes_; }

private:
    static bool onScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }
    std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }
    void plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void fillClipped(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void changed() { ++changes_; }

    std::array<std::uint8_t, kWidth * kHeight> pixels_{};
    int background_ = 0;
    // The PC's BIOS sets palette 1 when it switches to this mode.
    GraphicsPalette palette_ = GraphicsPalette::Palette1;
    std::uint64_t changes_ = 0;
    std::vector<Lettering> letterings_;
};

}  // namespace sc
