// The terminal picture of the Display: the bytes of a changed cell, only changed
// cells in later frames, code page 437 glyphs in place of control codes, the CGA
// colours, 40-column cells two columns wide, the centred picture in its border.
// Graphics screens as one image where the terminal shows images. A small
// terminal model applies the frames and refuses any byte or sequence the
// renderer has no business sending.
#include <gtest/gtest.h>

#include "platform/graphics_screen.hpp"

#include <random>
#include <string>
#include <vector>

#include "frontends/pixels/overlay_image.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "frontends/terminal/terminal_screen.hpp"
#include "platform/cp437.hpp"
#include "terminal_image_decoders.hpp"

namespace sc {
namespace {

// What a terminal shows after the frames: characters, colours (ANSI numbers 0-15,
// or 0x1000000 | RGB for 24-bit colour; -1 the terminal's default), cursor, bells.
class VirtualTerminal {
public:
    struct Cell {
        char32_t ch = U' ';
        int foreground = -1;
        int background = -1;
        bool blink = false;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    VirtualTerminal(int columns, int rows, char32_t fill = U' ')
        : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows), Cell{fill}) {}

    void apply(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B) {
                i = sequence(bytes, i);
            } else if (b == 0x07) {
                ++bells;
                ++i;
            } else if (b == '\r') {
                column = 0;
                pendingWrap_ = false;
                ++i;
            } else if (b < 0x20 || b == 0x7F) {
                ADD_FAILURE() << "control byte " << int(b) << " sent at offset " << i;
                ++i;
            } else {
                i = character(bytes, i);
            }
        }
    }

    const Cell& at(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    std::u32string text(int row, int column, int count) const {
        std::u32string out;
        for (int c = column; c < column + count; ++c) out += at(row, c).ch;
        return out;
    }
    bool operator==(const VirtualTerminal& o) const { return differences(o).empty(); }
    // The first cell that differs and the cursor, in words; empty when the two show the same.
    std::string differences(const VirtualTerminal& o) const {
        std::string out;
        for (std::size_t i = 0; i < cells_.size() && out.empty(); ++i) {
            const Cell &a = cells_[i], &b = o.cells_[i];
            // A blank shows only its background.
            if (a == b || (a.ch == U' ' && b.ch == U' ' && a.background == b.background)) continue;
            out = "cell " + std::to_string(i / columns_) + "," + std::to_string(i % columns_) + ": U+" +
                  std::to_string(a.ch) + " " + std::to_string(a.foreground) + "/" + std::to_string(a.background) +
                  (a.blink ? " blink" : "") + " against U+" + std::to_string(b.ch) + " " +
                  std::to_string(b.foreground) + "/" + std::to_string(b.background) + (b.blink ? " blink" : "");
        }
        if (cursorVisible != o.cursorVisible) out += " cursor shown " + std::to_string(cursorVisible);
        if (cursorVisible && o.cursorVisible && (row != o.row || column != o.column)) {
            out += " cursor at " + std::to_string(row) + "," + std::to_string(column) + " against " +
                   std::to_string(o.row) + "," + std::to_string(o.column);
        }
        return out;
    }
    friend void PrintTo(const VirtualTerminal& t, std::ostream* os) {
        *os << "a terminal with its cursor at " << t.row << "," << t.column << (t.cursorVisible ? " shown" : " hidden");
    }

    int row = 0;
    int column = 0;
    bool cursorVisible = true;
    int bells = 0;

    // The images sent: kitty transmissions (their commands) and sixel images, each
    // with the cell the cursor was at. A kitty image shows until it is deleted; a
    // sixel image is in the cells it covers (they show '\uFFFD' here) until they are cleared.
    struct Image {
        int row = 0, column = 0;
        std::vector<test::KittyCommand> kitty;
        std::string sixel;
    };
    std::vector<Image> images;
    bool kittyShown = false;
    int kittyDeletes = 0;
    // Whether erased cells take the current background (GNU screen's default: no).
    bool backColourErase = true;
    // The size of a cell in pixels, for the cells a sixel image covers.
    int cellWidth = 10, cellHeight = 20;

private:
    std::size_t sequence(std::string_view s, std::size_t i) {
        if (i + 1 < s.size() && (s[i + 1] == '_' || s[i + 1] == 'P')) return image(s, i);
        if (i + 1 < s.size() && s[i + 1] == 'E') {
            // Next line: the first column of the row below; never from the last row, which would scroll.
            EXPECT_LT(row, rows_ - 1) << "a next line from the last row scrolls the screen";
            row = std::min(row + 1, rows_ - 1);
            column = 0;
            pendingWrap_ = false;
            return i + 2;
        }
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            ADD_FAILURE() << "an Esc that starts no CSI sequence at offset " << i;
            return i + 1;
        }
        std::size_t j = i + 2;
        const bool privateMode = j < s.size() && s[j] == '?';
        if (privateMode) ++j;
        std::vector<int> params{0};
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
            if (s[j] == ';') params.push_back(0);
            else params.back() = params.back() * 10 + (s[j] - '0');
        }
        if (j >= s.size()) {
            ADD_FAILURE() << "an unfinished sequence at offset " << i;
            return j;
        }
        const char final = s[j];
        const auto p = [&](std::size_t k, int dflt) { return k < params.size() && params[k] ? params[k] : dflt; };
        if (privateMode) {
            EXPECT_TRUE((final == 'h' || final == 'l') && (params[0] == 25 || params[0] == 1049 || params[0] == 8452))
                << "CSI ?" << final;
            if (params[0] == 25) cursorVisible = final == 'h';
        } else if (final == 'H') {
            row = std::min(p(0, 1), rows_) - 1;
            column = std::min(p(1, 1), columns_) - 1;
            pendingWrap_ = false;
        } else if (final == 'C' || final == 'D' || final == 'G') {
            column = final == 'G' ? p(0, 1) - 1 : column + (final == 'C' ? p(0, 1) : -p(0, 1));
            column = std::clamp(column, 0, columns_ - 1);
            pendingWrap_ = false;
        } else if (final == 'A' || final == 'B' || final == 'd') {
            row = final == 'd' ? p(0, 1) - 1 : row + (final == 'B' ? p(0, 1) : -p(0, 1));
            row = std::clamp(row, 0, rows_ - 1);
            pendingWrap_ = false;
        } else if (final == 'K' && params[0] == 0) {
            for (int c = column; c < columns_; ++c) {
                cells_[static_cast<std::size_t>(row * columns_ + c)] =
                    Cell{U' ', -1, backColourErase ? background_ : -1, false};
            }
        } else if (final == 'X') {
            // Erase characters: from the cursor on, in the background as the terminal erases.
            for (int c = column; c < std::min(columns_, column + p(0, 1)); ++c) {
                cells_[static_cast<std::size_t>(row * columns_ + c)] =
                    Cell{U' ', -1, backColourErase ? background_ : -1, false};
            }
        } else if (final == 'J' && params[0] == 2) {
            for (auto& c : cells_) c = Cell{U' ', -1, backColourErase ? background_ : -1, false};
        } else if (final == 'm') {
            graphicRendition(params);
        } else {
            ADD_FAILURE() << "unexpected sequence ending in '" << final << "'";
        }
        return j + 1;
    }

    // ESC _ G ... ESC \ (kitty graphics) or ESC P ... q ... ESC \ (sixel).
    std::size_t image(std::string_view s, std::size_t i) {
        const std::size_t end = s.find("\x1b\\", i + 2);
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "an image without its string terminator at offset " << i;
            return s.size();
        }
        const std::string_view whole = s.substr(i, end + 2 - i);
        for (char c : whole.substr(2, whole.size() - 4)) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                ADD_FAILURE() << "a control byte inside an image";
                break;
            }
        }
        if (s[i + 1] == 'P') {
            const test::SixelImage decoded = test::decodeSixel(whole);
            images.push_back({row, column, {}, std::string(whole)});
            for (int r = row; r < std::min(rows_, row + (decoded.height + cellHeight - 1) / cellHeight); ++r) {
                for (int c = column; c < std::min(columns_, column + decoded.width / cellWidth); ++c) {
                    cells_[static_cast<std::size_t>(r * columns_ + c)] = Cell{U'\uFFFD'};
                }
            }
            // Terminals leave the cursor after a sixel image where they please: nothing may rely on it.
            row = rows_ - 1;
            column = 0;
            return end + 2;
        }
        const auto commands = test::kittyCommands(whole);
        EXPECT_EQ(commands.size(), 1u) << "an application command that is no kitty graphics";
        if (commands.size() != 1) return end + 2;
        const test::KittyCommand& command = commands[0];
        const auto key = [&](const char* k) { return command.keys.count(k) ? command.keys.at(k) : std::string(); };
        if (key("a") == "d") {
            ++kittyDeletes;
            kittyShown = false;
            return end + 2;
        }
        const bool open = !images.empty() && !images.back().kitty.empty() &&
                          images.back().kitty.back().keys.count("m") && images.back().kitty.back().keys.at("m") == "1";
        if (key("a") == "T") {
            EXPECT_FALSE(open) << "a transmission begun inside another";
            images.push_back({row, column, {command}, {}});
        } else {
            EXPECT_EQ(key("a"), "") << "a kitty action the renderer does not use";
            EXPECT_TRUE(open) << "a chunk of no transmission";
            if (open) images.back().kitty.push_back(command);
        }
        if (key("m") != "1") kittyShown = true;
        return end + 2;
    }

    void graphicRendition(const std::vector<int>& params) {
        for (std::size_t k = 0; k < params.size(); ++k) {
            const int v = params[k];
            if (v == 0) foreground_ = background_ = -1, blink_ = false;
            else if (v >= 30 && v <= 37) foreground_ = v - 30;
            else if (v >= 90 && v <= 97) foreground_ = v - 90 + 8;
            else if (v >= 40 && v <= 47) background_ = v - 40;
            else if (v >= 100 && v <= 107) background_ = v - 100 + 8;
            else if (v == 5) blink_ = true;
            else if (v == 25) blink_ = false;
            else if ((v == 38 || v == 48) && k + 4 < params.size() && params[k + 1] == 2) {
                const int rgb = 0x1000000 | (params[k + 2] << 16) | (params[k + 3] << 8) | params[k + 4];
                (v == 38 ? foreground_ : background_) = rgb;
                k += 4;
            } else {
                ADD_FAILURE() << "unexpected SGR " << v;
            }
        }
    }

    std::size_t character(std::string_view s, std::size_t i) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const auto decoded = cp437::fromUtf8(s.substr(i, length));
        // Decoded by hand as well, to name the code point when it is no glyph.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        EXPECT_FALSE(c >= 0x80 && c < 0xA0) << "a C1 control as a character";
        // The pictures' block symbols: the quadrants and the sextants besides the code page's glyphs.
        const bool symbol = (c >= 0x2596 && c <= 0x259F) || (c >= 0x1FB00 && c <= 0x1FB3B);
        EXPECT_TRUE(decoded.has_value() || symbol)
            << "a code point with no code page 437 glyph: " << std::hex << static_cast<std::uint32_t>(c);
        if (pendingWrap_) {
            ADD_FAILURE() << "a character past the last column: the terminal would wrap";
            pendingWrap_ = false;
        }
        cells_[static_cast<std::size_t>(row * columns_ + column)] = Cell{c, foreground_, background_, blink_};
        if (column == columns_ - 1) pendingWrap_ = true;
        else ++column;
        return i + length;
    }

    int columns_, rows_;
    std::vector<Cell> cells_;
    int foreground_ = -1, background_ = -1;
    bool blink_ = false;
    bool pendingWrap_ = false;
};

