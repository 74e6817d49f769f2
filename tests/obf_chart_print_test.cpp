// Delivering the product chart: the printed sheet byte for byte, the screen
// fallback on printer faults, the screen delivery, and the four ways obfprod ends.
#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

using ChartPrintTest = ChartProgramTest;

const std::string kDashes(79, '-');

// A line of the chart on the sheet: objective text from character 4, benefit from
// 30, feature from 56, the cursor-right character (28) at 26 and 52; 77 characters.
std::string chartLine(const std::string& objective, const std::string& benefit, const std::string& feature) {
    return "   " + pad(objective) + "  \x1c   " + pad(benefit) + "  \x1c   " + pad(feature) + "  ";
}

std::string sheetHeading(const std::string& title, const std::string& offeringLine) {
    return std::string(31, ' ') + title + "\r\n" +
           "\r\n"
           "Name:    Ada Byron\r\n"
           "Company: Inkwell Ltd\r\n" +
           offeringLine + "\r\n" +
           "\r\n" + kDashes + "\r\n" +
           "   CUSTOMER OBJECTIVES           BENEFITS                  FEATURES\r\n" + kDashes + "\r\n";
}

// One line pair and the empty line after it.
std::string pair(const std::string& upper, const std::string& lower) { return upper + "\r\n" + lower + "\r\n\r\n"; }

const std::string kBlankPair = pair(chartLine("", "", ""), chartLine("", "", ""));

// One objective: "Cut costs" / "by ten percent", feature "Bulk packs", benefit "Lower price".
const std::string kOneObjective = " " + entry("Cut costs", "by ten percent") + entry("Bulk packs") + "{Enter}" +
                                  entry("Lower price") + "{Enter}" + "N" + "{Enter}";

TEST_F(ChartPrintTest, AChartOfOneObjectiveIsPrintedWhole) {
    state.answers[kOutputMode] = 2;
    state.endPromptBase = 3;
    state.endPromptWide = 48;
    printToFile();
    const HandBack end = run(kOneObjective);
    ASSERT_TRUE(end.handedBack) << end.error;

    std::string expected = sheetHeading("PRODUCT OBF CHART", "Product: Quill Pen");
    expected += pair(chartLine("Cut costs", "Lower price", "Bulk packs"), chartLine("by ten percent", "", ""));
    for (int n = 2; n <= 16; ++n) expected += kBlankPair;
    expected += "\f";
    EXPECT_EQ(printed(), expected);

    // The hand-back of a completed print-out.
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(state.promptCode, 3 + 48 + 1);
    EXPECT_EQ(end.startedFile, "DRIV");
    // The notice while it printed stays on the screen.
    EXPECT_EQ(text(23), pad("         Save your OBF charts.  You will use them", 80));
    EXPECT_EQ(text(24), pad("         in the Quillon program.", 80));
    EXPECT_EQ(attr(23, 10), kPlain);
}

TEST_F(ChartPrintTest, TheCoursesOwnEndNoticeStandsUnderThePrintOut) {
    state.answers[kOutputMode] = 2;
    state.programTexts.chartEndNotice = std::array<std::string, 2>{"Keep this chart.", "Bring it to the workshop."};
    printToFile();
    ASSERT_TRUE(run(kOneObjective).handedBack);
    EXPECT_EQ(text(23), pad("         Keep this chart.", 80));
    EXPECT_EQ(text(24), pad("         Bring it to the workshop.", 80));
}

TEST_F(ChartPrintTest, AServiceChartOfFourObjectives) {
    state.answers[kOutputMode] = 2;
    state.fillIns[1] = "service";
    printToFile();
    ASSERT_TRUE(run(" " + objectiveKeys(1) + objectiveKeys(2) + objectiveKeys(3) + objectiveKeys(4)).handedBack);

    std::string expected = sheetHeading("SERVICE OBF CHART", "Service: Quill Pen");
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        expected += pair(chartLine("Objective " + n, "Benefit " + n + "a", "Feature " + n + "a"),
                         chartLine("line two " + n, "", ""));
        expected += pair(chartLine("", "", "Feature " + n + "b"), chartLine("", "", ""));
        expected += pair(chartLine("", "Benefit " + n + "b", ""), chartLine("", "", ""));
        expected += kBlankPair;
    }
    expected += "\f";
    EXPECT_EQ(printed(), expected);
}

