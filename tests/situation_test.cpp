// situation: the section questions, the section layouts, skipping declined
// sections' explanations, situationFlag, the "SITUATION FACTORS" sheet, the
// screen fallback, and the driver branching on the flag afterwards.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/form_programs.hpp"
#include "program_fixture.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Records 3-12 the five questions (two records each), 13-60 an explanation
// block of three records for each of the sixteen items, 61 ends the last block,
// 98-99 the printer-fault text.
std::vector<std::string> situationText() {
    // A record's number is its index plus one, so r[2] is record 3. The second question fills its
    // first record with all 40 characters; its continuation begins with the blank that keeps "and"
    // and "short-term" apart once the two are joined.
    std::vector<std::string> r = {"SITUATION", "TEXT",
                                  "Do you know the current practices?", "",
                                  "Do you know the customer's long-term and", " short-term plans?",
                                  "Do you know the resources?", "",
                                  "Do you know how decisions are made?", "",
                                  "Do you know the competition?", ""};
    // Item k starts at record 13 + 3(k - 1), so item 8 is at record 34 and item 16 ends at 60. The
    // number in the text lets a test see which block is on the screen.
    for (int item = 1; item <= 16; ++item) {
        char first[40];
        std::snprintf(first, sizeof first, ">Item %02d explained", item);
        r.insert(r.end(), {first, " over two records", " and a last line"});
    }
    r.emplace_back(">");
    // At this point r holds 61 records; the 36 empty ones added here make the next two land on 98
    // and 99.
    r.resize(97);
    r.insert(r.end(), {"    THE PRINTER IS NOT READY.", " Press the space bar."});
    return r;
}

// Items per section, 16 in all, matching the blocks in situationText. The sections therefore start
// at items 1, 6, 8, 12 and 14, which tells a test the explanation a section should open with.
constexpr int kItems[] = {5, 2, 4, 2, 3};

// An answered section: Y, the first item's two lines, the other items left
// empty, N to the changes question, and the space bar for the guide reminder.
std::string answered(int section, const std::string& first = "x{Enter}{Enter}", bool reminder = false) {
    // An item takes two Enters once its first line has text, but one Enter when that line is
    // empty. That is why `first` carries its own Enters and the repeat covers only the remaining
    // items: section 1 adds four, section 2 adds one. Passing "{Enter}" as `first` leaves the
    // whole section empty.
    return "y" + first + repeat("{Enter}", kItems[section - 1] - 1) + "n" + (reminder ? " " : "");
}

class SituationTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        openText(situationText());
        state.textFirstRecord = 3;
        state.textLastRecord = 99;
        // These give the two attributes checked below: background 1 with foreground 11 is 0x1B,
        // and with foreground 15 it is 0x1F.
        state.palette0 = 1;
        state.palette10 = 11;
        state.palette14 = 15;
        state.answers[kOutputMode] = 2;
        state.answers[kSituationFlag] = 0;
        // What the driver left on the screen.
        Display& d = machine->display;
        d.setTextMode(80);
        for (int row : {1, 4, 21}) {
            d.locate(row, 1);
            d.print("DRIVER ROW");
        }
    }
    // Each call starts the program from its first question, so a test that looks at a later moment
    // passes all the earlier keys again with more added. When the keys run out the result is
    // WaitingForKey, and the screen can be read as it stands at that wait.
    HandBack run(const std::string& keys) {
        state.promptCode = 0;
        return runProgram(&runSituation, keys);
    }

    static constexpr std::uint8_t kNormal = 0x1B, kEntry = 0x1F;
};

TEST_F(SituationTest, TheQuestionsEndAtColumn78AndTheDriversRowsStay) {
    ASSERT_EQ(run("").end, RunEnd::WaitingForKey);
    for (int row : {1, 4, 21}) EXPECT_EQ(text(row, 1, 10), "DRIVER ROW") << row;
    EXPECT_EQ(text(6, 1, 26), "    \x11\x10  SITUATION FACTORS ");
    EXPECT_EQ(attr(6, 5), kNormal);
    // The question with its closing blank has 35 characters, from column 44 to 78: 43 + 35 = 78,
    // and two columns stay blank.
    EXPECT_EQ(text(22), blanks(43) + "Do you know the current practices? " + blanks(2));
    EXPECT_EQ(attr(22, 44), kNormal);
    EXPECT_FALSE(machine->display.cursorVisible());
    EXPECT_EQ(machine->display.cursorRow(), 23) << "the question's line is ended";
    EXPECT_EQ(state.promptCode, 51);

    ASSERT_EQ(run("n").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(22), blanks(19) + "Do you know the customer's long-term and short-term plans? " + blanks(2))
        << "the two records joined, cut after the first of two blanks";
}

