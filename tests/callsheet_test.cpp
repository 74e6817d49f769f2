// The call planning sheet: its printed bytes (single and continued records, the
// names, the form feed), a working printer that leaves the screen alone, and a
// printer fault anywhere in the sheet giving the notice and the three screen pages.
#include <gtest/gtest.h>

#include <map>

#include "program_fixture.hpp"
#include "quiz/quiz_programs.hpp"

namespace sc {
namespace {

using test::HandBack;
using test::ProgramFixture;

constexpr long kTitle = 3;  // the sheet's text begins after the file's two header lines

std::string pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// A continued record: the text filled out with dashes to all 40 characters.
std::string continued(std::string s) {
    s.resize(40, '-');
    return s;
}

class Callsheet : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        state.learnerFirstName = "Pat";
        state.learnerLastName = "Lee";
        state.palette0 = 4;   // the fallback's background
        state.palette6 = 15;  // its text
        state.promptPos = "2510";
    }

    // The title record, sheet records 1-49 (blank unless given) and the notice.
    void openSheet(const std::map<long, std::string>& sheet, const std::vector<std::string>& notice) {
        std::vector<std::string> lines = {"CALL TEXT", "HEADER TWO", "       CALL PLANNING SHEET"};
        for (long k = 1; k <= 49; ++k) lines.push_back(sheet.count(k) ? sheet.at(k) : "");
        lines.insert(lines.end(), notice.begin(), notice.end());
        openText(lines);
        state.textFirstRecord = kTitle;
        state.textLastRecord = static_cast<Number>(kTitle + 49 + static_cast<long>(notice.size()));
    }

    // Sheet lines "Line k" on every record, with continued records where each
    // screen page ends or holds pairs, so every page fits its rows.
    void openPagedSheet() {
        std::map<long, std::string> sheet;
        for (long k = 1; k <= 49; ++k) sheet[k] = "Line " + std::to_string(k);
        sheet[15] = continued("Line 15 goes on");
        sheet[16] = "and ends in record 16";
        sheet[27] = "Line 27 is printed only";
        for (long k : {28L, 30L, 32L}) sheet[k] = continued("Line " + std::to_string(k) + " goes on");
        openSheet(sheet, {"  The printer is not ready.", "  Your sheet is shown on the screen.", "  Copy it by hand."});
    }

    void failAt(long line, bool keepLines = false) {
        std::string target = "fail:" + std::to_string(line);
        if (keepLines) target += ":" + (root / "printer.out").string();
        machine->printer = makePrinter(target);
    }

    HandBack run(const std::string& keys) { return runProgram(&runCallsheet, keys); }

    std::uint8_t fallbackAttr() const { return Display::attributeOf(15, 4); }
};

TEST_F(Callsheet, PrintsTheTitleTheForLineAndTheSheetLinesThenAFormFeed) {
    openSheet({{1, "Objective of this call:"},
               {2, "What will the customer gain by the end o"},  // 40 characters: continued
               {3, "f the call?"},
               {4, "Trailing blanks stay"},
               {5, std::string(39, ' ') + "x"}},  // only its 40th character: continued, and blank
              {"Printer fault notice"});
    printToFile();
    const auto r = run("");
    ASSERT_TRUE(r.handedBack);

    const std::string blank39(39, ' ');
    std::string expected = "\r\n\r\n\r\n\r\n\r\n";
    expected += "                 " + pad("       CALL PLANNING SHEET", 40) + "\r\n";
    expected += "\r\n";
    expected += "             For Pat Lee's Call on ______________________\r\n";
    expected += pad("Objective of this call:", 39) + "\r\n";
    expected += "What will the customer gain by the end o" + pad("f the call?", 39) + "\r\n";
    expected += pad("Trailing blanks stay", 39) + "\r\n";
    expected += std::string(39, ' ') + "x" + blank39 + "\r\n";  // records 5 and 6
    for (long k = 7; k <= 49; ++k) expected += blank39 + "\r\n";
    expected += "\f\r\n";
    EXPECT_EQ(printed(), expected);
}