// A terminal picture that has had its first frame; the display's cursor is hidden
// unless a test shows it.
struct Rendered {
    explicit Rendered(TerminalSize size = {}, ColourDepth depth = ColourDepth::Ansi16, int columns = 80)
        : size(size), screen(depth), terminal(size.columns, size.rows) {
        display.setTextMode(columns);
        display.setCursorVisible(false);
        frame();
    }
    std::string frame(bool beep = false) {
        const std::string bytes = screen.frame(display, size, beep);
        terminal.apply(bytes);
        return bytes;
    }
    TerminalSize size;
    Display display;
    TerminalScreen screen;
    VirtualTerminal terminal;
};

// The picture of the display as one full frame on a fresh terminal shows it.
VirtualTerminal freshPicture(const Display& display, TerminalSize size, ColourDepth depth = ColourDepth::Ansi16) {
    TerminalScreen screen(depth);
    VirtualTerminal terminal(size.columns, size.rows, U'#');
    terminal.apply(screen.frame(display, size, false));
    return terminal;
}

TEST(TerminalScreen, AChangedCellIsSentAsItsPositionColoursAndGlyphAndNothingElse) {
    for (const auto depth : {ColourDepth::Ansi16, ColourDepth::TrueColour}) {
        Rendered r({}, depth);
        r.display.putCell(3, 5, {0xDB, 0x1E});  // a full block, yellow on blue
        const std::string colours =
            depth == ColourDepth::Ansi16 ? "\x1b[93;44m" : "\x1b[38;2;255;255;85;48;2;0;0;170m";
        EXPECT_EQ(r.frame(), "\x1b[3;5H" + colours + "\u2588");
        EXPECT_EQ(r.frame(), "") << "nothing changed, nothing sent";

        // Two cells further on in the same row: short moves forward from where the
        // last frame left the terminal's cursor, no new colours.
        r.display.putCell(3, 7, {'A', 0x1E});
        r.display.putCell(3, 12, {'B', 0x1E});
        EXPECT_EQ(r.frame(), "\x1b[CA\x1b[4CB");
    }
}

