#include "frontends/terminal/terminal_screen.hpp"

#include <algorithm>
#include <string_view>

#include "platform/cga_colours.hpp"
#include "platform/cp437.hpp"

namespace sc {
namespace {

// CGA colour numbers have blue in bit 0 and red in bit 2; ANSI ones the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string rgbParameters(int colour) {
    const std::uint32_t rgb = cgaColour(colour);
    return std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
           std::to_string(rgb & 0xFF);
}

std::string foregroundParameters(ColourDepth depth, int colour) {
    if (depth == ColourDepth::TrueColour) return "38;2;" + rgbParameters(colour);
    return std::to_string(colour < 8 ? 30 + kAnsiOrder[colour] : 90 + kAnsiOrder[colour - 8]);
}

std::string backgroundParameters(ColourDepth depth, int colour) {
    if (depth == ColourDepth::TrueColour) return "48;2;" + rgbParameters(colour);
    return std::to_string(colour < 8 ? 40 + kAnsiOrder[colour] : 100 + kAnsiOrder[colour - 8]);
}

// The UTF-8 of the glyph the PC shows for a character byte. Every byte has a
// glyph; the guard keeps any code point that a terminal would obey off the wire.
void appendGlyph(std::string& out, std::uint8_t ch) {
    char32_t c = cp437::toUnicode(ch);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U' ';
    cp437::appendUtf8(out, c);
}

}  // namespace

ColourDepth TerminalScreen::depthFor(const char* colorterm) {
    if (!colorterm) return ColourDepth::Ansi16;
    const std::string_view value(colorterm);
    return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

std::string TerminalScreen::frame(const Display& display, TerminalSize size, bool beep) {
    std::string out;
    if (beep) out += '\a';
    if (size.columns < kPictureColumns || size.rows < kPictureRows) {
        if (!showingRequest_ || !(size == size_)) drawRequest(out, size);
        return out;
    }

    std::string body;
    const bool full = !valid_ || showingRequest_ || !(size == size_) || display.mode() != shownMode_;
    if (full) {
        size_ = size;
        showingRequest_ = false;
        shownMode_ = display.mode();
        top_ = (size.rows - kPictureRows) / 2;
        left_ = (size.columns - kPictureColumns) / 2;
        // Nothing of the terminal's state is taken on trust: colours, cursor place and
        // whether it shows are all sent anew.
        body += "\x1b[0m";
        colours_ = {};
        cursorRow_ = cursorColumn_ = -1;
        cursorShown_ = -1;
    }
    const int border = display.border() & 15;
    if (full || border != shownBorder_) {
        drawBorder(body, border);
        shownBorder_ = border;
    }

    // The graphics screen is drawn by its own renderer; until then its picture is blank.
    const bool graphics = display.mode() == ScreenMode::Graphics;
    const int columns = graphics ? kPictureColumns : display.columns();
    const int width = display.mode() == ScreenMode::Text40 ? 2 : 1;
    const Display::Page& page = display.page(display.visiblePage());
    for (int r = 0; r < kPictureRows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t index = static_cast<std::size_t>(r * Display::kMaxColumns + c);
            const Cell cell = graphics ? Cell{' ', 0x00} : page[index];
            if (!full && shown_[index] == cell) continue;
            shown_[index] = cell;
            moveTo(body, top_ + r, left_ + c * width);
            setColours(body, cell.attr & 15, (cell.attr >> 4) & 7, (cell.attr & 0x80) != 0);
            appendGlyph(body, cell.ch);
            if (width == 2) body += ' ';
            cursorColumn_ += width;
            // Past the last column the terminal waits to wrap: where it stands is its own affair.
            if (cursorColumn_ >= size_.columns) cursorRow_ = cursorColumn_ = -1;
        }
    }
    valid_ = true;

    // The cursor is off while cells are drawn, so it never flickers across the screen.
    if (!body.empty() && cursorShown_ != 0) {
        out += "\x1b[?25l";
        cursorShown_ = 0;
    }
    out += body;
    if (!graphics && display.cursorVisible()) {
        const int row = std::clamp(display.cursorRow(), 1, kPictureRows) - 1;
        const int column = std::clamp(display.cursorColumn(), 1, columns) - 1;
        moveTo(out, top_ + row, left_ + column * width);
        if (cursorShown_ != 1) {
            out += "\x1b[?25h";
            cursorShown_ = 1;
        }
    } else if (cursorShown_ != 0) {
        out += "\x1b[?25l";
        cursorShown_ = 0;
    }
    return out;
}

void TerminalScreen::drawRequest(std::string& out, TerminalSize size) {
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const std::string lines[] = {
        "Please make this terminal at least 80x25",
        "(it is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " now).",
    };
    for (int i = 0; i < 2 && i < size.rows; ++i) {
        out += "\x1b[" + std::to_string(i + 1) + ";1H";
        out += lines[i].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
    }
    showingRequest_ = true;
    valid_ = false;
    size_ = size;
    colours_ = {};
    cursorRow_ = cursorColumn_ = -1;
    cursorShown_ = 0;
    shownBorder_ = -1;
}

// Fills everything around the picture with the border colour.
void TerminalScreen::drawBorder(std::string& out, int colour) {
    setColours(out, colours_.foreground < 0 ? 7 : colours_.foreground, colour, colours_.blink > 0);
    const int right = size_.columns - left_ - kPictureColumns;
    for (int y = 0; y < size_.rows; ++y) {
        if (y < top_ || y >= top_ + kPictureRows) {
            moveTo(out, y, 0);
            putSpaces(out, size_.columns);
            cursorRow_ = cursorColumn_ = -1;
            continue;
        }
        if (left_ > 0) {
            moveTo(out, y, 0);
            putSpaces(out, left_);
            cursorColumn_ = left_;
        }
        if (right > 0) {
            moveTo(out, y, left_ + kPictureColumns);
            putSpaces(out, right);
            cursorRow_ = cursorColumn_ = -1;
        }
    }
}

// The cheapest move: none when the cursor is there, forward on the same row, else a full position.
void TerminalScreen::moveTo(std::string& out, int row, int column) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    if (row == cursorRow_ && cursorColumn_ >= 0 && column > cursorColumn_) {
        const int by = column - cursorColumn_;
        out += by == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(by) + "C";
    } else {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void TerminalScreen::setColours(std::string& out, int foreground, int background, bool blink) {
    std::string params;
    const auto add = [&params](const std::string& p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    if (foreground != colours_.foreground) add(foregroundParameters(depth_, foreground));
    if (background != colours_.background) add(backgroundParameters(depth_, background));
    if (static_cast<int>(blink) != colours_.blink) add(blink ? "5" : "25");
    if (params.empty()) return;
    out += "\x1b[" + params + "m";
    colours_ = {foreground, background, blink ? 1 : 0};
}

void TerminalScreen::putSpaces(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

}  // namespace sc
