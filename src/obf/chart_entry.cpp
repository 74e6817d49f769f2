/*
 * Runs the typing of a whole chart. chartEntry empties the chart in the course state, then for
 * each objective sets the block colour and top, scrolls if needed and calls enterObjective, which
 * reads the objective, features and benefits through chartEntryEditor and stores them in the
 * course state as they are given. The context carries the block and the kind of entry between
 * these steps. chartRowCount is set at the end, either in enterObjective when an empty objective
 * closes the chart or in chartEntry after the fourth.
 */
#include "obf/chart_entry.hpp"

#include "obf/chart_change.hpp"
#include "obf/chart_editor.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_screen.hpp"

namespace sc {
namespace {

constexpr std::string_view kBypassNotice = "To by-pass an entry sequence, press ENTER.";

// Rows 23 and 24 blanked, the entry prompt on row 23 and the key line on row 24.
void showEntryPrompt(ChartContext& ctx, const std::string& prompt) {
    ctx.setColours(ChartContext::colour(ctx.state.palette10), 0);
    ctx.blankPromptRows();
    ctx.printAt(23, 2, prompt + ctx.state.enterSuffix);
    ctx.printAt(24, 2, kKeyLine);
}

}  // namespace

// Only a space returns normally to the caller; keys other than Q are dropped without a beep.
// quitRequested is set before handBack so that the flag is already in the state when control
// leaves.
void chartStartWait(Frame& frame, Machine& machine, CourseState& state) {
    for (;;) {
        const std::string key = waitForKey(machine.keyboard);
        if (key == "Q" || key == "q") {
            state.quitRequested = state.trueValue;
            frame.handBack(std::nullopt, 0);
        }
        if (key == " ") return;
    }
}

bool enterObjective(ChartContext& ctx, int i) {
    CourseState& s = ctx.state;
    const int top = ctx.blockTop;

    ctx.setColours(ChartContext::colour(s.palette10), 0);
    ctx.blankPromptRows();
    ctx.printAt(23, 2, s.objectivePrompt + s.enterSuffix);
    if (i > 1) {
        ctx.printAt(24, 2, kBypassNotice);
        ctx.printAt(25, 2, kKeyLine);
    } else {
        ctx.printAt(24, 2, kKeyLine);
    }
    drawBlockMarkers(ctx, top, ChartContext::colour(s.palette6), ctx.blockColour);

    ctx.kind = kObjectiveKind;
    std::string objective;
    while (objective.empty()) {
        objective = chartEntryEditor(ctx, top, kObjectiveColumn);
        if (objective.empty() && i > 1) {
            s.chartRowCount = static_cast<Number>(i - 1);
            return false;
        }
    }
    s.chartObjectives[i] = objective;

    ctx.setColours(ChartContext::colour(s.palette10), 0);
    // blankPromptRows covers only rows 23 and 24, so the key line that objectives after the first
    // have on row 25 is erased separately.
    ctx.printAt(25, 2, std::string(kKeyLine.size(), ' '));
    showEntryPrompt(ctx, s.featurePrompt);
    ctx.kind = kFeatureKind;
    // Features sit two rows apart: with top 14, feature 4 is read at row 20 and, for objective 3,
    // stored in element 4 * 2 + 4 = 12. Feature 1 is asked for until it is given; a later empty
    // one ends the loop.
    for (int j = 1; j <= kFeaturesPerObjective; ++j) {
        const int row = top + 2 * (j - 1);
        std::string feature = chartEntryEditor(ctx, row, kFeatureColumn);
        while (feature.empty() && j == 1) feature = chartEntryEditor(ctx, row, kFeatureColumn);
        if (feature.empty()) break;  // the remaining features stay empty
        s.chartFeatures[featureIndex(i, j)] = feature;
    }

    showEntryPrompt(ctx, s.benefitPrompt);
    ctx.kind = kBenefitKind;
    // Benefits sit four rows apart, level with features 1 and 3; with top 14, benefit 2 is read at
    // row 18.
    for (int j = 1; j <= kBenefitsPerObjective; ++j) {
        const int row = top + 4 * (j - 1);
        std::string benefit = chartEntryEditor(ctx, row, kBenefitColumn);
        while (benefit.empty() && j == 1) benefit = chartEntryEditor(ctx, row, kBenefitColumn);  // benefit 2 may be empty
        s.chartBenefits[benefitIndex(i, j)] = benefit;
    }

    changeQuestion(ctx, i);
    return true;
}

void chartEntry(ChartContext& ctx) {
    CourseState& s = ctx.state;
    resetChart(s);
    // Start value of the toggle below, which flips it before its first use: a palette2 of 3 gives
    // the blocks 6, 3, 6, 3.
    ctx.blockColour = ChartContext::colour(s.palette2);
    for (int i = 1; i <= kChartObjectives; ++i) {
        // Objectives 1 and 3 get 9 - palette2, objectives 2 and 4 palette2.
        ctx.blockColour = 9 - ctx.blockColour;
        // Objective 2 finds the lower block still free. Before objectives 3 and 4 the previous
        // objective is scrolled from the lower block to the upper one, which frees row 14 again.
        ctx.blockTop = i == 1 ? 6 : 14;
        if (i >= 3) scrollChartUpOneBlock(ctx, ctx.blockColour);
        if (!enterObjective(ctx, i)) {
            tidyPromptArea(ctx);
            return;
        }
    }
    s.chartRowCount = kChartObjectives;
    tidyPromptArea(ctx);
}

void tidyPromptArea(ChartContext& ctx) {
    ctx.setColours(ChartContext::colour(ctx.state.palette6), 0);
    ctx.blankPromptRows();
    ctx.printAt(25, 2, std::string(kKeyLine.size(), ' '));
}

}  // namespace sc
