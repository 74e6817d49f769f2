#include "frontends/terminal/terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/pixels/overlay_image.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "frontends/terminal/terminal_symbols.hpp"
#include "platform/cga_colours.hpp"
#include "platform/cp437.hpp"
#include "platform/font.hpp"
#include "platform/graphics_screen.hpp"

namespace sc {
namespace {

constexpr int kColumns = TerminalScreen::kPictureColumns;
constexpr int kRows = TerminalScreen::kPictureRows;

// CGA colour numbers have blue in bit 0 and red in bit 2; ANSI ones the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Above this many changed cells, clearing the screen first may be cheaper.
constexpr int kManyChanges = 160;
// Up to this many bytes of cells the cursor stays shown while they are drawn: it
// does not travel far enough to be seen.
constexpr std::size_t kQuietChange = 32;
// Below this many changes of colours between the glyphs of a picture, row by
// row, drawing it by paint is not tried.
constexpr int kManyColourChanges = 16;
// Unchanged cells between two changes are written again, rather than moved
// over, when they are this few or fewer and cost fewer bytes than the move.
constexpr int kRewriteLimit = 5;

void appendNumber(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) out += digits[--count];
}

int numberLength(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

void appendRgb(std::string& out, int colour) {
    const std::uint32_t rgb = cgaColour(colour);
    appendNumber(out, static_cast<int>((rgb >> 16) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
}

void appendForeground(std::string& out, ColourDepth depth, int colour) {
    if (depth == ColourDepth::TrueColour) {
        out += "38;2;";
        appendRgb(out, colour);
        return;
    }
    if (depth == ColourDepth::Ansi256) {
        out += "38;5;";
        appendNumber(out, kCgaIn256[colour & 15]);
        return;
    }
    appendNumber(out, colour < 8 ? 30 + kAnsiOrder[colour] : 90 + kAnsiOrder[colour - 8]);
}

void appendBackground(std::string& out, ColourDepth depth, int colour) {
    if (depth == ColourDepth::TrueColour) {
        out += "48;2;";
        appendRgb(out, colour);
        return;
    }
    if (depth == ColourDepth::Ansi256) {
        out += "48;5;";
        appendNumber(out, kCgaIn256[colour & 15]);
        return;
    }
    appendNumber(out, colour < 8 ? 40 + kAnsiOrder[colour] : 100 + kAnsiOrder[colour - 8]);
}

// The glyph the PC shows for each character byte. Every byte has a glyph; the
// guard keeps any code point that a terminal would obey off the wire.
struct GlyphTable {
    std::array<char32_t, 256> unicode{};
};

const GlyphTable& glyphs() {
    static const GlyphTable table = [] {
        GlyphTable t;
        for (int b = 0; b < 256; ++b) {
            char32_t c = cp437::toUnicode(static_cast<std::uint8_t>(b));
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U' ';
            t.unicode[static_cast<std::size_t>(b)] = c;
        }
        return t;
    }();
    return table;
}

void appendGlyph(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    cp437::appendUtf8(out, c);
}

int glyphLength(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// A blank in a background: what an erased cell shows too.
constexpr TerminalCell blankIn(int background) {
    return TerminalCell{U' ', 0, static_cast<std::uint8_t>(background), 0, 0};
}

// A cell of a text page as the terminal shows it. A blank shows only its
// background (its foreground and blinking show nowhere), so blanks that differ
// only there are one and the same.
TerminalCell shownForm(const GlyphTable& glyph, Cell cell) {
    const char32_t c = glyph.unicode[cell.ch];
    if (c == U' ') return blankIn((cell.attr >> 4) & 7);
    return TerminalCell{c, static_cast<std::uint8_t>(cell.attr & 15), static_cast<std::uint8_t>((cell.attr >> 4) & 7),
                        static_cast<std::uint8_t>(cell.attr >> 7), 0};
}

// What the terminal holds at a cell when it is not known: no cell shows as this,
// as byte 0 shows as a blank.
constexpr TerminalCell kUnknown{0, 0, 0, 0, 0};

// The CGA colour number a pixel value of the graphics screen shows now (the
// colour burst's greys as the nearest of the sixteen).
int colourNumber(const GraphicsScreen& g, int value) {
    static constexpr int kPalettes[3][3] = {{2, 4, 6}, {3, 5, 7}, {7, 8, 15}};
    if (value == 0) return g.background() & 15;
    const int palette = g.palette() == GraphicsPalette::Palette0 ? 0 : g.palette() == GraphicsPalette::Palette1 ? 1 : 2;
    return kPalettes[palette][value - 1];
}

}  // namespace

// The graphics screen in 80x25 cells: a character cell that shows a character of
// the font in one colour is that character (and a blank), so text stays sharp;
// a blank cell is blank; a picture is drawn in block symbols, each cell in its
// two commonest colours, an area of one colour as blanks in it.
void TerminalScreen::graphicsPicture(const GraphicsScreen& g, Page& picture) {
    const GlyphTable& glyph = glyphs();
    const Font& font = Font::font8x8();
    const std::array<int, 4> colours = {colourNumber(g, 0), colourNumber(g, 1), colourNumber(g, 2), colourNumber(g, 3)};
    const SymbolCells symbols = symbolCells(g, symbols_);
    // A cell of one colour is a blank in it; where backgrounds cannot be bright, a full block.
    auto solid = [&](int colour) {
        if (colour >= 8 && !brightBackgrounds_) return TerminalCell{U'\u2588', static_cast<std::uint8_t>(colour), 0, 0, 0};
        return blankIn(colour);
    };
    auto symbolAt = [&](std::size_t at) {
        const SymbolCell& s = symbols[at];
        int foreground = colours[s.foreground];
        int background = colours[s.background];
        char32_t symbol = s.symbol;
        if (symbol == U' ' || foreground == background) return solid(background);
        // A bright background where the terminal has none: the symbol's inverse in the swapped colours.
        if (background >= 8 && !brightBackgrounds_) {
            if (foreground < 8) {
                symbol = s.inverse;
                std::swap(foreground, background);
            } else {
                background &= 7;
            }
        }
        return TerminalCell{symbol, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), 0, 0};
    };
    const int background = brightBackgrounds_ ? colours[0] : colours[0] & 7;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns / 2; ++column) {
            const auto at = static_cast<std::size_t>((row - 1) * kColumns + 2 * (column - 1));
            const int x = 8 * (column - 1), y = 8 * (row - 1);
            const std::uint8_t ch = g.cellCharacter(row, column, font);
            // The block characters are pictures too: drawn in symbols they join up.
            const bool block = ch >= 0xDB && ch <= 0xDF;
            if (ch == 0x20) {
                picture[at] = picture[at + 1] = solid(colours[0]);
            } else if (ch != 0xB1 && !block) {
                // The one colour the character's pixels have.
                int value = 0;
                for (int i = 0; i < 64 && value == 0; ++i) value = g.pixel(x + i % 8, y + i / 8);
                const char32_t c = glyph.unicode[ch];
                picture[at] = c == U' ' ? solid(colours[0])
                                         : TerminalCell{c, static_cast<std::uint8_t>(colourNumber(g, value)),
                                                        static_cast<std::uint8_t>(background), 0, 0};
                picture[at + 1] = solid(colours[0]);
            } else {
                picture[at] = symbolAt(at);
                picture[at + 1] = symbolAt(at + 1);
            }
        }
    }
    letteringPicture(g, picture);
}

// Letters of the course's own font (a banner's) are pictures too small for block
// symbols to keep them readable: a run of them on one row, as long as their
// pixels stay as drawn, shows as characters, one a cell from the run's first
// cell, in the run's two commonest colours (its letters' on its background).
void TerminalScreen::letteringPicture(const GraphicsScreen& g, Page& picture) const {
    const GlyphTable& glyph = glyphs();
    std::vector<const GraphicsScreen::Lettering*> shown;
    for (const auto& l : g.letterings()) {
        if (g.stillShown(l)) shown.push_back(&l);
    }
    std::sort(shown.begin(), shown.end(), [](const auto* a, const auto* b) {
        return std::pair(a->y + a->height / 2, a->x) < std::pair(b->y + b->height / 2, b->x);
    });
    for (std::size_t first = 0; first < shown.size();) {
        // A run: letters on one terminal row, each at most a letter's width after the one before
        // (a word space); each takes the cell of its place in the run.
        const int row = (shown[first]->y + shown[first]->height / 2) / 8;
        const int pitch = std::max(1, shown[first]->width);
        std::size_t end = first + 1;
        while (end < shown.size() && (shown[end]->y + shown[end]->height / 2) / 8 == row &&
               shown[end]->x > shown[end - 1]->x && shown[end]->x <= shown[end - 1]->x + 2 * shown[end - 1]->width + 1) {
            ++end;
        }
        auto placeOf = [&](std::size_t i) { return (shown[i]->x - shown[first]->x + pitch / 2) / pitch; };
        std::array<int, 4> counts{};
        for (std::size_t i = first; i < end; ++i) {
            for (const std::uint8_t value : shown[i]->pixels) ++counts[value & 3];
        }
        std::array<int, 4> order = {0, 1, 2, 3};
        std::sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
        const int background = colourNumber(g, order[0]), foreground = colourNumber(g, order[1]);
        const int left = std::max(0, shown[first]->x / 4);
        const int right = std::min(kColumns - 1, (shown[end - 1]->x + shown[end - 1]->width - 1) / 4);
        if (row >= 0 && row < kRows && counts[order[1]] > 0) {
            const TerminalCell blank = brightBackgrounds_ || background < 8 ? blankIn(background) : blankIn(background & 7);
            for (int c = left; c <= right; ++c) picture[static_cast<std::size_t>(row * kColumns + c)] = blank;
            for (std::size_t i = first; i < end && left + placeOf(i) <= right; ++i) {
                const char32_t c = glyph.unicode[shown[i]->ch];
                if (c == U' ') continue;
                picture[static_cast<std::size_t>(row * kColumns + left + placeOf(i))] =
                    TerminalCell{c, static_cast<std::uint8_t>(foreground), blank.background, 0, 0};
            }
        }
        first = end;
    }
}

// The 80x25 cells of the terminal picture: a 40-column cell as its two halves
// above, in its colours; the graphics screen as above, converted again only when it changed.
TerminalScreen::Page TerminalScreen::terminalPicture(const Display& display) {
    const GlyphTable& glyph = glyphs();
    Page picture;
    if (display.mode() == ScreenMode::Graphics) {
        const GraphicsScreen& g = display.graphics();
        if (!pictureCurrent_ || g.changeCount() != pictureChanges_) {
            graphicsPicture(g, picture_);
            pictureChanges_ = g.changeCount();
            pictureCurrent_ = true;
        }
        return picture_;
    }
    const Display::Page& page = display.page(display.visiblePage());
    if (display.mode() == ScreenMode::Text80) {
        std::transform(page.begin(), page.end(), picture.begin(), [&](Cell c) { return shownForm(glyph, c); });
        return picture;
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < Display::kMaxColumns / 2; ++c) {
            const Cell cell = page[static_cast<std::size_t>(r * kColumns + c)];
            const auto [left, right] = doubleWidthHalves(glyph.unicode[cell.ch] == U' ' ? ' ' : cell.ch);
            picture[static_cast<std::size_t>(r * kColumns + 2 * c)] = shownForm(glyph, Cell{left, cell.attr});
            picture[static_cast<std::size_t>(r * kColumns + 2 * c + 1)] = shownForm(glyph, Cell{right, cell.attr});
        }
    }
    return picture;
}

