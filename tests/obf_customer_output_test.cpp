// What the customer chart does differently from the product chart: the editor's
// Backspace, the help file names, the list's help line, the printed sheet and its
// notice, and the hand-back position of every normal end.
#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

using CustomerOutputTest = ChartProgramTest;

const std::string kDashes(79, '-');

std::string chartLine(const std::string& objective, const std::string& benefit, const std::string& feature) {
    return "   " + pad(objective) + "  \x1c   " + pad(benefit) + "  \x1c   " + pad(feature) + "  ";
}
std::string pair(const std::string& upper, const std::string& lower) { return upper + "\r\n" + lower + "\r\n\r\n"; }
const std::string kBlankPair = pair(chartLine("", "", ""), chartLine("", "", ""));

// A product chart of one objective with one benefit and one feature.
void oneProductObjective(CourseState& state) {
    resetChart(state);
    state.chartObjectives[1] = pad("Cut costs") + pad("by ten percent");
    state.chartBenefits[1] = pad("Lower price") + pad("");
    state.chartFeatures[1] = pad("Bulk packs") + pad("");
    state.chartRowCount = 1;
}

// Keeps the product objective, enters a second one, ends at the third.
const std::string kKeepAndAddOne = " Y" + entry("Win tenders") + entry("Volume deal") + "{Enter}" +
                                   entry("Fixed price", "for a year") + "{Enter}" + "N" + "{Enter}";

TEST_F(CustomerOutputTest, ThePrintedCustomerChart) {
    for (const char* word : {"product", "service"}) {
        restart();
        state.fillIns[1] = word;
        state.answers[kOutputMode] = 2;
        state.endPromptBase = 3;
        state.endPromptWide = 48;
        oneProductObjective(state);
        printToFile();
        const HandBack end = run(kKeepAndAddOne, &runObfcust);
        ASSERT_TRUE(end.handedBack) << end.error;

        const std::string offering = std::string(word) == "product" ? "Product:  " : "Service:  ";
        std::string expected = std::string(30, ' ') + "CUSTOMER OBF CHART\r\n"
                               "\r\n"
                               "Customer: Acme Stores\r\n"
                               "Company:  Inkwell Ltd\r\n" +
                               offering + "Quill Pen\r\n" + "\r\n" + kDashes + "\r\n" +
                               "   CUSTOMER OBJECTIVES           BENEFITS                  FEATURES\r\n" +
                               kDashes + "\r\n";
        expected += pair(chartLine("Cut costs", "Lower price", "Bulk packs"), chartLine("by ten percent", "", ""));
        for (int n = 2; n <= 4; ++n) expected += kBlankPair;
        expected += pair(chartLine("Win tenders", "Fixed price", "Volume deal"), chartLine("", "for a year", ""));
        for (int n = 6; n <= 16; ++n) expected += kBlankPair;
        expected += "\f";
        EXPECT_EQ(printed(), expected) << word;

        EXPECT_EQ(state.chartRowCount, 2);
        EXPECT_EQ(state.promptCode, 3 + 48 + 1);
        EXPECT_EQ(state.promptPos, "2579");
        EXPECT_EQ(end.startedFile, "DRIV");
        // The notice while it printed stays on the screen.
        EXPECT_EQ(text(23), pad("         Save these OBF charts.  You will use them", 80));
        EXPECT_EQ(text(24), pad("         in the Quillon Program.", 80));
        EXPECT_EQ(attr(23, 10), kPlain);
    }
}

TEST_F(CustomerOutputTest, EveryNormalEndLeavesThePromptAtRow25Column79) {
    struct {
        const char* how;
        Number outputMode;
        std::string printer;  // empty: print to a file
        std::string keysAfter;
        Number promptCode;
    } cases[] = {
        {"printed", 2, "", "", 3 + 48 + 1},
        {"shown", 1, "", "{snap:shown} ", 0},
        {"printer fault", 2, "fail:1", "{snap:notice} {snap:shown} ", 0},
        {"no printer", 2, "none", "{snap:notice} {snap:shown} ", 0},
    };
    for (const auto& c : cases) {
        restart();
        state.answers[kOutputMode] = c.outputMode;
        state.endPromptBase = 3;
        state.endPromptWide = 48;
        state.promptCode = 1;
        oneProductObjective(state);
        if (c.printer.empty()) {
            printToFile();
        } else {
            machine->printer = makePrinter(c.printer == "none" ? c.printer : c.printer + ":" + (root / "out").string());
        }
        const HandBack end = run(kKeepAndAddOne + c.keysAfter, &runObfcust);
        ASSERT_TRUE(end.handedBack) << c.how << ": " << end.error;
        EXPECT_EQ(state.promptPos, "2579") << c.how;
        EXPECT_EQ(state.promptCode, c.promptCode) << c.how;
        if (snaps.count("notice")) {
            EXPECT_EQ(shown(snaps.at("notice"), 23, 1, 34), "A printer error has been detected,") << c.how;
        }
        if (snaps.count("shown")) {
            const ScreenAt& s = snaps.at("shown");
            EXPECT_EQ(shown(s, 23, 1, 80),
                      pad("Refer to Worksheet 2, Specific Customer OBF Chart, in the Program Guide", 80))
                << c.how;
            EXPECT_EQ(shown(s, 14, 5, 20), pad("Win tenders")) << c.how;
        }
    }
}

