#include "obf/chart_change.hpp"

#include <string>

#include "frame/frame.hpp"
#include "obf/chart_editor.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_screen.hpp"

namespace sc {
namespace {

// The three columns of a block as the change mode walks them.
struct ChartColumn {
    int markerColumn;
    int fieldColumn;
    int rowStep;     // rows between its entries (0: one entry)
    int lastOffset;  // the last row, below the block's top
    std::string_view kindName;
};
constexpr ChartColumn kColumns[] = {
    {3, 5, 0, 7, "Objective"},
    {29, 31, 4, 4, "Benefit"},
    {55, 57, 2, 6, "Feature"},
};

// Up, down, left, right on the keypad with NumLock on, then Enter.
constexpr std::string_view kChangeKeys = "2846\r";

void putMarker(ChartContext& ctx, int row, int column, int foreground) {
    ctx.setColours(foreground, ctx.blockColour);
    ctx.printAt(row, column, std::string(1, static_cast<char>(kMarker)));
}

// Types the entry at (row, column of the chart) again and stores it, even empty.
void retype(ChartContext& ctx, int i, int column, int row) {
    CourseState& s = ctx.state;
    const ChartColumn& c = kColumns[column - 1];
    ctx.setColours(ChartContext::colour(s.palette10), 0);
    ctx.blankPromptRows();
    ctx.printAt(23, 2, "Type the new " + std::string(c.kindName) + "," + s.enterSuffix);
    ctx.printAt(24, 2, kKeyLine);
    ctx.setColours(ChartContext::colour(s.palette14), ctx.blockColour);
    ctx.printAt(row, c.fieldColumn, std::string(21, ' '));
    ctx.printAt(row + 1, c.fieldColumn, std::string(21, ' '));
    ctx.kind = column;
    const std::string entry = chartEntryEditor(ctx, row, c.fieldColumn);
    const int top = ctx.blockTop;
    switch (column) {
        case kObjectiveKind: s.chartObjectives[i] = entry; break;
        case kBenefitKind: s.chartBenefits[benefitIndex(i, (row - top) / 4 + 1)] = entry; break;
        default: s.chartFeatures[featureIndex(i, (row - top) / 2 + 1)] = entry; break;
    }
}

// Moves the highlighted marker over the objective's entries until Enter, then
// retypes the entry chosen.
void changeMode(ChartContext& ctx, int i) {
    CourseState& s = ctx.state;
    const int top = ctx.blockTop;
    const int plain = ChartContext::colour(s.palette6);
    const int highlight = ChartContext::colour(s.palette11);
    int markedRow = top, markedColumn = kColumns[0].markerColumn;

    ctx.display().setCursorVisible(false);
    ctx.blankPromptRows();
    ctx.printAt(23, 2, "Use the arrow keys to take you to an entry you want to change.");
    ctx.printAt(24, 2, "Then press ENTER to erase your first entry.");

    int column = 1;
    for (;;) {
        const ChartColumn& c = kColumns[column - 1];
        int row = top;
        bool sameColumn = true;
        while (sameColumn) {
            putMarker(ctx, markedRow, markedColumn, plain);
            markedRow = row;
            markedColumn = c.markerColumn;
            putMarker(ctx, row, c.markerColumn, highlight);
            ctx.keyboard().setNumLock(true);
            ctx.echo = false;
            switch (choiceKey(ctx, kChangeKeys)) {
                case 1:  // "2": down, round to the top
                    row += c.rowStep;
                    if (row > top + c.lastOffset) row = top;
                    break;
                case 2:  // "8": up, round to the last
                    row -= c.rowStep;
                    if (row < top) row = top + c.lastOffset;
                    break;
                case 3:  // "4": left, round to the features
                    column = column == 1 ? 3 : column - 1;
                    sameColumn = false;
                    break;
                case 4:  // "6": right, round to the objective
                    column = column == 3 ? 1 : column + 1;
                    sameColumn = false;
                    break;
                default:  // Enter
                    retype(ctx, i, column, row);
                    return;
            }
        }
    }
}

}  // namespace

int choiceKey(ChartContext& ctx, std::string_view allowed) {
    Keyboard& keys = ctx.keyboard();
    for (;;) {
        keys.discardTypeahead();
        std::string key = waitForKey(keys);
        const auto first = static_cast<unsigned char>(key[0]);
        if (first > 96) key = std::string(1, static_cast<char>(first - 32));
        const auto at = key.size() == 1 ? allowed.find(key[0]) : std::string_view::npos;
        if (at != std::string_view::npos) {
            if (ctx.echo) ctx.display().print(key);
            return static_cast<int>(at) + 1;
        }
        keys.beep();
    }
}

void changeQuestion(ChartContext& ctx, int i) {
    Display& d = ctx.display();
    for (;;) {
        ctx.setColours(ChartContext::colour(ctx.state.palette6), 0);
        ctx.blankPromptRows();
        d.locate(23, 2);
        d.setCursorVisible(true);
        d.print("Do you want to make any changes (Y/N)?");
        const int answer = choiceKey(ctx, "YN");
        d.setCursorVisible(false);
        if (answer == 2) {
            ctx.echo = true;
            return;
        }
        changeMode(ctx, i);
    }
}

}  // namespace sc
