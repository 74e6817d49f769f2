// The driver's interaction: prompts, questions, branches, launching programs and
// resuming after them, and menus with their questionnaires.
#include <gtest/gtest.h>

#include "driver/driver.hpp"
#include "screen_script.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

using namespace sc::test;

// Gives each test the same text file and a way to play a lesson. Afterwards the tests read the
// outcome from the result, `state` and `machine`.
class Interaction : public CourseFixture {
protected:
    void SetUp() override {
        CourseFixture::SetUp();
        // Records count from 1: 3 is the question's page, 4 a prompt line of its own, 5 to 9 the
        // menu items, and 11 to 14 three menu questions, the first of them two lines long. The
        // tests use these numbers, so a line put in between shifts them all.
        writeText("LESN.DAT", {"H1", "H2", "Do you sell?", "> Pick one: %  ", "  1. Often|", "  2. Seldom|",
                               "  3. Never|", "  4. Later|", "  5. Always|", "not an item", "First question",
                               "> and its end", "> Second", "> Third"});
    }
    RunResult play(LessonBuilder& lesson, const std::string& keys) {
        writeScript(lesson.build());
        return run(keys);
    }
};

// A question whose page shows record 3 and asks with the standard prompt.
Question standard(const std::string& keys, std::vector<std::string> targets, const std::string& kind = "B") {
    Question q;
    // First and last record of the page. Both are 3, which leaves the prompt line in record 4 out.
    q.records = "00030003";
    q.kind = kind;
    q.keys = keys;
    // Targets pair with keys by position: the first key goes to the first target.
    q.targets = std::move(targets);
    return q;
}

TEST_F(Interaction, AQuestionShowsItsKeysWaitsForOneAndJumps) {
    LessonBuilder l;
    l.add(openText("LESN")).add(question(standard("YN", {"@yes", "@no_"}))).label("@no_").add(stop());
    // Each path ends in a jump to a record that does not exist, and the number in the error tells
    // which path ran: 8888 for yes, 9999 from stop() for no.
    l.label("@yes").add(placed({{1, "03"}, {5, "8888"}}));
    const RunResult r = play(l, "xy");
    ASSERT_NE(r.error.find("record 8888"), std::string::npos) << "y chose the first target: " << r.error;
    // Choices count from 1 in the order of the question's keys, and the small y has matched the
    // capital Y.
    EXPECT_EQ(state->answers[kLastChoice], 1);
    EXPECT_EQ(machine->keyboard.beepCount(), 1u) << "x is not a key of the question";
    // " Type Y or N - %" without its leading blank, the % a blank, ending at column 39.
    EXPECT_EQ(state->promptText, "Type Y or N -  ");
    EXPECT_EQ(row(24).substr(24, 15), "Type Y or N - Y") << "the key is echoed where the % was";
    // The 15 characters of the prompt end at column 39, so they start at 39 - 15 + 1 = 25, on row
    // 24.
    EXPECT_EQ(state->promptPos, "2425Q");
    EXPECT_EQ(state->keyMode, 0);
    EXPECT_EQ(state->promptCode, 0);
    EXPECT_EQ(row(1).substr(0, 12), "Do you sell?");
}

TEST_F(Interaction, FourteenKeysAreShortenedOnlyOnNarrowScreens) {
    const std::string keys = "ABCDEFGHIJKLMN";
    // All keys lead to the same place, so the choice is read from the stored answer and not from
    // the jump.
    const std::vector<std::string> targets(14, "@end");
    for (const auto& [kind, expected] :
         {std::pair{"B", std::string("Type A,B,C,D,E,F,... or N -  ")},
          std::pair{"C", std::string("Type A,B,C,D,E,F,G,H,I,J,K,L,M or N -  ")}}) {
        LessonBuilder l;
        Question q = standard(keys, targets, kind);
        // The prompt ends at column 79 on the 80-column screen and at 39 on the other. `kind` is a
        // plain character pointer here, and wrapping it in a string makes == compare the text.
        q.promptPos = std::string(kind) == "C" ? "2479Q" : "2439Q";
        l.add(openText("LESN")).add(question(q)).label("@end").add(stop());
        const RunResult r = play(l, "n");
        EXPECT_NE(r.error.find("record 9999"), std::string::npos) << r.error;
        EXPECT_EQ(state->promptText, expected) << kind;
        EXPECT_EQ(state->answers[kLastChoice], 14);
    }
}

