/*
 * Delivers the finished chart by one of three routes and reports which one it took. deliverChart
 * picks screen or printer by the output mode; printChart sends the heading, the line pairs and a
 * form feed; a PrinterFault thrown on the way leads to screenFallback, which shows the chart from
 * its start. Each route builds the line table afresh from the course state, so the fallback needs
 * nothing from the broken print run. Both screen routes end in chartDisplay, which sets promptCode
 * to 0, while printing does not touch it.
 */
#include "obf/chart_print.hpp"

#include "frame/frame.hpp"
#include "obf/chart_display.hpp"
#include "obf/chart_model.hpp"
#include "platform/printer.hpp"

namespace sc {
namespace {

constexpr long kPrintMode = 2;
const std::string kRule(79, '-');
constexpr std::string_view kColumnHeadings =
    "   CUSTOMER OBJECTIVES           BENEFITS                  FEATURES";

// The fallback after a printer fault: a notice, a space-bar wait, the chart on the screen.
void screenFallback(ChartContext& ctx) {
    CourseState& s = ctx.state;
    ctx.setColours(ChartContext::colour(s.palette6), 0);
    ctx.blankPromptRows();
    ctx.display().setCursorVisible(false);
    ctx.printAt(23, 1, "A printer error has been detected, therefore you will be unable to receive a");
    ctx.printAt(24, 1, "print-out.  Your results will be shown from the beginning on the screen.");
    const ChartLineTable table = buildChartLineTable(s);
    ctx.printAt(25, 48, s.pressKeyText);
    ctx.keyboard().discardTypeahead();
    while (waitForKey(ctx.keyboard()) != " ") {
    }
    // chartDisplay blanks rows 23 and 24 but not row 25, so the prompt is wiped here over its own
    // length.
    ctx.printAt(25, 48, std::string(s.pressKeyText.size(), ' '));
    chartDisplay(ctx, table);
}

// Prints the whole sheet; a printer fault leaves what was printed and ends it.
void printChart(ChartContext& ctx) {
    // Print mode requires the machine to have a printer object, since the pointer is dereferenced
    // at once.
    Printer& printer = *ctx.machine.printer;
    printer.beginSheet();
    for (const std::string& line : chartSheetHeading(ctx)) printer.line(line);

    ctx.setColours(ChartContext::colour(ctx.state.palette6), 0);
    ctx.blankPromptRows();
    // The course's own notice, or the program's.
    const auto& notice = ctx.state.programTexts.chartEndNotice;
    ctx.printAt(23, 10, notice ? std::string_view((*notice)[0]) : ctx.differences.printNotice1);
    ctx.printAt(24, 10, notice ? std::string_view((*notice)[1]) : ctx.differences.printNotice2);

    const ChartLineTable table = buildChartLineTable(ctx.state);
    // Each pair takes three lines with its blank separator: 9 heading lines and 16 * 3 = 48 make
    // 57 lines before the form feed.
    for (int n = 1; n <= kChartLinePairs; ++n) {
        printer.line(table[static_cast<std::size_t>(n)].upper);
        printer.line(table[static_cast<std::size_t>(n)].lower);
        printer.line("");
    }
    printer.formFeed();
    printer.endSheet();
}

}  // namespace

std::vector<std::string> chartSheetHeading(const ChartContext& ctx) {
    const CourseState& s = ctx.state;
    const ChartDifferences& diff = ctx.differences;
    const std::string title = diff.title(s);
    // The comparison is exact, so a capitalised or empty offering word gets the service label.
    const std::string_view offeringLabel = s.fillIns[1] == "product" ? diff.productLabel : diff.serviceLabel;
    // For a title of 30 characters centredColumn gives 25, so 24 blanks precede it.
    return {
        std::string(static_cast<std::size_t>(centredColumn(title.size()) - 1), ' ') + title,
        "",
        diff.nameLine(s),
        std::string(diff.companyLabel) + s.companyName,
        std::string(offeringLabel) + s.offeringName,
        "",
        kRule,
        std::string(kColumnHeadings),
        kRule,
    };
}

ChartDelivery deliverChart(ChartContext& ctx) {
    if (whole(ctx.state.answers[kOutputMode]) != kPrintMode) {
        chartDisplay(ctx, buildChartLineTable(ctx.state));
        return ChartDelivery::Shown;
    }
    // The fault handling is armed before the first line goes out.
    try {
        printChart(ctx);
        return ChartDelivery::Printed;
    } catch (const PrinterFault& fault) {
        // Only PrinterFault is handled; other exceptions pass on to the caller. The fallback runs
        // after this handler has ended, so an exception raised there is not caught here.
        ctx.machine.log.warning(std::string("the printer failed: ") + fault.what() +
                                "; the chart is shown on the screen");
    }
    screenFallback(ctx);
    return ChartDelivery::ShownAfterFault;
}

}  // namespace sc
