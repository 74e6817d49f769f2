/*
 * Shows a window of eight line pairs, two objectives, on the finished chart and moves it one
 * objective per key press. The first loop draws pairs 1 to 8, then the prompt rows are filled,
 * then the key loop runs until a space. The variable top is the only scroll state: it takes the
 * values 1, 5 and 9, and the pairs and colours of each scroll are worked out from it.
 */
#include "obf/chart_display.hpp"

#include <algorithm>
#include <string>

#include "frame/frame.hpp"
#include "obf/chart_screen.hpp"

namespace sc {
namespace {

constexpr int kPairsShown = 8;  // two objectives of four line pairs

}  // namespace

void chartDisplay(ChartContext& ctx, const ChartLineTable& table) {
    CourseState& s = ctx.state;
    Keyboard& keys = ctx.keyboard();
    auto printLine = [&](int row, const std::string& line) { ctx.printAt(row, kBodyLeft, line); };

    int top = 1;  // the first line pair shown
    for (int n = 1; n <= kPairsShown; ++n) {
        // Pairs 1 to 4 belong to objective 1 and pairs 5 to 8 to objective 2; pair 5 gives (5 - 1)
        // / 4 + 1 = 2.
        ctx.setColours(0, objectiveColour(s, (n - 1) / 4 + 1));
        const int row = kBodyTop + 2 * (n - 1);
        printLine(row, table[static_cast<std::size_t>(n)].upper);
        printLine(row + 1, table[static_cast<std::size_t>(n)].lower);
    }

    // The chart holds at most four objectives, whatever the count says.
    const long objectives = std::clamp(whole(s.chartRowCount), 0L, static_cast<long>(kChartObjectives));
    ctx.setColours(ChartContext::colour(s.palette6), 0);
    ctx.blankPromptRows();
    ctx.printAt(23, 1, ctx.differences.displayReference);
    s.promptCode = 0;
    ctx.printAt(24, 1, std::string("to record your results.  ") +
                           (objectives > 2 ? "Use the PgUp/PgDn keys to scroll the chart." : ""));

    for (;;) {
        // Num Lock is switched on before each key so that PgUp and PgDn on the keypad arrive as
        // the digits 9 and 3 tested below.
        keys.setNumLock(true);
        if (whole(s.answers[kOutputMode]) == 1) {
            ctx.setColours(ChartContext::colour(s.palette6), 0);
            ctx.printAt(25, 48, s.pressKeyText);
        }
        keys.discardTypeahead();
        const std::string key = waitForKey(keys);
        if (key == " ") return;
        if (key == "9" && top > 4) {
            // One objective back: its pairs come in at the top, lower lines first.
            top -= 4;
            ctx.setColours(0, objectiveColour(s, (top - 1) / 4 + 1));
            // Going from top 5 to 1 inserts pairs 4, 3, 2, 1 at the top row; each new row pushes
            // the earlier ones down, so they end in reading order.
            for (int n = top + 3; n >= top; --n) {
                const ChartLinePair& pair = table[static_cast<std::size_t>(n)];
                scrollRegionDown(ctx.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
                printLine(kBodyTop, pair.lower);
                scrollRegionDown(ctx.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
                printLine(kBodyTop, pair.upper);
            }
        } else if (key == "3" && top + kPairsShown < 4 * objectives) {
            // One objective forward: its pairs come in at the bottom.
            top += 4;
            // With three objectives and top 1 the test is 9 < 12, so top becomes 5 and the
            // incoming objective is (5 + 3) / 4 + 1 = 3, pairs 9 to 12. At top 5 the test is 13 <
            // 12 and the key beeps.
            ctx.setColours(0, objectiveColour(s, (top + 3) / 4 + 1));
            for (int n = top + 4; n <= top + 7; ++n) {
                const ChartLinePair& pair = table[static_cast<std::size_t>(n)];
                scrollRegionUp(ctx.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
                printLine(kBodyBottom, pair.upper);
                scrollRegionUp(ctx.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
                printLine(kBodyBottom, pair.lower);
            }
        } else {
            keys.beep();
        }
    }
}

}  // namespace sc