namespace {

using Page = TerminalScreen::Page;
static_assert(sizeof(TerminalCell) == 8, "a cell is compared as one 64-bit word");

// Cells compared without a branch: the comparisons run over whole screens.
bool same(TerminalCell a, TerminalCell b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

const TerminalCell* rowOf(const Page& page, int row) { return page.data() + static_cast<std::size_t>(row * kColumns); }

bool sameRow(const TerminalCell* a, const TerminalCell* b) {
    return std::memcmp(a, b, sizeof(TerminalCell) * kColumns) == 0;
}

// A row's cells eight bytes at a time: only rows whose hashes agree are compared.
std::uint64_t rowHash(const TerminalCell* row) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof(TerminalCell) * kColumns; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(row) + i, sizeof word);
        h = (h ^ word) * 1099511628211ull;
    }
    return h;
}

// A cell's colours as one number below 512, to group cells of the same paint.
std::size_t paintOf(const TerminalCell& cell) {
    return static_cast<std::size_t>(cell.foreground | cell.background << 4 | cell.blink << 8);
}

// The cells of `want` that differ from `shown`.
int changedCells(const Page& shown, const Page& want) {
    int changed = 0;
    for (int r = 0; r < kRows; ++r) {
        if (sameRow(rowOf(shown, r), rowOf(want, r))) continue;
        for (int c = 0; c < kColumns; ++c) {
            const auto i = static_cast<std::size_t>(r * kColumns + c);
            changed += !same(shown[i], want[i]);
        }
    }
    return changed;
}