TEST_F(Interaction, AnOwnPromptLineReplacesTheStandardOne) {
    LessonBuilder l;
    Question q = standard("12", {"@end", "@end"});
    // Record 4 starts with > and is now within the page's range, so it serves as the prompt.
    q.records = "00030004";
    l.add(openText("LESN")).add(question(q)).label("@end").add(stop());
    play(l, "2");
    // The leading "> " is dropped, the % becomes a blank and what follows it is cut off: "> Pick
    // one: %  " leaves "Pick one:" and two blanks.
    EXPECT_EQ(state->promptText, "Pick one:  ");
    EXPECT_EQ(state->answers[kLastChoice], 2);
    EXPECT_EQ(row(2), std::string(40, ' ')) << "the prompt line is not part of the page";
}

TEST_F(Interaction, AKeyListedTwiceSelectsItsFirstEntry) {
    LessonBuilder l;
    // Were the second A to win, the jump would go to @two and the error would name record 9999
    // instead of 7777.
    l.add(openText("LESN")).add(question(standard("AAB", {"@one", "@two", "@two"}))).label("@two").add(stop());
    l.label("@one").add(placed({{1, "03"}, {5, "7777"}}));
    const RunResult r = play(l, "a");
    EXPECT_NE(r.error.find("record 7777"), std::string::npos) << r.error;
}

TEST_F(Interaction, APromptWithoutACursorLocatorEndsTheCourse) {
    // Replaces the fixture's file. Record 4 is again a prompt line, but without the % that marks
    // the cursor's place.
    writeText("LESN.DAT", {"H1", "H2", "text", ">no locator"});
    LessonBuilder l;
    Question q = standard("YN", {"0004", "0004"});
    q.records = "00030004";
    l.add(openText("LESN")).add(question(q));
    // No keys are given: the course has to end before it waits for one.
    const RunResult r = play(l, "");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_EQ(row(1).substr(0, 27), "NO CURSOR LOCATOR IN PROMPT");
}