// From where the last frame left the cursor (row 3, after column 10), the
// shortest move to the next cell: a carriage return, the next line, a move
// along the row or the column, or the full position.
TEST(TerminalScreen, TheCursorTakesTheShortestMove) {
    const struct {
        int row, column;
        const char* move;
    } cases[] = {
        {3, 1, "\r"},               // the same row's first column
        {3, 3, "\x1b[8D"},          // back along the row
        {3, 25, "\x1b[14C"},        // on along it
        {4, 1, "\x1b" "E"},         // the next line's start
        {4, 11, "\x1b[B"},          // straight down
        {12, 11, "\x1b[9B"},        // down in the same column
        {12, 40, "\x1b[12;40H"},    // anywhere else: the full position
        {1, 1, "\x1b[H"},
    };
    for (const auto& c : cases) {
        Rendered r;
        r.display.putCell(3, 10, {'A', 0x07});
        r.frame();
        r.display.putCell(c.row, c.column, {'B', 0x07});
        EXPECT_EQ(r.frame(), std::string(c.move) + "B") << c.row << "," << c.column;
    }
}

// A run of changed blanks in one background is erased where the terminal erases
// in the background (to the end of the line where the line ends with it), else
// written as blanks.
TEST(TerminalScreen, RunsOfBlanksAreErasedWhereTheTerminalErasesInTheBackground) {
    for (const bool erases : {true, false}) {
        SCOPED_TRACE(erases ? "back-colour erase" : "none");
        Rendered r;
        r.screen.setBackColourErase(erases);
        r.terminal.backColourErase = erases;
        r.display.setColours(7, 1);
        r.display.locate(5, 11);
        r.display.print(std::string(20, ' '));
        r.display.locate(6, 61);
        r.display.print(std::string(20, ' '));
        const std::string bytes = r.frame();
        EXPECT_EQ(bytes, erases ? "\x1b[5;11H\x1b[44m\x1b[20X\x1b[6;61H\x1b[K"
                                : "\x1b[5;11H\x1b[44m" + std::string(20, ' ') + "\x1b[6;61H" + std::string(20, ' '));
        EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
    }
}

TEST(TerminalScreen, AttributesGiveTheCgaColoursInTheTerminalsOrder) {
    struct Case {
        std::uint8_t attr;
        ColourDepth depth;
        const char* sgr;  // after a frame that left light grey on black
    };
    const Case cases[] = {
        {0x01, ColourDepth::Ansi16, "\x1b[34m"},         // CGA 1 blue is ANSI 4
        {0x04, ColourDepth::Ansi16, "\x1b[31m"},         // CGA 4 red is ANSI 1
        {0x06, ColourDepth::Ansi16, "\x1b[33m"},         // brown is ANSI yellow
        {0x03, ColourDepth::Ansi16, "\x1b[36m"},         // cyan stays cyan
        {0x08, ColourDepth::Ansi16, "\x1b[90m"},         // dark grey: bright black
        {0x09, ColourDepth::Ansi16, "\x1b[94m"},         // light blue
        {0x0C, ColourDepth::Ansi16, "\x1b[91m"},         // light red
        {0x0F, ColourDepth::Ansi16, "\x1b[97m"},         // white
        {0x17, ColourDepth::Ansi16, "\x1b[44m"},         // blue background
        {0x67, ColourDepth::Ansi16, "\x1b[43m"},         // brown background
        {0x87, ColourDepth::Ansi16, "\x1b[5m"},          // bit 7 blinks
        {0xF0, ColourDepth::Ansi16, "\x1b[30;47;5m"},    // the background has three bits: 7, blinking
        {0x07, ColourDepth::Ansi16, ""},                 // as before: no colours sent
        {0x06, ColourDepth::TrueColour, "\x1b[38;2;170;85;0m"},
        {0x5D, ColourDepth::TrueColour, "\x1b[38;2;255;85;255;48;2;170;0;170m"},
    };
    for (const auto& c : cases) {
        Rendered r({}, c.depth);
        r.display.putCell(1, 1, {'X', c.attr});
        EXPECT_EQ(r.frame(), std::string("\x1b[H") + c.sgr + "X") << "attribute " << int(c.attr);
    }
}