// The background the most blank cells of the picture have, and how many have it.
std::pair<int, int> commonestBlank(const Page& want) {
    std::array<int, 16> blanks{};
    for (const TerminalCell& cell : want) {
        if (cell.ch == U' ') ++blanks[cell.background];
    }
    const auto most = std::max_element(blanks.begin(), blanks.end());
    return {static_cast<int>(most - blanks.begin()), *most};
}

// How often the paint changes from one glyph to the next, row by row.
int paintChanges(const Page& want) {
    int changes = 0;
    for (std::size_t i = 1, last = 0; i < want.size(); ++i) {
        if (want[i].ch == U' ') continue;
        changes += paintOf(want[i]) != paintOf(want[last]);
        last = i;
    }
    return changes;
}

}  // namespace

// Lines of the picture that moved up or down together, as a scrolled region
// does: rows `top` to `bottom` (0-based, inclusive) moved by `lines`.
struct TerminalScreen::LineShift {
    int top = 0;
    int bottom = -1;
    int lines = 0;
    bool up = true;
    int gain = 0;  // rows the move puts right that are wrong now
};

// The move of lines that puts the most rows of `want` right at once, if any
// puts two or more right; only rows that match whole are taken as moved.
TerminalScreen::LineShift TerminalScreen::findLineShift(const Page& shown, const Page& want) {
    std::array<std::uint64_t, kRows> shownHash{}, wantHash{};
    std::array<bool, kRows> right{};
    for (int r = 0; r < kRows; ++r) {
        shownHash[static_cast<std::size_t>(r)] = rowHash(rowOf(shown, r));
        wantHash[static_cast<std::size_t>(r)] = rowHash(rowOf(want, r));
        right[static_cast<std::size_t>(r)] = sameRow(rowOf(shown, r), rowOf(want, r));
    }
    auto matches = [&](int wantRow, int shownRow) {
        return wantHash[static_cast<std::size_t>(wantRow)] == shownHash[static_cast<std::size_t>(shownRow)] &&
               sameRow(rowOf(want, wantRow), rowOf(shown, shownRow));
    };
    LineShift best;
    for (int lines = 1; lines < kRows - 1; ++lines) {
        for (const bool up : {true, false}) {
            // Runs of rows r whose wanted line is the shown line `lines` below (up) or above (down).
            int runStart = -1, gain = 0;
            for (int r = 0; r <= kRows; ++r) {
                const int from = up ? r + lines : r - lines;
                const bool match = r < kRows && from >= 0 && from < kRows && matches(r, from);
                if (match) {
                    if (runStart < 0) runStart = r, gain = 0;
                    if (!right[static_cast<std::size_t>(r)]) ++gain;
                    continue;
                }
                if (runStart >= 0 && gain > best.gain) {
                    best = up ? LineShift{runStart, r - 1 + lines, lines, true, gain}
                              : LineShift{runStart - lines, r - 1, lines, false, gain};
                }
                runStart = -1;
            }
        }
    }
    if (best.gain < 2) best = LineShift{};
    return best;
}

// What the terminal holds after a line shift: the moved lines in their new
// rows, and rows that came in blank in colours of the terminal's own choosing.
void TerminalScreen::moveLines(Page& page, const LineShift& shift) {
    auto row = [&](int r) { return page.begin() + r * kColumns; };
    const int firstNew = shift.up ? shift.bottom - shift.lines + 1 : shift.top;
    if (shift.up) {
        for (int r = shift.top; r < firstNew; ++r) std::copy_n(row(r + shift.lines), kColumns, row(r));
    } else {
        for (int r = shift.bottom; r >= shift.top + shift.lines; --r) {
            std::copy_n(row(r - shift.lines), kColumns, row(r));
        }
    }
    for (int r = firstNew; r < firstNew + shift.lines; ++r) std::fill_n(row(r), kColumns, kUnknown);
}

