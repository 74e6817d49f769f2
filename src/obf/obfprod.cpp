// obfprod: the learner builds the OBF chart of the product or service - up to four
// customer objectives, each with its features and benefits - which is then
// printed or shown, and stays in the course state block for the customer chart.
#include "frame/frame.hpp"
#include "obf/chart_entry.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_print.hpp"
#include "obf/chart_screen.hpp"
#include "obf/obf_programs.hpp"

namespace sc {
namespace {

const ChartDifferences kProductChart{
    .title = [](const CourseState& s) { return upperCaseWord(s.fillIns[1]) + " OBF CHART"; },
    .secondHeader = nullptr,
    .backspaceBeepsAtLineStart = true,
    .helpFiles = obfprod::kHelpFiles,
    .listHelpLine = "            Arrow keys scroll chart. Space bar returns to OBF chart            ",
    .displayReference = "Refer to Worksheet 1, Product/Service OBF Chart, in the Program Guide",
    .nameLine = [](const CourseState& s) { return "Name:    " + s.learnerFirstName + " " + s.learnerLastName; },
    .companyLabel = "Company: ",
    .productLabel = "Product: ",
    .serviceLabel = "Service: ",
    .printNotice1 = "Save your OBF charts.  You will use them",
    .printNotice2 = "in the Quillon program.",
};

}  // namespace

void runObfprod(Machine& machine, CourseState& state) {
    state.fillIns[7] = state.customerName;
    Frame frame(machine, state);
    chartStartWait(frame, machine, state);

    ChartContext chart(machine, state, kProductChart);
    prepareChartScreen(chart);
    drawChartFrame(chart);
    drawChartHeadings(chart);
    chartEntry(chart);

    if (deliverChart(chart) == ChartDelivery::Printed) {
        frame.handBack("2579", state.endPromptBase + state.endPromptWide + 1);
    }
    // After the chart display the learner has just pressed the space bar: no prompt.
    frame.handBack(std::nullopt, state.promptCode);
}

}  // namespace sc