TEST(TerminalScreen, ControlBytesInCourseTextShowAsTheirGlyphsNeverAsControls) {
    Rendered r;
    // A text record holding an ANSI colour sequence, BEL, CR, LF, the 8-bit CSI, NUL,
    // 255, DEL, backspace and tab.
    r.display.locate(2, 1);
    r.display.print(std::string("\x1b[31m\x07\r\n\x9b\x00\xff\x7f\x08\x09", 14));
    const std::string bytes = r.frame();
    const std::string glyphs = "\u2190[31m\u2022\u266a\u25d9\u00a2  \u2302\u25d8\u25cb";
    EXPECT_EQ(bytes, "\x1b[2H" + glyphs) << "a position in the first column leaves the column out";
    EXPECT_EQ(r.terminal.text(1, 0, 14), U"\u2190[31m\u2022\u266a\u25d9\u00a2  \u2302\u25d8\u25cb");
    EXPECT_EQ(r.terminal.bells, 0);

    // Every byte of the code page on screen at once: the model takes only glyphs.
    Display all;
    for (int b = 0; b < 256; ++b) all.putCell(1 + b / 80, 1 + b % 80, {static_cast<std::uint8_t>(b), 0x07});
    const VirtualTerminal t = freshPicture(all, {80, 25});
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(static_cast<std::uint32_t>(t.at(b / 80, b % 80).ch),
                  static_cast<std::uint32_t>(cp437::toUnicode(static_cast<std::uint8_t>(b))))
            << "byte " << b;
    }
}

TEST(TerminalScreen, FortyColumnCellsTakeTwoTerminalColumns) {
    Rendered r({}, ColourDepth::Ansi16, 40);
    r.display.putCell(2, 3, {'B', 0x07});
    r.display.putCell(2, 4, {'C', 0x07});
    EXPECT_EQ(r.frame(), "\x1b[2;5HB C ");
    r.display.putCell(25, 40, {'Z', 0x1F});
    r.frame();
    EXPECT_EQ(r.terminal.text(24, 78, 2), U"Z ");
    EXPECT_EQ(r.terminal.at(24, 79).background, 4) << "the blank after the glyph has the cell's colours";
    EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
}

// Lines, boxes, shadows and shaded backdrops run on into a cell's second half, so
// they stay whole on a 40-column screen; other characters are followed by a blank.
TEST(TerminalScreen, FortyColumnLinesBlocksAndShadesFillBothHalves) {
    Rendered r({}, ColourDepth::Ansi16, 40);
    const struct {
        std::uint8_t ch;
        std::u32string shown;
    } table[] = {
        {0xCD, U"══"}, {0xC4, U"──"}, {0xC9, U"╔═"}, {0xBB, U"╗ "}, {0xDA, U"┌─"}, {0xBF, U"┐ "},
        {0xCB, U"╦═"}, {0xC3, U"├─"}, {0xB4, U"┤ "}, {0xBA, U"║ "}, {0xD5, U"╒═"}, {0xD6, U"╓─"},
        {0xDB, U"██"}, {0xB1, U"▒▒"}, {0xDF, U"▀▀"}, {0xDD, U"█ "}, {0xDE, U" █"}, {'A', U"A "},
    };
    int column = 1;
    for (const auto& c : table) r.display.putCell(5, column++, {c.ch, 0x1E});
    r.frame();
    column = 0;
    for (const auto& c : table) {
        EXPECT_EQ(r.terminal.text(4, 2 * column, 2), c.shown) << "byte " << int(c.ch);
        EXPECT_EQ(r.terminal.at(4, 2 * column + 1).background, 4) << "byte " << int(c.ch);
        if (c.shown[1] != U' ') {
            EXPECT_EQ(r.terminal.at(4, 2 * column + 1).foreground, 11) << "byte " << int(c.ch);
        }
        ++column;
    }
    EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
}

TEST(TerminalScreen, TheScreenIsCentredWithTheBorderColourAllAround) {
    Display d;
    d.setBorder(1);
    d.setColours(14, 4);
    d.clear();
    d.print("HELLO");
    d.locate(25, 80);
    const VirtualTerminal t = freshPicture(d, {100, 30});
    // 100x30 leaves ten columns each side, two rows above and three below.
    EXPECT_EQ(t.text(2, 10, 5), U"HELLO");
    EXPECT_EQ(t.at(2, 10).foreground, 11) << "yellow is bright yellow";
    EXPECT_EQ(t.at(2, 10).background, 1) << "red on the ANSI palette";
    EXPECT_EQ(t.at(26, 89).background, 1) << "the picture's last cell";
    for (const auto& [row, column] : {std::pair{0, 0}, {1, 50}, {2, 9}, {2, 90}, {26, 0}, {27, 10}, {29, 99}}) {
        EXPECT_EQ(t.at(row, column).ch, U' ') << row << "," << column;
        EXPECT_EQ(t.at(row, column).background, 4) << "the border is blue at " << row << "," << column;
    }
    EXPECT_TRUE(t.cursorVisible);
    EXPECT_EQ(t.row, 26);
    EXPECT_EQ(t.column, 89);
}

TEST(TerminalScreen, FramesOfChangesLeaveWhatAFullRedrawShows) {
    std::mt19937 random(437);
    for (const int columns : {80, 40}) {
        for (const auto depth : {ColourDepth::Ansi16, ColourDepth::TrueColour}) {
            Rendered r({90, 27}, depth, columns);
            for (int frame = 0; frame < 40; ++frame) {
                for (int n = static_cast<int>(random() % 30); n > 0; --n) {
                    r.display.putCell(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % columns),
                                      {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())});
                }
                if (frame % 7 == 3) r.display.setBorder(static_cast<int>(random() % 16));
                r.display.setCursorVisible(frame % 3 != 0);
                r.display.locate(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % columns));
                r.frame();
                ASSERT_EQ(r.terminal.differences(freshPicture(r.display, r.size, depth)), "")
                    << columns << " columns, frame " << frame;
            }
        }
    }
}