TEST_F(Interaction, BranchesJumpOnAnAnswerUnlessItOrItsEntryIsZero) {
    struct Case {
        Number lastChoice;
        std::string expected;
    };
    // With entries 5555, 0000 and 6666, answer 1 takes the first and 3 the third. Answer 0 selects
    // no entry and answer 2 finds 0000, so both go on to the stop that follows.
    for (const Case& c : {Case{0, "record 9999"}, Case{1, "record 5555"}, Case{2, "record 9999"},
                          Case{3, "record 6666"}}) {
        LessonBuilder l;
        l.add(branch(1, {"5555", "0000", "6666"})).add(stop());
        writeScript(l.build());
        // The callback plants the answer in the state, so no question has to be played first.
        const RunResult r = run("", false, [&](CourseState& s) { s.answers[kLastChoice] = c.lastChoice; });
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.lastChoice << ": " << r.error;
    }
    LessonBuilder bad;
    // An answer number out of range is a course error that names the script and the record. The
    // builder's first command stands in record 4.
    bad.add(branch(99, {"5555"}));
    writeScript(bad.build());
    const RunResult r = run();
    EXPECT_NE(r.error.find("LESSON.SCR, record 4"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("answers"), std::string::npos) << r.error;
}

TEST(LaunchArguments, SplitAsTheListIsWritten) {
    using List = std::vector<std::string>;
    // Inside parentheses the blanks belong to the arguments, and the closing one ends the list:
    // "then more" is ignored.
    EXPECT_EQ(launchArguments("( one , two)then more"), (List{" one ", " two"}));
    EXPECT_EQ(launchArguments("a,,b   "), (List{"a", "", "b"}));
    EXPECT_EQ(launchArguments("a,b,"), (List{"a", "b", ""}));
    // A blank list is one empty argument, not an empty list.
    EXPECT_EQ(launchArguments("      "), (List{""}));
    EXPECT_EQ(launchArguments("x \xE5\xE6 "), (List{"x"}));
}

TEST_F(Interaction, TheLocationFlagChoosesTheProgramFile) {
    // Neither file exists, so the launch fails and its error quotes the name that was tried.
    // Matching the quotes as well shows that the second name has no drive in front.
    for (const auto& [flag, file] : {std::pair{"U", "B:ABCD.EXE"}, std::pair{"u", "ABCD.exe"}}) {
        LessonBuilder l;
        l.add(launch("ABCD", flag, "(1,2)"));
        const RunResult r = play(l, "");
        EXPECT_EQ(r.end, RunEnd::CourseError);
        EXPECT_NE(r.error.find(std::string("\"") + file + "\""), std::string::npos) << r.error;
        // Arguments are stored from index 1, and they are in place even though the launch failed.
        EXPECT_EQ(state->params[2], "2");
    }
}

TEST_F(Interaction, MenusSelectWithDigitsAndWrappingArrows) {
    struct Case {
        const char* keys;
        const char* answers;
    };
    // The third case in steps: x, 6, F1 and a do nothing, as there are only five items, and 4 is
    // taken. After the ignored 9 the first Up picks item 1 and the second wraps to 5. Two Downs
    // then pick 1 and 2, which gives "452".
    const Case cases[] = {
        {"3{Enter}{Enter}2{Enter}5{Enter}", "325"},     // ENTER without a choice does nothing
        {"{Enter}5{Down}{Enter}1{Up}{Enter}{Down}{Enter}", "151"},  // wrap both ways; the first key down picks 1
        {"x6{F1}a4{Enter}9{Up}{Up}{Enter}{Down}{Down}{Enter}", "452"},  // other keys are ignored
    };
    for (const Case& c : cases) {
        LessonBuilder l;
        const std::string menuLoad = placed({{1, "04"}, {3, "00020009"}, {11, "03"}, {13, "1"}, {15, "5"}});
        // The two boxes read top, left, bottom, right, and their text starts one row and one
        // column inside. The box 02021020 has its question at row 3, column 3, and 02222038 has
        // its items from row 3, column 23.
        const std::string menu = placed({{1, "15"}, {3, "00110014"}, {11, "BG070301000000"}, {24, "2S"},
                                         {26, "02021020"}, {34, "02222038"}, {54, "H000000"}});
        l.add(openText("LESN")).add(menuLoad).add(menu).add(stop());
        const RunResult r = play(l, c.keys);
        EXPECT_NE(r.error.find("record 9999"), std::string::npos) << c.keys << ": " << r.error;
        EXPECT_EQ(state->answerInputs[3], c.answers) << c.keys;
        EXPECT_EQ(state->menuItemCount, 5);
        EXPECT_EQ(state->menuItems[5].substr(0, 11), "  5. Always");
    }
    // The items and the question on the screen, the last highlight in colour table entries 1 on 2.
    EXPECT_EQ(row(3).substr(22, 10), "  1. Often");
    // Item n stands on row 3 + 4 * (n - 1), so item 5 is on row 19. These checks see the screen of
    // the last case.
    EXPECT_EQ(row(3 + 4 * 4).substr(22, 11), "  5. Always");
    EXPECT_EQ(machine->display.cellAt(3 + 4 * 1, 25).attr, 0x01) << "after the last answer the items are redrawn plain";
    EXPECT_EQ(row(3).substr(2, 6), " Third") << "the last question in the question box";
    EXPECT_EQ(row(25).substr(7, 32), "Type a number, then press ENTER.");
}

TEST_F(Interaction, EveryAnswerIsToldWithItsScriptRecordAndItem) {
    LessonBuilder l;
    const std::string menuLoad = placed({{1, "04"}, {3, "00020009"}, {11, "03"}, {13, "1"}, {15, "5"}});
    const std::string menu = placed({{1, "15"}, {3, "00110014"}, {11, "BG070301000000"}, {24, "2S"},
                                     {26, "02021020"}, {34, "02222038"}, {54, "H000000"}});
    // Both keys lead to the menu, so the answer given does not change the rest of the run.
    l.add(openText("LESN")).add(question(standard("YN", {"@mnu", "@mnu"}))).label("@mnu");
    l.add(menuLoad).add(menu).add(stop());
    std::vector<LearnerAnswer> told;
    writeScript(l.build());
    run("xn3{Enter}2{Enter}{Down}{Enter}", false, [&](CourseState&) {
        // Attached from the callback so that it is in place before the first answer. `told` is
        // captured by reference and outlives the run.
        machine->onAnswer = [&](const LearnerAnswer& a) { told.push_back(a); };
    });
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(told.size(), 4u);
    // Item 0 marks an answer to a question command; the questions of a menu count from 1. The
    // refused x is not told at all.
    EXPECT_EQ(told[0].item, 0);
    EXPECT_EQ(told[0].answer, "N") << "the key as the question lists it";
    const long menuRecord = told[1].record;
    EXPECT_GT(menuRecord, told[0].record);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(told[static_cast<std::size_t>(i)].record, menuRecord);
        EXPECT_EQ(told[static_cast<std::size_t>(i)].item, i);
    }
    EXPECT_EQ(told[1].answer + told[2].answer + told[3].answer, "321") << "the first arrow picks item 1";
}