// A 40-column cell as two terminal cells. Most characters are the glyph and a
// blank; the characters that run on into the next cell fill both halves, so
// lines, boxes, shadows and shaded backdrops stay whole: blocks and shades twice,
// a box-drawing character with an arm to the right followed by that arm's line,
// and the left and right half blocks as a whole block in their half.
std::pair<std::uint8_t, std::uint8_t> doubleWidthHalves(std::uint8_t ch) {
    constexpr std::uint8_t kSingle = 0xC4, kDouble = 0xCD, kFull = 0xDB;
    switch (ch) {
        case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDF:
            return {ch, ch};
        case 0xDD:
            return {kFull, ' '};
        case 0xDE:
            return {' ', kFull};
        // An arm of one line to the right: ─ └ ┴ ┬ ├ ┼ ╟ ╙ ╓ ╥ ╨ ╫ ┌
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC7:
        case 0xD0: case 0xD2: case 0xD3: case 0xD6: case 0xD7: case 0xDA:
            return {ch, kSingle};
        // An arm of two lines to the right: ╞ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╤ ╘ ╒ ╪
        case 0xC6: case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE:
        case 0xCF: case 0xD1: case 0xD4: case 0xD5: case 0xD8:
            return {ch, kDouble};
        default:
            return {ch, ' '};
    }
}