// Without back-colour erase a clear leaves the terminal's default background: a
// page of one colour is sent as blanks in it, whichever way is shorter otherwise.
TEST(TerminalScreen, WithoutBackColourEraseNothingIsErasedInAColour) {
    Rendered r({90, 27});
    r.screen.setBackColourErase(false);
    r.terminal.backColourErase = false;
    for (const int background : {1, 4, 1}) {
        r.display.setColours(15, background);
        r.display.clear();
        r.display.print("A PAGE OF ONE COLOUR");
        const std::string bytes = r.frame();
        EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
        ASSERT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "") << "background " << background;
    }
}

TEST(TerminalScreen, AfterAResizeEverythingIsDrawnAgainForTheNewSize) {
    Rendered r({100, 30});
    r.display.print("TEXT");
    r.frame();
    r.size = {120, 40};
    r.terminal = VirtualTerminal(120, 40, U'#');  // what the resized terminal holds is anybody's guess
    r.frame();
    EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
    EXPECT_EQ(r.terminal.text(7, 20, 4), U"TEXT");
}

TEST(TerminalScreen, ATerminalTooSmallShowsARequestUntilItIsLargeEnough) {
    Rendered r({100, 30});
    r.display.print("TEXT");
    r.size = {79, 25};
    r.terminal = VirtualTerminal(79, 25, U'#');
    r.frame();
    const std::u32string request = r.terminal.text(0, 0, 40);
    EXPECT_EQ(request, U"Please make this terminal at least 80x24");
    EXPECT_EQ(r.terminal.text(1, 0, 18), U"(it is 79x25 now).");
    EXPECT_FALSE(r.terminal.cursorVisible);
    EXPECT_EQ(r.frame(), "") << "the request is not sent again";
    r.size = {80, 23};
    r.terminal = VirtualTerminal(80, 23, U'#');
    r.frame();
    EXPECT_EQ(r.terminal.text(1, 0, 18), U"(it is 80x23 now).");
    r.size = {80, 25};
    r.terminal = VirtualTerminal(80, 25, U'#');
    r.frame();
    EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
}

// A terminal of 24 rows shows rows 2-25 of the screen while row 25 holds
// anything (a prompt, a key hint) or the cursor, and rows 1-24 otherwise or while
// the cursor is on row 1.
TEST(TerminalScreen, TwentyFourRowsShowTheRowTheCursorOrAPromptIsOn) {
    Rendered r({80, 24});
    for (int row = 1; row <= 25; ++row) {
        r.display.locate(row, 1);
        r.display.print("ROW " + std::to_string(row));
    }
    for (int column = 1; column <= 80; ++column) r.display.putCell(25, column, {' ', 0x07});
    r.display.locate(10, 7);
    r.display.setCursorVisible(true);
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 0) << "row 25 blank";
    EXPECT_EQ(r.terminal.text(0, 0, 5), U"ROW 1");
    EXPECT_EQ(r.terminal.text(23, 0, 6), U"ROW 24");
    EXPECT_TRUE(r.terminal.cursorVisible);
    EXPECT_EQ(r.terminal.row, 9);

    r.display.locate(25, 40);
    r.display.print("Press the SPACE BAR to continue.");
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 1) << "the cursor's row in sight";
    EXPECT_EQ(r.terminal.text(0, 0, 5), U"ROW 2");
    EXPECT_EQ(r.terminal.text(23, 39, 9), U"Press the");
    EXPECT_EQ(r.terminal.row, 23);

    // A key hint on row 25 stays in sight with the cursor in a field above, not with it on row 1.
    r.display.locate(12, 30);
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 1);
    EXPECT_EQ(r.terminal.row, 10);
    r.display.locate(1, 30);
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 0);
    EXPECT_EQ(r.terminal.row, 0);
    // Without a cursor: the prompt on row 25 keeps it in sight; once it is gone, row 1 comes back.
    r.display.setCursorVisible(false);
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 1);
    for (int column = 1; column <= 80; ++column) r.display.putCell(25, column, {' ', 0x07});
    r.frame();
    EXPECT_EQ(r.screen.viewTop(), 0);
    EXPECT_EQ(r.terminal.text(0, 0, 5), U"ROW 1");
    for (int column = 0; column < 80; ++column) EXPECT_NE(r.terminal.at(23, column).ch, U'\uFFFD');
    EXPECT_EQ(r.terminal.text(23, 0, 6), U"ROW 24");
}

TEST(TerminalScreen, ABeepIsOneBell) {
    Rendered r;
    EXPECT_EQ(r.frame(true), "\a");
    r.display.putCell(1, 1, {'X', 0x07});
    r.frame(true);
    EXPECT_EQ(r.terminal.bells, 2);
}

