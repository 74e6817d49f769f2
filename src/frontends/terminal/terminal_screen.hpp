#pragma once
// Turns the Display into the bytes that show it on an ANSI terminal: the 80x25
// picture centred in the terminal with the border colour around it (on a
// terminal of 24 rows, 24 of its rows, as the course needs), code page 437 as the
// Unicode of its glyphs, the sixteen CGA colours (or their nearest of 256, or their RGB), and only the cells
// that changed since the last frame; graphics screens as characters or, where
// the terminal shows images, as one image over the picture's cells. A pure
// class: it keeps a copy of what the terminal shows and writes nothing itself,
// so it runs without a terminal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.hpp"
#include "platform/player_overlay.hpp"

namespace sc {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// A terminal cell's size in pixels.
struct PixelSize {
    int width = 8;
    int height = 16;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// How the graphics screen reaches the terminal.
enum class GraphicsOutput {
    Blocks,  // characters: a cell that shows a glyph of the font as it, the rest as half blocks
    Kitty,   // one image through the kitty graphics protocol
    Sixel,   // one sixel image
};

// The block symbols a picture on the graphics screen is drawn with in characters.
enum class PictureSymbols {
    Halves,     // the half blocks: two pixels of a cell
    Quadrants,  // and the quadrants: four
    Sextants,   // and the sextants (Unicode's legacy computing symbols): six
};

// A 40-column cell's character as the two terminal cells that show it: the glyph
// and a blank, or for lines, boxes, blocks and shades, what carries them on.
std::pair<std::uint8_t, std::uint8_t> doubleWidthHalves(std::uint8_t ch);

enum class ColourDepth {
    Ansi16,      // the terminal's sixteen colours (SGR 30-37, 90-97, 40-47, 100-107)
    Ansi256,     // the 256-colour palette's fixed entries nearest the CGA's (SGR 38;5 and 48;5)
    TrueColour,  // the CGA's own RGB values (SGR 38;2 and 48;2)
};

// The entry of the 256-colour palette (its colour cube and grey ramp, which no
// theme changes) nearest each CGA colour.
inline constexpr std::uint8_t kCgaIn256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// A cell as the terminal shows it: a character (Unicode), its colours (CGA
// numbers 0-15) and whether it blinks.
struct TerminalCell {
    char32_t ch = 0;
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    std::uint8_t blink = 0;
    std::uint8_t unused = 0;
};

class ImageConverter;

class TerminalScreen {
public:
    // The picture is 80 terminal columns wide in every mode: a 40-column cell
    // takes two (its glyph and a blank in its colours).
    static constexpr int kPictureColumns = 80;
    static constexpr int kPictureRows = Display::kRows;
    // A terminal of one row fewer still plays: its view scrolls by that row as
    // the course needs (viewTop()).
    static constexpr int kLeastRows = kPictureRows - 1;

    using Page = std::array<TerminalCell, kPictureColumns * kPictureRows>;

    explicit TerminalScreen(ColourDepth depth);
    ~TerminalScreen();
    TerminalScreen(TerminalScreen&&) noexcept;

    // Truecolour when COLORTERM says the terminal has it ("truecolor", "24bit").
    static ColourDepth depthFor(const char* colorterm);

    // Whether the terminal fills erased cells with the current background (back-colour
    // erase). Without it nothing is erased in a colour: blanks are written instead.
    void setBackColourErase(bool erases) { backColourErase_ = erases; }
    // Whether backgrounds may be bright (SGR 100-107, or any in 24-bit colour): not
    // on the Linux console in 16 colours, where a bright background shows dark.
    void setBrightBackgrounds(bool bright) { brightBackgrounds_ = bright; }
    // The block symbols the graphics screen's pictures are drawn with in characters.
    void setPictureSymbols(PictureSymbols symbols);

    // The next frame sends everything: the terminal lost what it showed (a resize,
    // a resume, its first frame).
    void invalidate() { valid_ = false; }

    // How graphics screens are shown, chosen before the first frame. A sixel image
    // is drawn in pixels: it needs the size of the terminal's cells.
    void setGraphicsOutput(GraphicsOutput output, PixelSize cell = {});
    GraphicsOutput graphicsOutput() const { return graphicsOutput_; }
    // The cells' size changed (another font): an image shown is sent again at the next frame.
    void setCellPixels(PixelSize cell);
    PixelSize cellPixels() const { return cellPixels_; }

    // The bytes that bring the terminal from what it shows to what the display
    // shows, for a terminal of `size`; `beep` adds the bell. Empty when nothing changed.
    // With the player's `overlay` its box stands in the middle of the screen's cells,
    // whatever their mode; a graphics screen shown as an image is drawn in
    // characters meanwhile, for the box's cells to stand over it.
    std::string frame(const Display& display, TerminalSize size, bool beep, const PlayerOverlay* overlay = nullptr);