ColourDepth TerminalScreen::depthFor(const char* colorterm) {
    if (!colorterm) return ColourDepth::Ansi16;
    const std::string_view value(colorterm);
    return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

// What a frame of cells draws: the terminal picture, the border colour and
// whether the picture's cells are the halves of 40-column cells.
struct TerminalScreen::Target {
    Page cells;
    int border;
    bool doubleWidth;
};

// A frame sends the cells of the terminal picture that differ from what the
// terminal shows. When many differ it is the shortest of a few ways: the changed
// cells as they are; where the terminal erases in the current background, the
// screen cleared first in the picture's main background, then what is not that blank;
// lines that scrolled moved first with the terminal's scroll region. Each way is
// drawn row by row, and where colours change often also paint by paint, from the
// same starting point, and the shortest is kept.
std::string TerminalScreen::frame(const Display& display, TerminalSize size, bool beep, const PlayerOverlay* overlay) {
    std::string out;
    if (beep) out += '\a';
    if (size.columns < kPictureColumns || size.rows < kLeastRows) {
        if (!showingRequest_ || !(size == size_)) {
            removeImage(out);
            drawRequest(out, size);
        }
        return out;
    }

    std::string body;
    const bool asImage =
        display.mode() == ScreenMode::Graphics && graphicsOutput_ != GraphicsOutput::Blocks && overlay == nullptr;
    // Off the graphics screen the image goes, and every cell is drawn again where it was.
    if (imageShown_ && !asImage) {
        removeImage(body);
        valid_ = false;
    }
    if (asImage) {
        // The image is the whole screen, on a terminal one row short too (kitty's a little squeezed).
        if (!valid_ || showingRequest_ || !(size == size_) || view_ != 0) {
            view_ = 0;
            startAnew(body, size);
        }
        drawAsImage(body, display);
        valid_ = true;
        showCursor(out, false);
        return out + body;
    }
    Target target{terminalPicture(display), display.border() & 15, display.mode() == ScreenMode::Text40};
    if (overlay) putOverlay(target.cells, *overlay);
    // One row short, the view follows the row the learner must see; while the menu is open it stays.
    const int view = size.rows >= kPictureRows ? 0 : overlay ? view_ : viewFor(display, target.cells);
    if (!valid_ || showingRequest_ || !(size == size_) || view != view_) {
        view_ = view;
        startAnew(body, size);
    }
    hideRow(target);
    const int changed = changedCells(shown_.cells, target.cells);
    if (changed < kManyChanges) {
        drawChanges(body, target, false);
    } else {
        drawShortest(body, target, changed);
    }
    valid_ = true;

    // The cursor is off while many cells are drawn, so it is not seen running across the screen.
    if (body.size() > kQuietChange) showCursor(out, false);
    out += body;
    if (overlay) {
        showCursor(out, false);
    } else {
        placeCursor(out, display);
    }
    return out;
}

// On a terminal of 24 rows, the first row of the picture it shows: the second
// (so the 25th shows) where the last row holds anything (the course's prompts
// and key hints stand there) or has the cursor; the first where the cursor is
// on it, or the last row is blank.
int TerminalScreen::viewFor(const Display& display, const Page& cells) {
    if (display.mode() != ScreenMode::Graphics && display.cursorVisible()) {
        if (display.cursorRow() >= kPictureRows) return 1;
        if (display.cursorRow() <= 1) return 0;
    }
    const auto last = cells.begin() + (kPictureRows - 1) * kColumns;
    return std::any_of(last, last + kColumns, [](const TerminalCell& c) { return c.ch != U' '; }) ? 1 : 0;
}

// The row of the picture out of view, on a terminal one row short, counts as
// shown as it is: nothing is drawn of it.
void TerminalScreen::hideRow(const Target& target) {
    if (size_.rows >= kPictureRows) return;
    const int hidden = view_ == 0 ? kPictureRows - 1 : 0;
    std::copy_n(target.cells.begin() + hidden * kColumns, kColumns, shown_.cells.begin() + hidden * kColumns);
}

// The player's box written over the middle of the picture's cells.
void TerminalScreen::putOverlay(Page& cells, const PlayerOverlay& overlay) {
    const GlyphTable& glyph = glyphs();
    const std::vector<Cell> box = overlayCells(overlay);
    for (int row = 0; row < PlayerOverlay::kRows; ++row) {
        for (int column = 0; column < PlayerOverlay::kColumns; ++column) {
            cells[static_cast<std::size_t>((kOverlayTop + row) * kColumns + kOverlayLeft + column)] =
                shownForm(glyph, box[static_cast<std::size_t>(row * PlayerOverlay::kColumns + column)]);
        }
    }
}

// Nothing of the terminal's state is taken on trust: colours, cursor place,
// whether it shows and every cell are all sent anew, the picture centred in `size`.
void TerminalScreen::startAnew(std::string& out, TerminalSize size) {
    size_ = size;
    showingRequest_ = false;
    // On a terminal one row short the picture's row `view_` is the terminal's first.
    top_ = size.rows >= kPictureRows ? (size.rows - kPictureRows) / 2 : -view_;
    left_ = (size.columns - kPictureColumns) / 2;
    out += "\x1b[0m";
    shown_.colours = {-1, -1, 0};  // after the reset nothing blinks; the colours are the terminal's own
    shown_.cursorRow = shown_.cursorColumn = -1;
    cursorShown_ = -1;
    shown_.cells.fill(kUnknown);
    shown_.border = -1;
    imageCurrent_ = false;
}

// The picture is one image: the border around it is drawn as on every screen.
void TerminalScreen::drawAsImage(std::string& out, const Display& display) {
    updateBorder(out, display.border() & 15);
    drawImage(out, display.graphics());
}

// The ways near the least cells to draw are each drawn in full, from the same
// start, and the shortest is kept.
void TerminalScreen::drawShortest(std::string& out, const Target& target, int changed) {
    const auto [background, blanks] = commonestBlank(target.cells);
    // Only a terminal that erases in the current background can be cleared in the picture's.
    const int afterClear = backColourErase_ ? static_cast<int>(target.cells.size()) - blanks : 1 << 20;
    // One row short, the scroll region would move the row out of view in: no line shift.
    const LineShift shift = size_.rows >= kPictureRows ? findLineShift(shown_.cells, target.cells) : LineShift{};
    int afterShift = 1 << 20;
    if (shift.gain > 0) {
        Page moved = shown_.cells;
        moveLines(moved, shift);
        afterShift = 0;
        for (std::size_t i = 0; i < target.cells.size(); ++i) afterShift += !same(moved[i], target.cells[i]);
    }
    const int least = std::min({changed, afterClear, afterShift});
    // Drawing by paint can only pay where row by row changes colours often.
    const int colourChanges = paintChanges(target.cells);

    // Each way: what it does first, and the cells it then draws.
    enum class First { Nothing, Clear, Shift };
    const std::pair<First, int> ways[] = {
        {First::Nothing, changed}, {First::Clear, afterClear}, {First::Shift, afterShift}};
    const Shown start = shown_;
    std::optional<std::string> best;
    Shown bestEnd = start;
    for (const auto& [first, cells] : ways) {
        if (cells > least + least / 5) continue;
        for (const bool byPaint : {false, true}) {
            if (byPaint && (cells < kManyChanges || colourChanges < kManyColourChanges)) continue;
            shown_ = start;
            std::string s = out;
            if (first == First::Clear) clearScreen(s, background);
            if (first == First::Shift) shiftLines(s, shift);
            drawChanges(s, target, byPaint);
            if (!best || s.size() < best->size()) {
                best = std::move(s);
                bestEnd = shown_;
            }
        }
    }
    shown_ = bestEnd;
    out = std::move(*best);
}

// The changed cells row by row, or paint by paint (a paint is a cell's colours;
// a blank goes with the first paint of its background): each paint's cells
// then go out together, with one change of colours, at the price of more moves.
void TerminalScreen::drawChanges(std::string& out, const Target& target, bool byPaint) {
    hideRow(target);  // a clear before left it blank
    updateBorder(out, target.border);
    if (byPaint) {
        drawByPaint(out, target);
    } else {
        drawRowByRow(out, target);
    }
}

void TerminalScreen::drawRowByRow(std::string& out, const Target& target) {
    for (int r = 0; r < kPictureRows; ++r) {
        if (sameRow(rowOf(shown_.cells, r), rowOf(target.cells, r))) continue;
        for (int c = 0; c < kPictureColumns; ++c) {
            const auto i = static_cast<std::size_t>(r * kPictureColumns + c);
            if (toDraw(target, i)) drawAt(out, target, i);
        }
    }
}

// The paints in the order they first come; then every cell to draw, row by
// row, into its paint's list, so each list stays in screen order.
void TerminalScreen::drawByPaint(std::string& out, const Target& target) {
    const Page& want = target.cells;
    std::array<int, 512> groupOfPaint;
    groupOfPaint.fill(-1);
    std::array<int, 16> groupOfBlank;
    groupOfBlank.fill(-1);
    int groupCount = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!toDraw(target, i) || want[i].ch == U' ' || groupOfPaint[paintOf(want[i])] >= 0) continue;
        groupOfPaint[paintOf(want[i])] = groupCount;
        int& blank = groupOfBlank[want[i].background];
        if (blank < 0) blank = groupCount;
        ++groupCount;
    }
    std::vector<std::vector<std::size_t>> groups(static_cast<std::size_t>(groupCount));
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!toDraw(target, i)) continue;
        int& group = want[i].ch == U' ' ? groupOfBlank[want[i].background] : groupOfPaint[paintOf(want[i])];
        if (group < 0) {
            group = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(group)].push_back(i);
    }
    for (const auto& group : groups) {
        for (const std::size_t i : group) {
            if (toDraw(target, i)) drawAt(out, target, i);  // a rewrite may have drawn it already
        }
    }
}