// The graphics screen: its text as characters two columns wide, a picture in
// block symbols in the palette's colours, an area of one colour
// as blanks in it, no cursor.
struct GraphicsPicture : Rendered {
    explicit GraphicsPicture(PictureSymbols symbols, int background = 1, bool bright = true) {
        screen.setPictureSymbols(symbols);
        screen.setBrightBackgrounds(bright);
        display.print("TEXT");
        display.setCursorVisible(true);
        frame();
        display.setGraphicsMode();
        GraphicsScreen& g = display.graphics();
        g.setPalette(GraphicsPalette::Palette1);
        g.setBackground(background);
        display.setGraphicsTextColour(3);
        display.locate(1, 1);
        display.print("Hi");
        // Cell (3, 1): magenta above cyan, no character. Cell (3, 2): cyan left of magenta.
        g.fillBox(0, 16, 7, 19, 2);
        g.fillBox(0, 20, 7, 23, 1);
        g.fillBox(8, 16, 11, 23, 1);
        g.fillBox(12, 16, 15, 23, 2);
        // Cell (4, 1) shows the font's upper half block in one colour: a picture, so
        // a row of them joins up.
        g.fillBox(0, 24, 7, 27, 2);
        // Cell (5, 1): the top left quarter of its left terminal cell magenta.
        g.fillBox(0, 32, 1, 35, 2);
        frame();
    }
    // The colours of a cell's top and bottom halves, whichever half block shows them.
    std::pair<int, int> halves(int row, int column) const {
        const VirtualTerminal::Cell& c = terminal.at(row, column);
        if (c.ch == U'\u2580') return {c.foreground, c.background};
        if (c.ch == U'\u2584') return {c.background, c.foreground};
        if (c.ch == U'\u2588') return {c.foreground, c.foreground};
        if (c.ch == U' ') return {c.background, c.background};
        return {-2, -2};
    }
};

TEST(TerminalScreen, TheGraphicsScreenShowsItsTextAsCharactersAndItsPicturesInSymbols) {
    for (const auto symbols : {PictureSymbols::Halves, PictureSymbols::Quadrants, PictureSymbols::Sextants}) {
        SCOPED_TRACE(static_cast<int>(symbols));
        GraphicsPicture r(symbols);
        // The terminal's colours are ANSI numbers: CGA blue 1 is 4, cyan 3 is 6.
        EXPECT_EQ(r.terminal.text(0, 0, 6), U"H i   ");
        EXPECT_EQ(r.terminal.at(0, 0).foreground, 7) << "colour 3 of palette 1 is light grey";
        EXPECT_EQ(r.terminal.at(0, 0).background, 4) << "the blue background";
        EXPECT_EQ(r.halves(2, 0), std::pair(5, 6)) << "magenta above cyan";
        EXPECT_EQ(r.halves(2, 1), std::pair(5, 6));
        EXPECT_EQ(r.terminal.text(2, 2, 2), U"  ") << "areas of one colour are blanks";
        EXPECT_EQ(r.terminal.at(2, 2).background, 6) << "the cyan left half";
        EXPECT_EQ(r.terminal.at(2, 3).background, 5) << "the magenta right half";
        EXPECT_EQ(r.halves(3, 0), std::pair(5, 4));
        EXPECT_EQ(r.halves(3, 1), std::pair(5, 4));
        if (symbols != PictureSymbols::Halves) {
            EXPECT_EQ(r.terminal.at(4, 0).ch, U'\u2598') << "a quadrant keeps the corner";
            EXPECT_EQ(r.terminal.at(4, 0).foreground, 5);
            EXPECT_EQ(r.terminal.at(4, 0).background, 4);
        }
        EXPECT_EQ(r.terminal.text(1, 0, 80), std::u32string(80, U' '));
        for (int column = 0; column < 80; ++column) {
            for (const char32_t block : {U'\u2588', U'\u2591', U'\u2592', U'\u2593'}) {
                EXPECT_NE(r.terminal.at(10, column).ch, block) << "no full block, no shade for a flat area";
            }
        }
        EXPECT_FALSE(r.terminal.cursorVisible);
    }
}

TEST(TerminalScreen, ABrightGraphicsBackgroundIsABrightBackgroundWhereTheTerminalHasThem) {
    // Light blue (CGA 9) is ANSI bright blue 12, SGR 104.
    GraphicsPicture bright(PictureSymbols::Quadrants, 9);
    EXPECT_EQ(bright.terminal.at(10, 10).ch, U' ');
    EXPECT_EQ(bright.terminal.at(10, 10).background, 12);
    EXPECT_EQ(bright.halves(3, 0), std::pair(5, 12));
    // The Linux console has eight backgrounds: the area is full blocks in the colour,
    // a half block over it shows the bright colour as its foreground.
    GraphicsPicture console(PictureSymbols::Halves, 9, false);
    EXPECT_EQ(console.halves(10, 10), std::pair(12, 12));
    EXPECT_LT(console.terminal.at(10, 10).background, 8);
    EXPECT_EQ(console.halves(3, 0), std::pair(5, 12));
    EXPECT_LT(console.terminal.at(3, 0).background, 8);
}

// Letters of the course's font drawn as pixels (a banner's, five pixels apart)
// show as characters one a cell, on the banner's colour, while their pixels stay.
TEST(TerminalScreen, ABannersLettersShowAsCharactersWhileTheirPixelsStay) {
    Rendered r;
    r.display.setGraphicsMode();
    GraphicsScreen& g = r.display.graphics();
    g.setBackground(0);
    g.fillBox(20, 28, 120, 43, 2);  // the banner, magenta in palette 1
    const std::string text = "WORKSHEET 1";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x = 35 + 5 * static_cast<int>(i), y = 32;
        // A letter's pixels: enough of them in grey (value 3) to differ from the banner.
        if (text[i] != ' ') g.fillBox(x, y, x + 3, y + 1, 3), g.fillBox(x, y + 5, x + 1, y + 6, 3);
        g.noteLettering(x, y, 5, 8, static_cast<std::uint8_t>(text[i]));
    }
    r.frame();
    // 35 / 4: the run starts at column 8 of row 4 (pixel rows 32-39).
    EXPECT_EQ(r.terminal.text(4, 8, 11), U"WORKSHEET 1");
    EXPECT_EQ(r.terminal.at(4, 8).foreground, 7) << "the letters' grey";
    EXPECT_EQ(r.terminal.at(4, 8).background, 5) << "on the banner's magenta";
    EXPECT_EQ(r.terminal.text(4, 19, 3), U"   ") << "the run's last cells are the banner";
    EXPECT_EQ(r.terminal.at(4, 21).background, 5);

    // Drawn over, the letters are the picture again.
    g.fillBox(20, 28, 120, 43, 2);
    r.frame();
    EXPECT_EQ(r.terminal.text(4, 8, 11), std::u32string(11, U' '));
    EXPECT_EQ(r.terminal.at(4, 8).background, 5);
}