    // The picture's cells as the last frame of a text or graphics screen in
    // characters left them in the terminal (pictures in the symbols and colours chosen for them).
    const Page& shownCells() const { return shown_.cells; }
    // The picture's row (0-based) the terminal's first row of the picture shows: 0,
    // or 1 on a terminal of 24 rows while the 25th is the one to see.
    int viewTop() const { return view_; }

private:
    struct Colours {
        int foreground = -1;  // -1: not known (after a full redraw starts)
        int background = -1;
        int blink = -1;
    };

    // What the terminal shows, as far as it is known: the picture's cells as the
    // display had them, the colours set, the border colour and where the cursor
    // stands (0-based; -1: not known). Every step of a frame keeps it up to date
    // as it writes; a frame that tries several ways of drawing starts each from a
    // copy of it and keeps the shortest way's.
    struct Shown {
        Page cells{};
        Colours colours;
        int border = -1;
        int cursorRow = -1;
        int cursorColumn = -1;
    };
    // What a frame of cells draws, and lines of the picture that moved together:
    // both are the frame's own, defined with its steps.
    struct Target;
    struct LineShift;

    // The steps of a frame.
    void startAnew(std::string& out, TerminalSize size);
    void drawAsImage(std::string& out, const Display& display);
    void drawShortest(std::string& out, const Target& target, int changed);
    void drawChanges(std::string& out, const Target& target, bool byPaint);
    void drawRowByRow(std::string& out, const Target& target);
    void drawByPaint(std::string& out, const Target& target);
    bool toDraw(const Target& target, std::size_t i) const;
    void drawAt(std::string& out, const Target& target, std::size_t i);
    void reachCell(std::string& out, const Target& target, int row, int column);
    int rewriteCost(const Target& target, int rowStart, int from, int to) const;
    bool eraseBlanks(std::string& out, const Target& target, std::size_t i);
    void putCell(std::string& out, const Target& target, std::size_t i);
    void clearScreen(std::string& out, int background);
    void shiftLines(std::string& out, const LineShift& shift);
    static LineShift findLineShift(const Page& shown, const Page& want);
    static void moveLines(Page& page, const LineShift& shift);
    void placeCursor(std::string& out, const Display& display);
    static void putOverlay(Page& cells, const PlayerOverlay& overlay);
    static int viewFor(const Display& display, const Page& cells);
    void hideRow(const Target& target);
    int imageRows() const;
    void showCursor(std::string& out, bool shown);

    void drawRequest(std::string& out, TerminalSize size);
    void drawImage(std::string& out, const GraphicsScreen& screen);
    void clearImageCells(std::string& out, int background);
    void removeImage(std::string& out);
    void updateBorder(std::string& out, int colour);
    void drawBorder(std::string& out, int colour);
    // Whether the terminal is larger than the picture, so the border shows around it.
    bool borderShows() const;
    std::string moveBytes(int row, int column) const;
    void moveTo(std::string& out, int row, int column);
    void setColours(std::string& out, int foreground, int background, bool blink);
    void putSpaces(std::string& out, int count);

    ColourDepth depth_;
    bool backColourErase_ = true;
    bool brightBackgrounds_ = true;
    bool valid_ = false;
    bool showingRequest_ = false;
    TerminalSize size_;
    Shown shown_;
    // Whether the terminal's cursor is shown (-1: not known).
    int cursorShown_ = -1;
    // Where the picture's top left corner is in the terminal (0-based; -1 with the view scrolled by a row).
    int top_ = 0;
    int view_ = 0;
    int left_ = 0;

    GraphicsOutput graphicsOutput_ = GraphicsOutput::Blocks;
    PixelSize cellPixels_;
    // The image of the graphics screen: whether the terminal may show one, whether
    // that one shows the screen as of its change count `imageChanges_`, and the
    // pixels it was made of (a change that changed no pixel sends nothing).
    bool imageShown_ = false;
    bool imageCurrent_ = false;
    std::uint64_t imageChanges_ = 0;
    std::vector<std::uint8_t> imagePixels_;
    PictureSymbols symbols_ = PictureSymbols::Quadrants;
    std::unique_ptr<ImageConverter> imageConverter_;
    // The graphics screen's cells as of its change count `pictureChanges_`.
    bool pictureCurrent_ = false;
    std::uint64_t pictureChanges_ = 0;
    Page picture_{};

    Page terminalPicture(const Display& display);
    void graphicsPicture(const GraphicsScreen& screen, Page& picture);
    void letteringPicture(const GraphicsScreen& screen, Page& picture) const;
};

}  // namespace sc