// Whether cell i is to be drawn: it changed, and it is not the blank half of a
// 40-column cell whose glyph changes too (that half goes out with its glyph).
bool TerminalScreen::toDraw(const Target& target, std::size_t i) const {
    if (same(shown_.cells[i], target.cells[i])) return false;
    return !(target.doubleWidth && i % 2 == 1 && !same(shown_.cells[i - 1], target.cells[i - 1]));
}

// Draws cell i (and the blank half of a 40-column cell).
void TerminalScreen::drawAt(std::string& out, const Target& target, std::size_t i) {
    const int row = static_cast<int>(i) / kPictureColumns, column = static_cast<int>(i) % kPictureColumns;
    reachCell(out, target, row, column);
    if (backColourErase_ && target.cells[i].ch == U' ' && eraseBlanks(out, target, i)) return;
    putCell(out, target, i);
    if (target.doubleWidth && column % 2 == 0) putCell(out, target, i + 1);
}

// Brings the cursor to a cell of the picture: unchanged cells since the cursor
// (on its row, or from the next line's start) are written again when that is
// cheaper than moving over them.
void TerminalScreen::reachCell(std::string& out, const Target& target, int row, int column) {
    const int rowStart = row * kPictureColumns;
    const int y = top_ + row, x = left_ + column;
    const int gap = x - shown_.cursorColumn;
    const bool alongRow =
        shown_.cursorRow == y && shown_.cursorColumn >= left_ && gap > 0 && gap <= kRewriteLimit;
    const bool fromNextLine = left_ == 0 && shown_.cursorRow >= 0 && y == shown_.cursorRow + 1 && y < size_.rows &&
                              column > 0 && column <= kRewriteLimit;
    if (alongRow || fromNextLine) {
        // The move, worked out only where it is weighed against writing cells again.
        const std::string move = moveBytes(y, x);
        const int moveCost = static_cast<int>(move.size());
        if (alongRow && rewriteCost(target, rowStart, shown_.cursorColumn - left_, column) < moveCost) {
            for (int k = shown_.cursorColumn - left_; k < column; ++k) {
                putCell(out, target, static_cast<std::size_t>(rowStart + k));
            }
        } else if (fromNextLine && 2 + rewriteCost(target, rowStart, 0, column) < moveCost) {
            // The next line's start, and the unchanged cells before this one written again.
            out += "\x1b" "E";
            shown_.cursorRow = y;
            shown_.cursorColumn = 0;
            for (int k = 0; k < column; ++k) putCell(out, target, static_cast<std::size_t>(rowStart + k));
        } else {
            out += move;
            shown_.cursorRow = y;
            shown_.cursorColumn = x;
        }
    }
    moveTo(out, y, x);
}

// The bytes of writing cells from..to-1 of a row again as they are, when that
// needs no change of colours.
int TerminalScreen::rewriteCost(const Target& target, int rowStart, int from, int to) const {
    int bytes = 0;
    for (int c = from; c < to; ++c) {
        const TerminalCell cell = target.cells[static_cast<std::size_t>(rowStart + c)];
        const bool sameBackground = cell.background == shown_.colours.background;
        const bool sameColours = cell.ch == U' ' ? sameBackground
                                                 : sameBackground && cell.foreground == shown_.colours.foreground &&
                                                       cell.blink == shown_.colours.blink;
        if (!sameColours) return 1 << 20;
        bytes += glyphLength(cell.ch);
    }
    return bytes;
}

// A run of blanks in one background from the blank cell i, where the terminal
// erases in it: erased to the end of the line when the line ends with it, else
// as many characters. False, and nothing written, when the run is too short to pay.
bool TerminalScreen::eraseBlanks(std::string& out, const Target& target, std::size_t i) {
    const Page& want = target.cells;
    const int rowStart = static_cast<int>(i) / kPictureColumns * kPictureColumns;
    const int c = static_cast<int>(i) - rowStart;
    int end = c + 1;
    while (end < kPictureColumns && same(want[static_cast<std::size_t>(rowStart + end)], want[i])) ++end;
    const int count = end - c;
    const bool toLineEnd = end == kPictureColumns && left_ + c + count == size_.columns;
    if (!(toLineEnd && count > 3) && count <= 3 + numberLength(count) + 1) return false;
    if (want[i].background != shown_.colours.background) {
        setColours(out, shown_.colours.foreground, want[i].background, shown_.colours.blink == 1);
    }
    out += "\x1b[";
    if (toLineEnd) {
        out += 'K';
    } else {
        appendNumber(out, count);
        out += 'X';
    }
    std::copy_n(want.begin() + rowStart + c, count, shown_.cells.begin() + rowStart + c);
    return true;
}

// One cell of the picture, in its colours; a blank keeps whatever foreground is set.
void TerminalScreen::putCell(std::string& out, const Target& target, std::size_t i) {
    const TerminalCell cell = target.cells[i];
    if (cell.ch == U' ') {
        if (cell.background != shown_.colours.background) {
            setColours(out, shown_.colours.foreground, cell.background, shown_.colours.blink == 1);
        }
    } else {
        setColours(out, cell.foreground, cell.background, cell.blink != 0);
    }
    appendGlyph(out, cell.ch);
    shown_.cells[i] = cell;
    // Past the last column the terminal waits to wrap: where it stands is its own affair.
    if (++shown_.cursorColumn >= size_.columns) shown_.cursorRow = shown_.cursorColumn = -1;
}

void TerminalScreen::clearScreen(std::string& out, int background) {
    setColours(out, shown_.colours.foreground >= 0 ? shown_.colours.foreground : 7, background,
               shown_.colours.blink == 1);
    out += "\x1b[2J";
    shown_.cells.fill(blankIn(background));
    if (borderShows()) shown_.border = background;
}

