// obfcust: the learner turns the product chart that obfprod left in the course
// state block into the chart of one customer - each objective of the product
// chart kept or deleted, then new objectives in the free places - which is then
// printed or shown, and stays in the block in place of the product chart.
#include <algorithm>
#include <string>

#include "frame/frame.hpp"
#include "obf/chart_change.hpp"
#include "obf/chart_entry.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_print.hpp"
#include "obf/chart_screen.hpp"
#include "obf/obf_programs.hpp"

namespace sc {
namespace {

const ChartDifferences kCustomerChart{
    .title = [](const CourseState&) { return std::string("CUSTOMER OBF CHART"); },
    .secondHeader = [](const CourseState& s) { return "Customer: " + s.customerName; },
    .backspaceBeepsAtLineStart = false,
    .helpFiles = obfcust::kHelpFiles,
    .listHelpLine = "            Arrow keys scroll chart. Space Bar returns to OBF chart.           ",
    .displayReference = "Refer to Worksheet 2, Specific Customer OBF Chart, in the Program Guide",
    .nameLine = [](const CourseState& s) { return "Customer: " + s.customerName; },
    .companyLabel = "Company:  ",
    .productLabel = "Product:  ",
    .serviceLabel = "Service:  ",
    .printNotice1 = "Save these OBF charts.  You will use them",
    .printNotice2 = "in the Quillon Program.",
};

constexpr std::string_view kReviewQuestion = "Do you want to use this objective for this customer?  (Y/N):";
constexpr int kUpperTop = 6, kLowerTop = 14;
constexpr int kBlockRows = 8;

enum class Answer { None, Yes, No };

// Where the review left the chart: the place the first new objective takes, and
// the answer to the last objective reviewed.
struct Review {
    int slot = 1;
    Answer last = Answer::None;
};

// Objective n of the chart with its benefits and features in the block at `top`,
// black on the block colour, over what stood there before.
void showObjective(ChartContext& ctx, int n, int top) {
    const CourseState& s = ctx.state;
    const std::string blanks(kEntryLineLength, ' ');
    ctx.setColours(0, ctx.blockColour);
    auto show = [&](int row, int column, std::string_view entry) {
        ctx.printAt(row, column, entryLine(entry, 1));
        ctx.printAt(row + 1, column, entryLine(entry, 2));
    };
    ctx.printAt(top, kObjectiveColumn, blanks);
    ctx.printAt(top + 1, kObjectiveColumn, blanks);
    show(top, kObjectiveColumn, s.chartObjectives[n]);
    for (int row = top; row < top + kBlockRows; ++row) ctx.printAt(row, kBenefitColumn, blanks);
    for (int j = 1; j <= kBenefitsPerObjective; ++j) {
        show(top + 4 * (j - 1), kBenefitColumn, s.chartBenefits[benefitIndex(n, j)]);
    }
    for (int row = top; row < top + kBlockRows; ++row) ctx.printAt(row, kFeatureColumn, blanks);
    for (int j = 1; j <= kFeaturesPerObjective; ++j) {
        show(top + 2 * (j - 1), kFeatureColumn, s.chartFeatures[featureIndex(n, j)]);
    }
}

// Blanks the fields of the block at `top` (its markers stay) in the block colour.
void blankBlock(ChartContext& ctx, int top) {
    ctx.setColours(0, ctx.blockColour);
    for (int row = top; row < top + kBlockRows; ++row) {
        for (int column : {kObjectiveColumn, kBenefitColumn, kFeatureColumn}) {
            ctx.printAt(row, column, std::string(kEntryLineLength, ' '));
        }
    }
}

// Shows each objective of the product chart in turn and asks whether to use it
// for this customer; an N deletes it from the chart and the next one moves into
// its place. After a final N the block it stood in is blanked for the first new
// objective.
Review reviewStep(ChartContext& ctx) {
    CourseState& s = ctx.state;
    Display& d = ctx.display();
    const int plain = ChartContext::colour(s.palette6);
    // The chart holds at most four objectives, whatever the count says.
    const long count = std::clamp(whole(s.chartRowCount), 0L, static_cast<long>(kChartObjectives));
    const int reviewed = static_cast<int>(count);
    int remaining = reviewed;
    int shownTop = 0;        // the block shown last
    int highlightedTop = 0;  // the block whose markers are highlighted, 0 for none
    Review review;

    for (int k = 0; k < reviewed; ++k) {
        const int top = review.slot >= 2 ? kLowerTop : kUpperTop;
        if (review.last != Answer::No && review.slot > 2) {
            // The kept objective moves up into the upper block, its highlight with it.
            scrollChartUpOneBlock(ctx, ctx.blockColour);
            if (highlightedTop == kLowerTop) highlightedTop = kUpperTop;
        }
        ctx.blockColour = objectiveColour(s, review.slot);
        review.last = Answer::None;
        showObjective(ctx, review.slot, top);
        if (highlightedTop != 0) drawBlockMarkers(ctx, highlightedTop, plain, 9 - ctx.blockColour);
        drawBlockMarkers(ctx, top, ChartContext::colour(s.palette11), ctx.blockColour);
        highlightedTop = shownTop = top;

        ctx.setColours(ChartContext::colour(s.palette2), 0);
        ctx.printAt(24, 1, std::string(78, ' '));
        ctx.printAt(23, 2, "Here is the " + s.fillIns[1] + " OBF chart that you prepared.");
        d.setCursorVisible(true);
        ctx.printAt(24, 2, kReviewQuestion);
        // The answer is always shown; the change question starts without echo.
        ctx.echo = true;
        const int answer = choiceKey(ctx, "YN");
        ctx.echo = false;
        d.setCursorVisible(false);
        if (answer == 2) {
            review.last = Answer::No;
            remaining = deleteObjective(s, review.slot, remaining);
        } else {
            review.last = Answer::Yes;
            ++review.slot;
            ctx.blockColour = 9 - ctx.blockColour;
        }
    }
    if (review.last == Answer::No) {
        ctx.blockColour = objectiveColour(s, review.slot);
        blankBlock(ctx, shownTop);
    }
    return review;
}

// The new objectives from the review's slot on, each entered as in the product
// chart; only the start of each differs: the block colour follows the objective's
// number, and the first takes a blanked block as it stands.
void enterNewObjectives(ChartContext& ctx, Review review) {
    CourseState& s = ctx.state;
    const int plain = ChartContext::colour(s.palette6);
    for (int i = review.slot; i <= kChartObjectives; ++i) {
        ctx.blockTop = i == 1 ? kUpperTop : kLowerTop;
        ctx.blockColour = objectiveColour(s, i);
        if (review.last == Answer::No) {
            review.last = Answer::None;
        } else if (i == 2) {
            // Objective 1's block loses its highlight.
            drawBlockMarkers(ctx, kUpperTop, plain, ChartContext::colour(s.palette5));
        } else if (i >= 3) {
            scrollChartUpOneBlock(ctx, ctx.blockColour);
            drawBlockMarkers(ctx, kUpperTop, plain, 9 - ctx.blockColour);
        }
        if (!enterObjective(ctx, i)) {
            tidyPromptArea(ctx);
            return;
        }
    }
    s.chartRowCount = kChartObjectives;
    tidyPromptArea(ctx);
}

}  // namespace

void runObfcust(Machine& machine, CourseState& state) {
    Frame frame(machine, state);
    chartStartWait(frame, machine, state);

    ChartContext chart(machine, state, kCustomerChart);
    prepareChartScreen(chart);
    drawChartFrame(chart);
    drawChartHeadings(chart);
    enterNewObjectives(chart, reviewStep(chart));

    // Set before the delivery: the chart display clears the code (the learner has
    // just pressed the space bar), the position stays for every normal end.
    state.promptCode = state.endPromptBase + state.endPromptWide + 1;
    state.promptPos = "2579";
    deliverChart(chart);
    frame.handBack("2579", state.promptCode);
}

}  // namespace sc