TEST(TerminalScreen, TrueColourWhenColortermSaysSo) {
    EXPECT_EQ(TerminalScreen::depthFor("truecolor"), ColourDepth::TrueColour);
    EXPECT_EQ(TerminalScreen::depthFor("24bit"), ColourDepth::TrueColour);
    EXPECT_EQ(TerminalScreen::depthFor(""), ColourDepth::Ansi16);
    EXPECT_EQ(TerminalScreen::depthFor(nullptr), ColourDepth::Ansi16);
}

// Where the terminal shows images: the graphics screen, its text too, as one
// image over the picture's 80x25 cells, sent again only when its pixels change.
struct RenderedImage : Rendered {
    explicit RenderedImage(GraphicsOutput output, TerminalSize size = {100, 30}, PixelSize cell = {10, 20})
        : Rendered(size) {
        screen.setGraphicsOutput(output, cell);
        terminal.cellWidth = cell.width;
        terminal.cellHeight = cell.height;
        display.print("TEXT BEFORE");
        frame();
        display.setBorder(4);
        display.setGraphicsMode();
        GraphicsScreen& g = display.graphics();
        g.setBackground(1);
        g.fillBox(0, 0, 319, 99, 2);
        g.line(0, 199, 319, 0, 3);
        display.setGraphicsTextColour(3);
        display.locate(13, 5);
        display.print("TEXT ON THE PICTURE");
    }
    // The last image sent shows the graphics screen as it is now, pixel for pixel:
    // kitty's at the screen's own size, a sixel image each pixel `scale` device pixels.
    void expectLastImageShowsTheScreen(int scale = 2) {
        ASSERT_FALSE(terminal.images.empty());
        const VirtualTerminal::Image& image = terminal.images.back();
        const RgbImage want = renderGraphics(display.graphics());
        if (!image.kitty.empty()) {
            EXPECT_EQ(image.kitty.front().keys.at("c"), "80");
            EXPECT_EQ(image.kitty.front().keys.at("r"), "25");
            EXPECT_EQ(image.kitty.front().keys.at("C"), "1") << "the cursor stays";
            EXPECT_EQ(image.kitty.front().keys.at("i"), "437");
            const test::DecodedPng png = test::decodePng(test::kittyPayload(image.kitty));
            EXPECT_EQ(png.width, 320) << "the screen's own pixels: the terminal scales them";
            EXPECT_EQ(png.height, 200);
            EXPECT_TRUE(png.rgb == want.rgb);
            return;
        }
        const test::SixelImage sixel = test::decodeSixel(image.sixel);
        ASSERT_EQ(sixel.width, 320 * scale);
        ASSERT_EQ(sixel.height, 200 * scale);
        EXPECT_EQ(test::sixelMismatches(sixel, want.width, want.height, want.rgb, scale, scale), 0);
    }
};

TEST(TerminalScreen, AGraphicsScreenIsOneImageSentOnlyWhenItsPixelsChange) {
    for (const auto output : {GraphicsOutput::Kitty, GraphicsOutput::Sixel}) {
        SCOPED_TRACE(output == GraphicsOutput::Kitty ? "kitty" : "sixel");
        RenderedImage r(output);
        r.frame();
        ASSERT_EQ(r.terminal.images.size(), 1u);
        // The picture's corner in 100x30: two rows down, ten columns in.
        EXPECT_EQ(r.terminal.images[0].row, 2);
        EXPECT_EQ(r.terminal.images[0].column, 10);
        r.expectLastImageShowsTheScreen();
        EXPECT_FALSE(r.terminal.cursorVisible);
        EXPECT_EQ(r.terminal.at(0, 0).background, 1) << "the red border around it";
        EXPECT_EQ(r.terminal.at(29, 99).background, 1);

        EXPECT_EQ(r.frame(), "") << "nothing changed";
        GraphicsScreen& g = r.display.graphics();
        g.setPixel(7, 7, g.pixel(7, 7));
        EXPECT_EQ(r.frame(), "") << "a change that changes no pixel";
        r.display.setBorder(2);
        r.frame();
        EXPECT_EQ(r.terminal.images.size(), 1u) << "the border goes around the image, which stays";
        EXPECT_EQ(r.terminal.at(0, 0).background, 2);

        g.setPixel(300, 190, 3);
        const std::string changed = r.frame();
        ASSERT_EQ(r.terminal.images.size(), 2u);
        if (output == GraphicsOutput::Kitty) {
            // The new picture replaces the one shown: no cell under it is cleared again.
            const std::size_t at = changed.find("\x1b_G");
            EXPECT_LE(at, 8u) << "only the move to the picture's corner before the image";
        }
        EXPECT_EQ(r.terminal.images[1].row, 2);
        EXPECT_EQ(r.terminal.images[1].column, 10);
        r.expectLastImageShowsTheScreen();
    }
}

TEST(TerminalScreen, BackOnATextScreenTheImageGoesAndEveryCellIsDrawnAgain) {
    for (const auto output : {GraphicsOutput::Kitty, GraphicsOutput::Sixel}) {
        SCOPED_TRACE(output == GraphicsOutput::Kitty ? "kitty" : "sixel");
        RenderedImage r(output);
        r.frame();
        ASSERT_EQ(r.terminal.images.size(), 1u);
        EXPECT_EQ(r.terminal.kittyShown, output == GraphicsOutput::Kitty);
        // The same text as before the graphics screen: the cells under the image must be drawn all the same.
        r.display.setTextMode(80);
        r.display.setCursorVisible(false);
        r.display.print("TEXT BEFORE");
        const std::string bytes = r.frame();
        EXPECT_FALSE(r.terminal.kittyShown);
        EXPECT_EQ(r.terminal.kittyDeletes, output == GraphicsOutput::Kitty ? 1 : 0);
        EXPECT_EQ(r.terminal.differences(freshPicture(r.display, r.size)), "");
        EXPECT_EQ(r.terminal.images.size(), 1u);
        EXPECT_EQ(r.frame(), "");
        // And on to the graphics screen again: a new image, though its pixels are the ones sent before.
        r.display.setGraphicsMode();
        r.frame();
        EXPECT_EQ(r.terminal.images.size(), 2u);
    }
}