// The lines move with the scroll region; the rows that come in are blank in
// the terminal's own colours, so they and their border are drawn again.
void TerminalScreen::shiftLines(std::string& out, const LineShift& shift) {
    out += "\x1b[";
    appendNumber(out, top_ + shift.top + 1);
    out += ';';
    appendNumber(out, top_ + shift.bottom + 1);
    out += 'r';
    shown_.cursorRow = shown_.cursorColumn = -1;  // setting the region homes the cursor
    moveTo(out, top_ + (shift.up ? shift.bottom : shift.top), 0);
    for (int i = 0; i < shift.lines; ++i) out += shift.up ? "\x1b" "D" : "\x1b" "M";
    out += "\x1b[r";
    shown_.cursorRow = shown_.cursorColumn = -1;
    moveLines(shown_.cells, shift);
    const int right = size_.columns - left_ - kPictureColumns;
    const int firstNew = shift.up ? shift.bottom - shift.lines + 1 : shift.top;
    for (int r = firstNew; r < firstNew + shift.lines; ++r) {
        if (shown_.border < 0 || (left_ == 0 && right == 0)) continue;
        setColours(out, shown_.colours.foreground, shown_.border, shown_.colours.blink == 1);
        if (left_ > 0) {
            moveTo(out, top_ + r, 0);
            putSpaces(out, left_);
            shown_.cursorColumn = left_;
        }
        if (right > 0) {
            moveTo(out, top_ + r, left_ + kPictureColumns);
            putSpaces(out, right);
            shown_.cursorRow = shown_.cursorColumn = -1;
        }
    }
}

// The cursor where the display has it, on a text screen that shows it; else hidden.
void TerminalScreen::placeCursor(std::string& out, const Display& display) {
    if (display.mode() == ScreenMode::Graphics || !display.cursorVisible()) {
        showCursor(out, false);
        return;
    }
    const int width = display.mode() == ScreenMode::Text40 ? 2 : 1;
    const int row = std::clamp(display.cursorRow(), 1, kPictureRows) - 1;
    const int column = std::clamp(display.cursorColumn(), 1, display.columns()) - 1;
    if (top_ + row < 0 || top_ + row >= size_.rows) {
        showCursor(out, false);
        return;
    }
    moveTo(out, top_ + row, left_ + column * width);
    showCursor(out, true);
}

void TerminalScreen::showCursor(std::string& out, bool shown) {
    if (cursorShown_ == static_cast<int>(shown)) return;
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = shown ? 1 : 0;
}

TerminalScreen::TerminalScreen(ColourDepth depth) : depth_(depth) {}
TerminalScreen::~TerminalScreen() = default;
TerminalScreen::TerminalScreen(TerminalScreen&&) noexcept = default;

void TerminalScreen::setGraphicsOutput(GraphicsOutput output, PixelSize cell) {
    graphicsOutput_ = output;
    cellPixels_ = cell;
    imageCurrent_ = false;
    imageConverter_.reset();
    if (output != GraphicsOutput::Blocks) imageConverter_ = std::make_unique<ImageConverter>(output, cell);
}

void TerminalScreen::setCellPixels(PixelSize cell) {
    if (cell == cellPixels_) return;
    cellPixels_ = cell;
    if (imageConverter_) imageConverter_->setCellPixels(cell);
    imageCurrent_ = false;
}

void TerminalScreen::setPictureSymbols(PictureSymbols symbols) {
    if (symbols == symbols_) return;
    symbols_ = symbols;
    pictureCurrent_ = false;
}

// The cells under the image, cleared in the screen's background, so nothing of
// the screen before shows where the image leaves a gap.
void TerminalScreen::clearImageCells(std::string& out, int background) {
    setColours(out, shown_.colours.foreground, background, shown_.colours.blink == 1);
    for (int row = 0; row < imageRows(); ++row) {
        moveTo(out, top_ + row, left_);
        if (backColourErase_) {
            out += "\x1b[";
            appendNumber(out, kPictureColumns);
            out += 'X';
        } else {
            putSpaces(out, kPictureColumns);
            shown_.cursorColumn += kPictureColumns;
            if (shown_.cursorColumn >= size_.columns) shown_.cursorRow = shown_.cursorColumn = -1;
        }
    }
}

// The graphics screen as one image over the picture's cells, sent only when its
// pixels changed, over cells cleared first.
void TerminalScreen::drawImage(std::string& out, const GraphicsScreen& screen) {
    if (imageCurrent_ && screen.changeCount() == imageChanges_) return;
    RgbImage picture = renderGraphics(screen);
    imageChanges_ = screen.changeCount();
    if (imageCurrent_ && picture.rgb == imagePixels_) return;
    // Kitty's new picture replaces the one over the cells, which stay cleared under it.
    const bool replacing = imageCurrent_ && graphicsOutput_ == GraphicsOutput::Kitty;
    if (!replacing) clearImageCells(out, colourNumber(screen, 0));
    moveTo(out, top_, left_);
    out += imageConverter_->convert(picture, imageRows());
    // Where a sixel image leaves the cursor differs from terminal to terminal.
    if (graphicsOutput_ == GraphicsOutput::Sixel) shown_.cursorRow = shown_.cursorColumn = -1;
    imagePixels_ = std::move(picture.rgb);
    imageShown_ = imageCurrent_ = true;
}

