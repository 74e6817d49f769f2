/*
 * Reads one two-line chart entry key by key, echoing it over rows of underscores. For each line
 * the inner loop takes a key and tests it for help, Backspace, Enter and a printable character in
 * that order; Enter moves on to the next line or ends the entry. The two texts are then joined by
 * the two-argument chartEntry of the chart model. Block colour and help choice come from the
 * context, so blockColour and kind must be set before the call.
 */
#include "obf/chart_editor.hpp"

#include "frame/frame.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_screen.hpp"
#include "obf/help_lists.hpp"

namespace sc {
namespace {

// The two function keys are compared as two characters, NUL and a scan code. The explicit length 1
// is needed because a literal starting with NUL would otherwise give an empty string.
const std::string kF1 = std::string("\0", 1) + static_cast<char>(scan::F1);
const std::string kF2 = std::string("\0", 1) + static_cast<char>(scan::F2);
constexpr char kBackspace = 8;
constexpr char kEnter = 13;

}  // namespace

std::string chartEntryEditor(ChartContext& ctx, int row, int column) {
    Display& d = ctx.display();
    Keyboard& keys = ctx.keyboard();
    const int plain = ChartContext::colour(ctx.state.palette6);
    const int typing = ChartContext::colour(ctx.state.palette11);
    const std::string marker(1, static_cast<char>(kMarker));

    keys.discardTypeahead();
    ctx.setColours(plain, ctx.blockColour);
    ctx.printAt(row, column, std::string(kEntryLineLength, '_'));
    ctx.printAt(row + 1, column, std::string(kEntryLineLength, '_'));

    std::string lines[2];
    for (int line = 0; line < 2; ++line) {
        const int r = row + line;
        std::string& text = lines[line];
        // Throughout the loop text holds p - 1 characters, so p runs from 1 to 21; at 21 the line
        // is full and only Backspace, Enter and the help keys are accepted.
        int p = 1;  // the position in the line the next character takes
        if (line == 0) {
            ctx.setColours(typing, ctx.blockColour);
            ctx.printAt(row, column - 2, marker);
        }
        for (;;) {
            // Colour and cursor are set again on every pass, since the echo below leaves
            // foreground 0 and a help box may have used the screen in between.
            ctx.setColours(plain, ctx.blockColour);
            d.locate(r, column + p - 1);
            d.setCursorVisible(true);
            const std::string key = waitForKey(keys);
            if (key == kF2) {
                showTypicalList(ctx);
                continue;
            }
            if (key == kF1) {
                showHelp(ctx, ctx.kind);
                continue;
            }
            if (key.size() == 1 && key[0] == kBackspace) {
                if (p == 1) {
                    // Backspace never goes back into line 1.
                    if (ctx.differences.backspaceBeepsAtLineStart) keys.beep();
                    continue;
                }
                text.pop_back();
                --p;
                ctx.printAt(r, column + p - 1, "_");
                ctx.setColours(0, ctx.blockColour);
                continue;
            }
            if (key.size() == 1 && key[0] == kEnter) {
                // The rest of the underscores and the two columns after the field.
                d.setCursorVisible(false);
                // After 5 characters p is 6 and 17 blanks go out: 15 unused places and the 2
                // columns beyond.
                d.print(std::string(static_cast<std::size_t>(23 - p), ' '));
                d.newLine();
                break;
            }
            // Other keys that begin with NUL, as F1 and F2 do, have code 0 here and are turned
            // away by the range test.
            const auto code = static_cast<unsigned char>(key[0]);
            if (code < 32 || code > 126 || p > kEntryLineLength) {
                keys.beep();
                continue;
            }
            text += key[0];
            ctx.setColours(0, ctx.blockColour);
            d.print(key.substr(0, 1));
            ++p;
        }
        if (line == 0 && text.empty()) {
            // An empty first line ends the entry: its second row of underscores goes.
            ctx.setColours(plain, ctx.blockColour);
            ctx.printAt(row + 1, column, std::string(kEntryLineLength, ' '));
            break;
        }
    }

    ctx.setColours(plain, ctx.blockColour);
    ctx.printAt(row, column - 2, marker);
    d.setCursorVisible(false);
    // Lines holding only typed blanks also come back as the empty string, so callers treat them
    // like a bare ENTER.
    return chartEntry(lines[0], lines[1]);
}

}  // namespace sc