TEST_F(ChartPrintTest, APrinterFaultShowsTheChartOnTheScreenInstead) {
    // At the first line, at a line in the middle of the chart, and with no printer at all.
    struct {
        std::string target;
        std::size_t linesPrinted;
    } cases[] = {{"fail:1", 0}, {"fail:20", 19}, {"none", 0}};
    for (const auto& c : cases) {
        restart();
        state.answers[kOutputMode] = 2;
        state.promptCode = 1;
        const std::string out = (root / "printer.out").string();
        machine->printer = makePrinter(c.target == "none" ? c.target : c.target + ":" + out);
        ASSERT_TRUE(machine->log.open(root / "course.log"));
        const HandBack end = run(kOneObjective + "{snap:notice}x{snap:ignored} {snap:chart}3 ");
        ASSERT_TRUE(end.handedBack) << c.target << end.error;

        // What was printed before the fault stays printed, without a form feed.
        if (c.target != "none") {
            const std::string sheet = printed();
            EXPECT_EQ(sheet.find('\f'), std::string::npos) << c.target;
            std::size_t lines = 0;
            for (std::size_t at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
            EXPECT_EQ(lines, c.linesPrinted) << c.target;
            const std::string full = sheetHeading("PRODUCT OBF CHART", "Product: Quill Pen") +
                                     pair(chartLine("Cut costs", "Lower price", "Bulk packs"), chartLine("by ten percent", "", "")) +
                                     kBlankPair + kBlankPair + kBlankPair;
            EXPECT_EQ(sheet, full.substr(0, sheet.size())) << c.target;
        }

        const ScreenAt& notice = snaps.at("notice");
        EXPECT_EQ(shown(notice, 23, 1, 80),
                  pad("A printer error has been detected, therefore you will be unable to receive a", 80))
            << c.target;
        EXPECT_EQ(shown(notice, 24, 1, 80),
                  pad("print-out.  Your results will be shown from the beginning on the screen.", 80));
        EXPECT_EQ(shown(notice, 25, 48, 32), "Press the SPACE BAR to continue.");
        EXPECT_FALSE(notice.cursorVisible);
        // Only the space bar goes on; other keys are ignored without a beep.
        EXPECT_EQ(snaps.at("ignored").cells, notice.cells);
        EXPECT_EQ(snaps.at("ignored").beeps, notice.beeps);
        // Then the chart from its first objective, and no press-key text: the course prints.
        const ScreenAt& chart = snaps.at("chart");
        EXPECT_EQ(shown(chart, 6, 2, 25), "   " + pad("Cut costs") + "  ");
        EXPECT_EQ(shown(chart, 7, 5, 20), pad("by ten percent"));
        EXPECT_EQ(shown(chart, 23, 1, 21), "Refer to Worksheet 1,");
        EXPECT_EQ(shown(chart, 25, 1, 80), std::string(80, ' '));
        EXPECT_EQ(chart.beeps, notice.beeps);
        // The space bar ends the program: no prompt for the driver, the position unchanged.
        EXPECT_EQ(state.promptCode, 0) << c.target;
        EXPECT_EQ(state.promptPos, "2501") << c.target;
        EXPECT_NE(readFile(root / "course.log").find("the printer failed"), std::string::npos);
    }
}

// A printer that fails at any line of the sheet: the notice and the chart on the
// screen follow, and the program hands back normally.
TEST_F(ChartPrintTest, AFaultAtEveryLineOfTheSheetGivesTheFallbackAndTheHandBack) {
    restart();
    state.answers[kOutputMode] = 2;
    state.promptCode = 1;
    printToFile();
    ASSERT_TRUE(run(kOneObjective).handedBack);
    const std::string sheet = printed();
    long lines = 0;
    for (auto at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
    ASSERT_GT(lines, 15);
    for (long n = 1; n <= lines; ++n) {
        SCOPED_TRACE("fault at line " + std::to_string(n));
        restart();
        state.answers[kOutputMode] = 2;
        state.promptCode = 1;
        machine->printer = makePrinter("fail:" + std::to_string(n));
        const HandBack end = run(kOneObjective + " 3 ");
        ASSERT_TRUE(end.handedBack) << end.error;
        EXPECT_EQ(state.promptCode, 0);
    }
}

TEST_F(ChartPrintTest, WithoutPrintingTheChartIsShownOnTheScreen) {
    for (Number mode : {1.f, 3.f}) {
        restart();
        state.answers[kOutputMode] = mode;
        state.promptCode = 1;
        printToFile();
        const HandBack end = run(kOneObjective + "{snap:chart} ");
        ASSERT_TRUE(end.handedBack);
        EXPECT_EQ(printed(), "") << mode;
        const ScreenAt& chart = snaps.at("chart");
        EXPECT_EQ(shown(chart, 6, 5, 20), pad("Cut costs"));
        // The press-key text is shown while the display runs with outputMode 1 only.
        EXPECT_EQ(shown(chart, 25, 48, 32), mode == 1 ? "Press the SPACE BAR to continue." : std::string(32, ' '))
            << mode;
        EXPECT_EQ(state.promptCode, 0);
        EXPECT_EQ(state.promptPos, "2501");
    }
}

}  // namespace
}  // namespace sc::test