// Takes the image off the screen: kitty's lies over the cells and is deleted; a
// sixel image is in the cells and goes as they are cleared.
void TerminalScreen::removeImage(std::string& out) {
    if (!imageShown_) return;
    out += graphicsOutput_ == GraphicsOutput::Kitty ? kKittyDelete : std::string_view("\x1b[2J");
    imageShown_ = imageCurrent_ = false;
}

void TerminalScreen::drawRequest(std::string& out, TerminalSize size) {
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const std::string lines[] = {
        "Please make this terminal at least 80x24",
        "(it is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " now).",
    };
    for (int i = 0; i < 2 && i < size.rows; ++i) {
        out += "\x1b[" + std::to_string(i + 1) + ";1H";
        out += lines[i].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
    }
    showingRequest_ = true;
    valid_ = false;
    size_ = size;
    shown_.colours = {};
    shown_.cursorRow = shown_.cursorColumn = -1;
    cursorShown_ = 0;
    shown_.border = -1;
}

// The border in `colour`, drawn where the terminal shows it and the colour changed.
void TerminalScreen::updateBorder(std::string& out, int colour) {
    if (colour == shown_.border) return;
    if (borderShows()) drawBorder(out, colour);
    shown_.border = colour;
}

int TerminalScreen::imageRows() const { return std::min<int>(kPictureRows, size_.rows); }

bool TerminalScreen::borderShows() const {
    return size_.columns > kPictureColumns || size_.rows > kPictureRows;
}

// Fills everything around the picture with the border colour.
void TerminalScreen::drawBorder(std::string& out, int colour) {
    setColours(out, shown_.colours.foreground, colour, shown_.colours.blink > 0);
    const int right = size_.columns - left_ - kPictureColumns;
    for (int y = 0; y < size_.rows; ++y) {
        if (y < top_ || y >= top_ + kPictureRows) {
            moveTo(out, y, 0);
            putSpaces(out, size_.columns);
            shown_.cursorRow = shown_.cursorColumn = -1;
            continue;
        }
        if (left_ > 0) {
            moveTo(out, y, 0);
            putSpaces(out, left_);
            shown_.cursorColumn = left_;
        }
        if (right > 0) {
            moveTo(out, y, left_ + kPictureColumns);
            putSpaces(out, right);
            shown_.cursorRow = shown_.cursorColumn = -1;
        }
    }
}

// The shortest way from the cursor to (row, column): a full position (the column
// left out when it is the first), or where the cursor is known a move of the row
// (to it, CSI n d, or up or down) and of the column (carriage return, to it,
// CSI n G, or forward or back from where the cursor is). Short strings: no allocation.
std::string TerminalScreen::moveBytes(int row, int column) const {
    std::string best = "\x1b[";
    if (row > 0 || column > 0) appendNumber(best, row + 1);
    if (column > 0) {
        best += ';';
        appendNumber(best, column + 1);
    }
    best += 'H';
    if (shown_.cursorRow < 0 || shown_.cursorColumn < 0) return best;
    auto relative = [](std::string& s, int by, char up, char down) {
        s += "\x1b[";
        if (std::abs(by) > 1) appendNumber(s, std::abs(by));
        s += by < 0 ? up : down;
    };
    std::string rowPart;
    if (row != shown_.cursorRow) {
        std::string absolute = "\x1b[";
        appendNumber(absolute, row + 1);
        absolute += 'd';
        relative(rowPart, row - shown_.cursorRow, 'A', 'B');
        if (absolute.size() < rowPart.size()) rowPart = std::move(absolute);
    }
    std::string columnPart;
    if (column != shown_.cursorColumn) {
        std::string returned = "\r";
        if (column > 0) relative(returned, column, 'D', 'C');
        std::string absolute = "\x1b[";
        appendNumber(absolute, column + 1);
        absolute += 'G';
        relative(columnPart, column - shown_.cursorColumn, 'D', 'C');
        if (returned.size() < columnPart.size()) columnPart = std::move(returned);
        if (absolute.size() < columnPart.size()) columnPart = std::move(absolute);
    }
    if (rowPart.size() + columnPart.size() < best.size()) best = rowPart + columnPart;
    // The next line's start (ESC E; never from the last row, where it would scroll), and on from there.
    if (row == shown_.cursorRow + 1 && row < size_.rows) {
        std::string next = "\x1b" "E";
        if (column > 0) relative(next, column, 'D', 'C');
        if (next.size() < best.size()) best = std::move(next);
    }
    return best;
}

void TerminalScreen::moveTo(std::string& out, int row, int column) {
    if (row == shown_.cursorRow && column == shown_.cursorColumn) return;
    out += moveBytes(row, column);
    shown_.cursorRow = row;
    shown_.cursorColumn = column;
}

// Sends the colours that differ from the terminal's; a foreground of -1 leaves the foreground as it is.
void TerminalScreen::setColours(std::string& out, int foreground, int background, bool blink) {
    // In sixteen colours without bright backgrounds, a bright one shows as its dark half.
    if (!brightBackgrounds_ && depth_ == ColourDepth::Ansi16 && background >= 8) background &= 7;
    const bool newForeground = foreground >= 0 && foreground != shown_.colours.foreground;
    const bool newBackground = background != shown_.colours.background;
    const bool newBlink = static_cast<int>(blink) != shown_.colours.blink;
    if (!newForeground && !newBackground && !newBlink) return;
    out += "\x1b[";
    bool first = true;
    auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (newForeground) separate(), appendForeground(out, depth_, foreground);
    if (newBackground) separate(), appendBackground(out, depth_, background);
    if (newBlink) separate(), out += blink ? "5" : "25";
    out += 'm';
    shown_.colours = {foreground >= 0 ? foreground : shown_.colours.foreground, background, blink ? 1 : 0};
}

void TerminalScreen::putSpaces(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

}  // namespace sc