TEST_F(Interaction, TheSelectionIsHighlightedOnTextScreensAndAnArrowOnGraphics) {
    for (const std::string kind : {"B", "A"}) {
        LessonBuilder l;
        const std::string menuLoad = placed({{1, "04"}, {3, "00020009"}, {11, "03"}, {13, "1"}, {15, "5"}});
        const std::string menu = placed({{1, "15"}, {3, "00110014"}, {11, kind + "G070301000000"}, {24, "2S"},
                                         {26, "02021020"}, {34, "02222038"}, {54, "H000000"}});
        l.add(openText("LESN")).add(menuLoad).add(menu).add(stop());
        // Without ENTER the run stops while waiting for a key, with the selection still on the
        // screen.
        const RunResult r = play(l, "3");
        ASSERT_EQ(r.end, RunEnd::WaitingForKey) << r.error;
        const int itemRow = 3 + 4 * 2;  // item 3: spacing 4 from row 3
        if (kind == "B") {
            // The high half of an attribute is the background, the low half the foreground. The
            // colours 07, 03 and 01 give 0x37 for the selected item and 0x01 for the plain ones.
            EXPECT_EQ(machine->display.cellAt(itemRow, 25).attr, 0x37) << "entry 1 (7) on entry 2 (3)";
            EXPECT_EQ(machine->display.cellAt(3, 25).attr, 0x01) << "item 1 plain";
        } else {
            const GraphicsScreen& g = machine->display.graphics();
            // Cells are 8 pixels wide and column 23 starts at 8 * 22 = 176, so x = 168 is the cell
            // left of the item. Row 11 starts at y = 80.
            const int x = 8 * 23 - 16, y = 8 * itemRow - 8;
            EXPECT_EQ(g.pixel(x, y), 2) << "the arrow's top";
            EXPECT_EQ(g.pixel(x + 1, y + 3), 2) << "painted inside";
            EXPECT_EQ(g.pixel(x + 4, y + 4), 2) << "the arrow's point";
            EXPECT_EQ(g.pixel(x + 4, y), 0);
        }
    }
}

}  // namespace
}  // namespace sc