TEST_F(SituationTest, AQuestionWithoutTwoBlanksInARowIsEmptyButStillAsked) {
    std::vector<std::string> records = situationText();
    // The question is cut at the first two blanks in a row, so this text must have none within its
    // 80 joined characters. The first record has exactly 40 and the second has more than 40, so no
    // padding supplies the pair.
    records[2] = "Do-you-know-the-customer's-current-pract";
    records[3] = "ices?-(answer-Y-or-N)-and-then-go-on-to-the-next-question-of-the";
    openText(records);
    ASSERT_EQ(run("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(22), blanks(80));
    ASSERT_EQ(run("x").end, RunEnd::WaitingForKey);
    EXPECT_EQ(machine->keyboard.beepCount(), 1u) << "the yes/no key is read all the same";
}

TEST_F(SituationTest, AllDeclinedSetsFlagOnePrintsNothingAndShowsNoReminder) {
    printToFile();
    state.answers[kOutputMode] = 3;  // print and remind
    const HandBack h = run("nnnnn");
    ASSERT_TRUE(h.handedBack) << "no reminder waited for the space bar";
    EXPECT_EQ(state.answers[kSituationFlag], 1);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(state.promptCode, 51);
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(h.startedFile, "DRIV");
    EXPECT_EQ(machine->display.cursorRow(), 11);
    EXPECT_EQ(machine->display.cursorColumn(), 1);
}

TEST_F(SituationTest, AllAnsweredWithAnEntryEachSetsFlagTwo) {
    state.answers[kOutputMode] = 1;
    std::string keys;
    for (int s = 1; s <= 5; ++s) keys += answered(s, "x{Enter}{Enter}", true);
    ASSERT_TRUE(run(keys).handedBack);
    EXPECT_EQ(state.answers[kSituationFlag], 2);
    EXPECT_EQ(state.promptCode, 0) << "after the guide reminder";
}

TEST_F(SituationTest, ASectionAnsweredWithEveryItemEmptyDoesNotCount) {
    printToFile();
    std::string keys;
    for (int s = 1; s <= 4; ++s) keys += answered(s);
    // Section 5 gets Y and then three bare Enters, one for each item. It leaves the flag at 1 like
    // a declined section, yet the sheet is still printed, as the other four hold entries.
    keys += answered(5, "{Enter}");
    ASSERT_TRUE(run(keys).handedBack);
    EXPECT_EQ(state.answers[kSituationFlag], 1);
    EXPECT_NE(printed(), "");
}

TEST_F(SituationTest, SectionOneFillsRows10To19) {
    ASSERT_EQ(run("y").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(8, 8, 22), "\x10  CURRENT PRACTICES: ");
    const char* labels[] = {"User status:", "Usage or volume:", "Satisfaction status:", "Buying\\selling pattern:",
                            "Resources in use:"};
    for (int i = 0; i < 5; ++i) {
        // Five items of two rows each with no gap between them: the labels fall on rows 10, 12,
        // 14, 16 and 18, and the last entry row is 19.
        const int row = 10 + 2 * i;
        EXPECT_EQ(text(row, 10, 3), "\x10  ") << row;
        EXPECT_EQ(text(row, 13, static_cast<int>(std::strlen(labels[i]))), labels[i]);
        EXPECT_EQ(attr(row, 13), kNormal);
    }
    for (int row = 10; row <= 19; ++row) {
        EXPECT_EQ(text(row, 44, 34), " " + std::string(32, '_') + " ") << row;
        EXPECT_EQ(attr(row, 45), kEntry);
    }
    EXPECT_EQ(text(20), blanks(80));
    EXPECT_EQ(attr(10, 10), kEntry) << "the first item's mark is lit";
    EXPECT_EQ(text(22, 2, 17), "Item 01 explained");
    EXPECT_EQ(machine->display.cursorRow(), 10);
    EXPECT_EQ(machine->display.cursorColumn(), 45);
}

TEST_F(SituationTest, ADeclinedSectionSkipsItsExplanationsAndSectionThreeUsesRow20) {
    ASSERT_EQ(run(answered(1) + "n" + "y").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(22, 1, 40), " Item 08 explained" + blanks(22)) << "blocks 6 and 7 belong to the declined section";
    EXPECT_EQ(text(22, 41, 15), "over two record");
    EXPECT_EQ(text(23, 2, 16), "and a last line ");
    EXPECT_EQ(text(8, 8, 14), "\x10  RESOURCES: ");
    EXPECT_EQ(text(8, 22, 10), blanks(10)) << "the heading before is cleared";
    // Four items of two entry rows with a blank row between them start at 10, 13, 16 and 19, the
    // last one reaching row 20.
    const int rows[] = {10, 13, 16, 19};
    const char* labels[] = {"Money:", "Time:", "Facilities:", "Personnel:"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text(rows[i], 10, 3) + text(rows[i], 13, static_cast<int>(std::strlen(labels[i]))),
                  std::string("\x10  ") + labels[i]);
        EXPECT_EQ(text(rows[i], 45, 32), std::string(32, '_'));
        EXPECT_EQ(text(rows[i] + 1, 45, 32), std::string(32, '_'));
    }
    for (int row : {12, 15, 18}) EXPECT_EQ(text(row), blanks(80)) << row;
    EXPECT_EQ(text(11, 10, 20), blanks(20)) << "section 1's labels are gone";
}

TEST_F(SituationTest, TheSheetPrintsEverySectionAndBlanksForEmptyItems) {
    printToFile();
    const std::string keys = answered(1, "Regular user{Enter}since 2019{Enter}") + "n" +
                             answered(3, "Big budget{Enter}{Enter}") + "n" + "n";
    ASSERT_TRUE(run(keys).handedBack);
    EXPECT_EQ(state.answers[kSituationFlag], 1);
    const std::string empty = "     \r\n";   // an item of a declined section
    const std::string left = "      \r\n";   // an item left empty: its joined value is one blank
    // A printed value is the first line without its trailing blanks, one blank, and the second
    // line at its full 32 characters. "since 2019" has 10, leaving 22 blanks; an empty second line
    // leaves all 32. Declined sections keep their headings and item labels, and a form feed comes
    // after the last section.
    EXPECT_EQ(printed(),
              "\r\n"
              "        SITUATION FACTORS\r\n"
              "\r\n"
              "CURRENT PRACTICES:\r\n"
              "\r\n"
              ">User status:\r\n"
              "     Regular user since 2019" + blanks(22) + "\r\n" +
              ">Usage or volume:\r\n" + left + ">Satisfaction status:\r\n" + left +
              ">Buying\\selling pattern:\r\n" + left + ">Resources in use:\r\n" + left +
              "\r\n\r\n"
              "PLANS:\r\n"
              "\r\n"
              ">Long-term plans:\r\n" + empty + ">Short-term plans:\r\n" + empty +
              "\r\n\r\n"
              "RESOURCES:\r\n"
              "\r\n"
              ">Money:\r\n"
              "     Big budget " + blanks(32) + "\r\n" +
              ">Time:\r\n" + left + ">Facilities:\r\n" + left + ">Personnel:\r\n" + left +
              "\r\n\r\n"
              "DECISION MAKING PROCESS:\r\n"
              "\r\n"
              ">Who decides:\r\n" + empty + ">Who influences decision:\r\n" + empty +
              "\r\n\r\n"
              "COMPETITION:\r\n"
              "\r\n"
              ">Who:\r\n" + empty + ">Why:\r\n" + empty + ">Strategy:\r\n" + empty +
              "\f\r\n");
}

TEST_F(SituationTest, AFaultAfterTheSheetBeganShowsTheAnsweredSectionsOneScreenEach) {
    const auto out = root / "partial.out";
    // The printer accepts four lines and fails at the fifth, so the file keeps the blank line, the
    // title, another blank line and the first section heading.
    machine->printer = makePrinter("fail:5:" + out.string());
    const std::string keys = answered(1, "Regular user{Enter}since 2019{Enter}") + "n" +
                             answered(3, "Big budget{Enter}{Enter}") + "n" + "n";
    ASSERT_EQ(run(keys).end, RunEnd::WaitingForKey);
    EXPECT_EQ(readFile(out), "\r\n        SITUATION FACTORS\r\n\r\nCURRENT PRACTICES:\r\n");
    EXPECT_EQ(text(6), blanks(80)) << "the form heading is blanked";
    EXPECT_EQ(text(8), blanks(80));
    EXPECT_EQ(text(9, 20, 40), "    THE PRINTER IS NOT READY." + blanks(11));
    EXPECT_EQ(text(10, 20, 21), " Press the space bar.");
    EXPECT_EQ(attr(9, 24), kNormal);
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");

    ASSERT_EQ(run(keys + " ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(6, 5, 21), "\x11\x10  SITUATION FACTORS");
    EXPECT_EQ(text(8, 8, 21), "\x10  CURRENT PRACTICES:");
    EXPECT_EQ(text(10, 10, 15), "\x10  User status:");
    EXPECT_EQ(attr(10, 13), kNormal);
    EXPECT_EQ(text(10, 45, 13), "Regular user ");
    EXPECT_EQ(text(11, 45, 11), "since 2019 ");
    EXPECT_EQ(attr(10, 45), kEntry) << "the values in the entry colour";
    EXPECT_EQ(text(12, 10, 19), "\x10  Usage or volume:");
    EXPECT_EQ(text(10, 9, 1) + text(10, 77, 4), blanks(5)) << "no underlines";
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.") << "a wait between two sections";

    // One space bar is for the fault text and one for the wait between sections 1 and 3; the
    // declined sections 2, 4 and 5 take no screen and no key.
    const HandBack h = run(keys + "  ");
    ASSERT_TRUE(h.handedBack) << "no wait after the last section shown";
    EXPECT_EQ(text(8, 8, 22), "\x10  RESOURCES:" + blanks(9));
    EXPECT_EQ(text(10, 13, 6), "Money:");
    EXPECT_EQ(text(10, 45, 11), "Big budget ");
    EXPECT_EQ(text(11, 45, 32), blanks(32));
    EXPECT_EQ(text(12), blanks(80)) << "section 1 is cleared";
    EXPECT_EQ(text(24), blanks(80));
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(state.promptCode, 51);
}

// A printer that fails at any line of the sheet: the fault text and the answered
// sections follow, and the program hands back normally at "2579".
TEST_F(SituationTest, AFaultAtEveryLineOfTheSheetGivesTheFallbackAndTheHandBack) {
    const std::string keys = answered(1, "Regular user{Enter}since 2019{Enter}") + "n" +
                             answered(3, "Big budget{Enter}{Enter}") + "n" + "n";
    printToFile();
    ASSERT_TRUE(run(keys).handedBack);
    const std::string sheet = printed();
    long lines = 0;
    // The search steps over both characters of each pair found. These keys give 54 lines; the
    // check for more than 30 keeps the loop below from passing on an empty or cut sheet.
    for (auto at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
    ASSERT_GT(lines, 30);
    // The loop includes the last line, the one with the form feed, so a fault when the sheet is
    // all but finished is covered too.
    for (long n = 1; n <= lines; ++n) {
        SCOPED_TRACE("fault at line " + std::to_string(n));
        machine->printer = makePrinter("fail:" + std::to_string(n));
        const HandBack h = run(keys + "   ");
        ASSERT_TRUE(h.handedBack) << h.error;
        EXPECT_EQ(state.promptPos, "2579");
    }
}

// The driver launches situation and, a few commands later, branches on situationFlag.
class SituationInTheCourse : public CourseFixture {};

TEST_F(SituationInTheCourse, TheDriverBranchesOnTheFlagLater) {
    writeText("SITN.DAT", situationText());
    LessonBuilder l;
    // Other commands stand between the launch and the branch, so the flag has to outlive the
    // program that set it.
    l.add(openText("SITN")).add(launch("SITU", " ", "", "00030099")).add("05").add(setPrompt(1, "2401 ", 3)).add("05");
    l.add(branch(12, {"@one", "@two"}));
    // Neither 5555 nor 6666 exists in this short script, so the run ends with an error that names
    // the record, and that tells which branch was taken. Flag 1 takes the first label and flag 2
    // the second.
    l.label("@one").add(gotoRecord("5555"));
    l.label("@two").add(gotoRecord("6666"));
    writeScript(l.build());

    RunResult r = run("nnnnn");
    EXPECT_NE(r.error.find("record 5555"), std::string::npos) << r.error;
    EXPECT_EQ(state->answers[kSituationFlag], 1);

    std::string keys;
    for (int s = 1; s <= 5; ++s) keys += answered(s, "x{Enter}{Enter}", true);  // the course shows the reminder
    r = run(keys);
    EXPECT_NE(r.error.find("record 6666"), std::string::npos) << r.error;
    EXPECT_EQ(state->answers[kSituationFlag], 2);
}

}  // namespace
}  // namespace sc