TEST_F(Callsheet, ContinuedRecordsNeverChainAndTheLastOneTakesTheFirstNoticeRecord) {
    openSheet({{2, continued("A")}, {3, continued("B")}, {4, "C"}, {49, continued("Z")}}, {"N1 notice", "N2"});
    state.learnerFirstName = "";
    state.learnerLastName = "";
    printToFile();
    ASSERT_TRUE(run("").handedBack);

    std::vector<std::string> lines;
    const std::string out = printed();
    for (std::size_t at = 0; at < out.size();) {
        const auto end = out.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 8u + 48u + 1u);  // records 2+3 and 49+50 are pairs
    EXPECT_EQ(lines[7], "             For  's Call on ______________________") << "empty names";
    EXPECT_EQ(lines[8], std::string(39, ' '));
    EXPECT_EQ(lines[9], continued("A") + continued("B").substr(0, 39)) << "record 3's 40th character is dropped";
    EXPECT_EQ(lines[10], pad("C", 39)) << "record 4 starts a line of its own";
    EXPECT_EQ(lines[55], continued("Z") + pad("N1 notice", 39));
    EXPECT_EQ(lines[56], "\f");
}

TEST_F(Callsheet, AWorkingPrinterLeavesTheScreenAloneAndAsksNoKey) {
    openPagedSheet();
    printToFile();
    machine->display.setTextMode(40);
    machine->display.locate(7, 9);
    const auto changes = machine->display.changeCount();
    const auto r = run("");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(machine->display.changeCount(), changes);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text40);
    EXPECT_EQ(machine->display.cursorRow(), 7);
    EXPECT_EQ(machine->keyboard.waitCount(), 0u);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2510");
    EXPECT_NE(printed().find("Line 27 is printed only"), std::string::npos);
}