TEST(TerminalScreen, TheImageIsSentAgainAfterAResizeAndGoesForTheRequestToEnlarge) {
    RenderedImage r(GraphicsOutput::Kitty);
    r.frame();
    r.size = {120, 40};
    r.terminal = VirtualTerminal(120, 40, U'#');
    r.frame();
    ASSERT_EQ(r.terminal.images.size(), 1u);
    EXPECT_EQ(r.terminal.images[0].row, 7);
    EXPECT_EQ(r.terminal.images[0].column, 20);
    EXPECT_EQ(r.terminal.at(0, 0).background, 1) << "the border drawn anew";
    r.size = {79, 25};
    r.terminal = VirtualTerminal(79, 25, U'#');
    r.terminal.kittyShown = true;  // what the resized terminal kept
    r.frame();
    EXPECT_FALSE(r.terminal.kittyShown) << "the image does not hide the request";
    EXPECT_EQ(r.terminal.text(0, 0, 6), U"Please");
    r.size = {100, 30};
    r.terminal = VirtualTerminal(100, 30, U'#');
    r.frame();
    EXPECT_TRUE(r.terminal.kittyShown);
}

TEST(TerminalScreen, ASixelImageDrawsEveryRowOfTheScreenInsideItsCells) {
    // 80x25 cells of 8x16: 640x400, each pixel two by two, the cells' whole area.
    for (const TerminalSize size : {TerminalSize{80, 25}, TerminalSize{80, 26}}) {
        RenderedImage r(GraphicsOutput::Sixel, size, {8, 16});
        r.frame();
        r.expectLastImageShowsTheScreen(2);
        for (int column = 0; column < 80; ++column) {
            ASSERT_EQ(r.terminal.at(24, column).ch, U'\uFFFD') << "the image covers the last row's cells";
        }
    }
}

TEST(TerminalScreen, ChangedCellSizesSendTheSixelImageAgain) {
    RenderedImage r(GraphicsOutput::Sixel);
    r.frame();
    r.screen.setCellPixels({10, 20});
    EXPECT_EQ(r.frame(), "") << "the same size";
    r.screen.setCellPixels({9, 18});
    r.terminal.cellWidth = 9;
    r.terminal.cellHeight = 18;
    r.frame();
    ASSERT_EQ(r.terminal.images.size(), 2u);
    r.expectLastImageShowsTheScreen(2);  // 9x18 cells: 720x450 hold 640x400
}

// The player's menu stands over the course's screen in every mode, as in the
// window: around its box the 40-column cells and the graphics picture stay; an
// image makes way for the picture in characters while the menu is open, and is
// sent again when it closes.
TEST(TerminalScreen, ThePlayersMenuStandsOverFortyColumnAndGraphicsScreens) {
    PlayerOverlay menu;
    menu.heading = "Course";
    menu.lines = {"Return to the course", "Save and quit"};
    menu.highlighted = 0;
    const int top = kOverlayTop, left = kOverlayLeft, bottom = top + PlayerOverlay::kRows;
    for (const auto output : {GraphicsOutput::Blocks, GraphicsOutput::Kitty}) {
        SCOPED_TRACE(output == GraphicsOutput::Kitty ? "kitty" : "blocks");
        Rendered r({80, 25}, ColourDepth::Ansi16, 40);
        r.screen.setGraphicsOutput(output);
        r.display.setColours(14, 1);
        r.display.clear();
        r.display.locate(1, 1);
        r.display.print("FORTY");
        r.frame();
        r.terminal.apply(r.screen.frame(r.display, r.size, false, &menu));
        EXPECT_EQ(r.terminal.text(0, 0, 10), U"F O R T Y ") << "the 40-column screen around the box";
        EXPECT_EQ(r.terminal.at(bottom, 0).background, 4) << "its blue";
        EXPECT_EQ(r.terminal.at(top, left).ch, U'\u2554') << "the box's corner";
        EXPECT_NE(r.terminal.text(top, left, PlayerOverlay::kColumns).find(U"Course"), std::u32string::npos)
            << "its heading";
        EXPECT_FALSE(r.terminal.cursorVisible);

        r.display.setGraphicsMode();
        GraphicsScreen& g = r.display.graphics();
        g.setBackground(1);
        g.fillBox(0, 0, 319, 7, 2);       // the top row magenta, outside the box
        g.line(0, 190, 319, 190, 3);      // a line across the bottom rows, outside it
        r.terminal.apply(r.screen.frame(r.display, r.size, false, &menu));
        EXPECT_EQ(r.terminal.kittyShown, false) << "no image over the box";
        EXPECT_EQ(r.terminal.at(0, 0).background, 5) << "the picture around the box";
        EXPECT_EQ(r.terminal.at(23, 0).foreground, 7) << "the line, a symbol in its grey";
        EXPECT_EQ(r.terminal.at(top, left).ch, U'\u2554');

        r.screen.invalidate();  // as the frontend does when the menu closes
        r.frame();
        EXPECT_EQ(r.terminal.kittyShown, output == GraphicsOutput::Kitty) << "the image back over the cells";
        if (output == GraphicsOutput::Blocks) {
            EXPECT_NE(r.terminal.at(top, left).ch, U'\u2554') << "the box gone";
        }
    }
}

}  // namespace
}  // namespace sc