// A printer that fails at any line of the customer chart: the notice and the chart
// on the screen follow, and the program hands back at "2579".
TEST_F(CustomerOutputTest, AFaultAtEveryLineOfTheSheetGivesTheFallbackAndTheHandBack) {
    auto start = [&] {
        restart();
        state.answers[kOutputMode] = 2;
        state.promptCode = 1;
        oneProductObjective(state);
    };
    start();
    printToFile();
    ASSERT_TRUE(run(kKeepAndAddOne, &runObfcust).handedBack);
    const std::string sheet = printed();
    long lines = 0;
    for (auto at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
    ASSERT_GT(lines, 40);
    for (long n = 1; n <= lines; ++n) {
        SCOPED_TRACE("fault at line " + std::to_string(n));
        start();
        machine->printer = makePrinter("fail:" + std::to_string(n));
        const HandBack end = run(kKeepAndAddOne + "  ", &runObfcust);
        ASSERT_TRUE(end.handedBack) << end.error;
        EXPECT_EQ(state.promptPos, "2579");
        EXPECT_EQ(state.promptCode, 0);
    }
}

TEST_F(CustomerOutputTest, QAtTheStartUpWaitHandsBackAtOnce) {
    oneProductObjective(state);
    state.promptCode = 3;
    machine->display.putCell(1, 1, Cell{'Z', 7});
    const HandBack end = run("xq", &runObfcust);
    ASSERT_TRUE(end.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2501");  // not a normal end: the position stays
    EXPECT_EQ(machine->display.charAt(1, 1), 'Z');
    EXPECT_EQ(state.chartObjectives[1], pad("Cut costs") + pad("by ten percent"));
}

TEST_F(CustomerOutputTest, BackspaceAtALineStartIsIgnoredWithoutABeep) {
    // Three Backspaces at a first position (line 1, line 2, line 2 again after C went):
    // obfprod beeps at each, obfcust ignores them.
    for (auto [program, beepsExpected] : {std::pair{&runObfprod, 3u}, std::pair{&runObfcust, 0u}}) {
        restart();
        state.chartRowCount = 0;
        ASSERT_EQ(run(" {Bksp}AB{Enter}{Bksp}C{Bksp}{Bksp}D", program).end, RunEnd::WaitingForKey);
        EXPECT_EQ(beeps(), beepsExpected);
        EXPECT_EQ(text(6, 5, 20), pad("AB"));
        EXPECT_EQ(text(7, 5, 20), "D" + std::string(19, '_'));  // Backspace never goes back into line 1
        EXPECT_EQ(machine->display.cursorRow(), 7);
        EXPECT_EQ(machine->display.cursorColumn(), 6);
    }
}

TEST_F(CustomerOutputTest, HelpFilesAreNamedWithLowerCaseExtensions) {
    state.chartRowCount = 0;
    // The course's files are found whatever the case of their names.
    ASSERT_EQ(run(" Ab{F1}", &runObfcust).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(24, 32, 18), "| OBJECTIVE HELP |");

    // The name asked for shows in the log when the file is missing.
    for (auto [program, logged] : {std::pair{&runObfcust, "BENE.hlp: no such file"},
                                   std::pair{&runObfprod, "BENE.HLP: no such file"}}) {
        restart();
        state.chartRowCount = 0;
        std::filesystem::remove(courseDir / "BENE.HLP");
        ASSERT_TRUE(machine->log.open(root / "course.log"));
        ASSERT_EQ(run(" " + entry("Obj") + entry("Feat") + "{Enter}B{F1}", program).end, RunEnd::WaitingForKey);
        EXPECT_NE(readFile(root / "course.log").find(logged), std::string::npos) << logged;
        EXPECT_EQ(machine->display.cursorColumn(), 32);  // the entry goes on
    }
}

TEST_F(CustomerOutputTest, TheTypicalListHasTheCustomerHelpLine) {
    state.chartRowCount = 0;
    ASSERT_EQ(run(" {F2}", &runObfcust).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(25, 1, 79), "            Arrow keys scroll chart. Space Bar returns to OBF chart.           ");
    EXPECT_EQ(attr(25, 13), kRetype);  // palette14 on black
    EXPECT_EQ(text(2, 21, 38), listText(0));
}

}  // namespace
}  // namespace sc::test