TEST_F(Callsheet, AFaultOnTheFirstLineShowsTheNoticeAndTheThreePagesThenHandsBack) {
    openPagedSheet();

    // The notice, all 40 characters of each record from row 8, column 18.
    failAt(1);
    auto r = run("");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    const Display& d = machine->display;
    EXPECT_EQ(d.mode(), ScreenMode::Text80);
    EXPECT_EQ(d.border(), 4);
    EXPECT_FALSE(d.cursorVisible());
    EXPECT_EQ(text(8, 18, 40), pad("  The printer is not ready.", 40));
    EXPECT_EQ(text(9, 18, 40), pad("  Your sheet is shown on the screen.", 40));
    EXPECT_EQ(text(10, 18, 40), pad("  Copy it by hand.", 40));
    EXPECT_EQ(text(8, 1, 17), std::string(17, ' '));
    EXPECT_EQ(text(11, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");
    EXPECT_EQ(attr(8, 20), fallbackAttr());
    EXPECT_EQ(attr(1, 1), fallbackAttr()) << "the cleared screen";

    // Page 1: records 1-15, record 15 continued by 16; other keys are ignored without a beep.
    failAt(1);
    r = run("x{Enter}{F1} ");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(machine->keyboard.beepCount(), 0u);
    EXPECT_EQ(text(1, 1, 80), pad(std::string(16, ' ') + "       CALL PLANNING SHEET", 80));
    EXPECT_EQ(text(2, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(3, 1, 80), pad("         For Pat Lee's Call on ____________________", 80));
    EXPECT_EQ(text(4, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(5, 1, 80), pad("Line 1", 80));
    EXPECT_EQ(text(18, 1, 80), pad("Line 14", 80));
    EXPECT_EQ(text(19, 1, 80), pad(continued("Line 15 goes on") + "and ends in record 16", 80));
    EXPECT_EQ(text(20, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(8, 1, 80), pad("Line 4", 80)) << "the notice is cleared";
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");

    // Page 2: records 17-26; record 27 is not shown; page 1's rows below are blanked.
    failAt(1);
    r = run("  ");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(1, 24, 19), "CALL PLANNING SHEET");
    EXPECT_EQ(text(3, 10, 4), "For ");
    EXPECT_EQ(text(5, 1, 80), pad("Line 17", 80));
    EXPECT_EQ(text(14, 1, 80), pad("Line 26", 80));
    for (int row = 15; row <= 23; ++row) EXPECT_EQ(text(row, 1, 80), std::string(80, ' ')) << "row " << row;

    // Page 3: records 28-49 with three pairs fill rows 5-23.
    failAt(1);
    r = run("   ");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(5, 1, 80), pad(continued("Line 28 goes on") + "Line 29", 80));
    EXPECT_EQ(text(8, 1, 80), pad("Line 34", 80));
    EXPECT_EQ(text(23, 1, 80), pad("Line 49", 80));
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");

    // After the third page's wait: the hand-back, with the prompt row blanked.
    failAt(1);
    r = run("    ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2510");
    EXPECT_EQ(text(24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(23, 1, 7), "Line 49");
}

TEST_F(Callsheet, AFaultLaterInTheSheetDropsTheRestOfIt) {
    openPagedSheet();
    failAt(10, true);  // five empty lines, the title, an empty line, the For line and Line 1 go out
    const auto r = run("");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(printed(), "\r\n\r\n\r\n\r\n\r\n" + std::string(17, ' ') + pad("       CALL PLANNING SHEET", 40) +
                             "\r\n\r\n             For Pat Lee's Call on ______________________\r\n" +
                             pad("Line 1", 39) + "\r\n");
    EXPECT_EQ(text(8, 18, 27), "  The printer is not ready.");
}

// A printer that fails at any line of the sheet: the notice and the three pages
// follow (a space bar each), and the program hands back normally.
TEST_F(Callsheet, AFaultAtEveryLineOfTheSheetGivesTheFallbackAndTheHandBack) {
    openPagedSheet();
    printToFile();
    ASSERT_TRUE(run("").handedBack);
    const std::string sheet = printed();
    long lines = 0;
    for (auto at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
    ASSERT_GT(lines, 40);
    for (long n = 1; n <= lines; ++n) {
        SCOPED_TRACE("fault at line " + std::to_string(n));
        failAt(n);
        const auto r = run("    ");
        ASSERT_TRUE(r.handedBack) << r.error;
        EXPECT_EQ(text(1, 17, 26), "       CALL PLANNING SHEET") << "the last page of the fallback";
        EXPECT_EQ(r.startedFile, "DRIV");
        EXPECT_EQ(state.promptCode, 0);
    }
}

TEST_F(Callsheet, AQuitPrintsNothing) {
    openPagedSheet();
    printToFile();
    state.promptCode = 3;
    const auto r = run("Q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(printed(), "");
}

TEST_F(Callsheet, AShortTextFileIsACourseErrorBeforeAnythingIsPrinted) {
    openText({"CALL TEXT", "HEADER TWO", "TITLE", "Line 1", "Line 2"});
    state.textFirstRecord = kTitle;
    state.textLastRecord = kTitle;
    printToFile();
    const auto r = run("");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_EQ(r.error, "LESN.DAT, record 6: there is no record 6 (the file has 5 records)");
    EXPECT_EQ(printed(), "");
}

TEST_F(Callsheet, ScreenTextThatDoesNotFitAboveThePromptRow) {
    struct Case {
        const char* name;
        long blankFrom;        // page 3's records from this one on are blank (50: none)
        long noticeRecords;    // records of the notice
        std::string error;     // empty: the pages are shown
    };
    const std::vector<Case> cases = {
        {"22 lines on page 3, the last three blank", 47, 3, ""},
        {"22 lines of text on page 3", 50, 3,
         "LESN.DAT, record 50: page 3 of the call sheet on the screen has more lines than rows 5 to 23 hold"},
        {"a notice of 17 records", 47, 17,
         "LESN.DAT, record 69: the call sheet's printer-fault notice has more lines than rows 8 to 23 hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine = std::make_unique<Machine>(true);
        std::map<long, std::string> sheet;
        for (long k = 28; k < c.blankFrom; ++k) sheet[k] = "Line " + std::to_string(k);
        std::vector<std::string> notice;
        for (long i = 1; i <= c.noticeRecords; ++i) notice.push_back("  Notice " + std::to_string(i));
        openSheet(sheet, notice);
        failAt(1);
        const auto r = run("   ");
        if (c.error.empty()) {
            EXPECT_EQ(r.end, RunEnd::WaitingForKey) << r.error;
            EXPECT_EQ(text(23, 1, 8), "Line 46 ");
            EXPECT_EQ(text(24, 39, 5), "Press");
        } else {
            EXPECT_EQ(r.end, RunEnd::CourseError);
            EXPECT_EQ(r.error, c.error);
        }
    }
}

}  // namespace
}  // namespace sc
