// The true/false quiz: its screen, the answers T and F in every way they can be
// typed, right and wrong answers, the record offset across the ten blocks, the
// space-bar waits and the hand-back after the fifth statement.
#include <gtest/gtest.h>

#include "program_fixture.hpp"
#include "quiz/quiz_programs.hpp"

namespace sc {
namespace {

using test::HandBack;
using test::ProgramFixture;

constexpr long kFirst = 3;  // the quiz's text begins after the file's two header lines

// Statement q and comment q as two records each; the first two characters of a
// record are never shown, and a ">" there starts the next block.
std::vector<std::string> quizText() {
    std::vector<std::string> lines = {"QUIZ TEXT", "HEADER TWO"};
    for (int q = 1; q <= 5; ++q) {
        const std::string n = std::to_string(q);
        lines.push_back("> Statement " + n + " first line");
        lines.push_back("  Statement " + n + " second line");
        lines.push_back("> Comment " + n + " first line");
        lines.push_back("  Comment " + n + " second line");
    }
    lines.push_back(">");
    return lines;
}

class Quiz : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        state.palette3 = 1;   // the quiz's background
        state.palette6 = 14;  // its text
        state.textFirstRecord = kFirst;
        state.textLastRecord = kFirst;  // not used by the quiz
        openText(quizText());
    }

    HandBack run(const std::string& keys) { return runProgram(&runQuiz, keys); }

    // Runs the quiz with keys the key script has no name for (any extended key).
    HandBack runKeys(const std::vector<ScriptItem>& keys) {
        keySource = std::make_unique<HeadlessKeys>(keys, nullptr);
        machine->keyboard.setSource(keySource.get());
        return handBackOf(runQuiz);
    }

    // The characters of row r from `from`, with the block characters as '#'
    // (full block) and '.' (light shade).
    std::string picture(int r, int from, int count) const {
        std::string s = text(r, from, count);
        for (char& c : s) {
            if (static_cast<unsigned char>(c) == 219) c = '#';
            if (static_cast<unsigned char>(c) == 176) c = '.';
        }
        return s;
    }

    std::uint64_t beeps() const { return machine->keyboard.beepCount(); }
    std::uint8_t frameAttr() const { return Display::attributeOf(0, 1); }
    std::uint8_t textAttr() const { return Display::attributeOf(14, 1); }
};

TEST_F(Quiz, DrawsTheFrameTheBlockLettersAndTheAnswerBoxInBlackOnTheQuizColour) {
    const auto r = run("");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    const Display& d = machine->display;
    EXPECT_EQ(d.mode(), ScreenMode::Text80);
    EXPECT_EQ(d.border(), 1);

    // The single-line frame from row 1, column 2 to row 25, column 79.
    EXPECT_EQ(text(1, 2, 78), "\xDA" + std::string(76, '\xC4') + "\xBF");
    EXPECT_EQ(text(25, 2, 78), "\xC0" + std::string(76, '\xC4') + "\xD9");
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(text(row, 2, 1), "\xB3") << "row " << row;
        EXPECT_EQ(text(row, 79, 1), "\xB3") << "row " << row;
        EXPECT_EQ(text(row, 1, 1), " ");
        EXPECT_EQ(text(row, 80, 1), " ");
    }
    EXPECT_EQ(attr(1, 2), frameAttr());
    EXPECT_EQ(attr(25, 79), frameAttr());
    EXPECT_EQ(attr(12, 40), frameAttr()) << "the cleared screen";

    // "T" and "F" with their shadows.
    const std::vector<std::string> letters = {
        "#################       ###############  ",
        "#################..     ###############..",
        "   ...#####........     ######...........",
        "      #####..           ############     ",
        "      #####..           ############..   ",
        "      #####..           #####.........   ",
        "      #####..           #####..          ",
        "      #####..           #####..          ",
        "        .....             .....          ",
    };
    for (int row = 3; row <= 11; ++row) {
        EXPECT_EQ(picture(row, 20, 41), letters[static_cast<std::size_t>(row - 3)]) << "row " << row;
        EXPECT_EQ(text(row, 19, 1) + text(row, 61, 1), "  ") << "row " << row;
    }
    EXPECT_EQ(attr(3, 20), frameAttr());
    EXPECT_EQ(attr(4, 37), frameAttr());

    // The double-line answer box, rows 17-23, columns 16-63, blank inside.
    EXPECT_EQ(text(17, 16, 48), "\xC9" + std::string(46, '\xCD') + "\xBB");
    EXPECT_EQ(text(23, 16, 48), "\xC8" + std::string(46, '\xCD') + "\xBC");
    for (int row = 18; row <= 22; ++row) {
        EXPECT_EQ(text(row, 16, 1), "\xBA") << "row " << row;
        EXPECT_EQ(text(row, 63, 1), "\xBA") << "row " << row;
    }
    EXPECT_EQ(attr(17, 16), frameAttr());

    // The first statement and the question in the quiz's text colour, the cursor after it.
    EXPECT_EQ(text(13, 25, 40), "Statement 1 first line" + std::string(18, ' '));
    EXPECT_EQ(text(14, 25, 23), "Statement 1 second line");
    EXPECT_EQ(text(20, 23, 33), "Type T for True or F for False - ");
    EXPECT_EQ(attr(13, 25), textAttr());
    EXPECT_EQ(attr(20, 23), textAttr());
    EXPECT_EQ(d.cursorRow(), 20);
    EXPECT_EQ(d.cursorColumn(), 56);
    EXPECT_TRUE(d.cursorVisible());
}

TEST_F(Quiz, ALowerCaseTIsTakenAsTAndARightAnswerIsAcknowledged) {
    // The letter stands in the box, the cursor hidden, for the pause before the result.
    std::string during;
    bool cursorDuring = true;
    machine->clock.setPresenter([&] {
        during = text(20, 23, 34);
        cursorDuring = machine->display.cursorVisible();
    });
    const auto r = run("t");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(during, "Type T for True or F for False - T");
    EXPECT_FALSE(cursorDuring);
    EXPECT_GT(machine->clock.elapsed().count(), 0);

    EXPECT_EQ(text(20, 23, 36), "         That is correct!           ");
    EXPECT_EQ(attr(20, 32), textAttr());
    EXPECT_EQ(text(19, 27, 36), std::string(36, ' ')) << "no comment after a right answer";
    EXPECT_EQ(beeps(), 0u);
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");
    EXPECT_EQ(attr(24, 39), textAttr());
}

// The learner presses the space bar at once after the answer, while the letter still stands
// in the box: the key is typed during the pause, before the result is shown, and the wait for
// the space bar empties the typeahead, so the result stays until a space bar pressed after it.
TEST_F(Quiz, KeysTypedWhileTheLetterIsShownAreDroppedAndTheResultWaits) {
    for (const char* answer : {"t", "f"}) {
        SCOPED_TRACE(answer);
        machine = std::make_unique<Machine>(true);
        openText(quizText());
        std::vector<std::string> shown;       // the box at each moment of the pause
        std::vector<long> shownAt;            // and the course's clock then, in ms
        machine->clock.setPresenter([&] {
            shown.push_back(text(20, 23, 34));
            shownAt.push_back(static_cast<long>(machine->clock.elapsed().count() / 1000));
            machine->keyboard.press(Key::character(' '));
            machine->keyboard.press(Key::character('t'));
        });
        const std::string letter = answer[0] == 't' ? "T" : "F";
        auto r = run(answer);
        ASSERT_EQ(r.end, RunEnd::WaitingForKey);
        EXPECT_EQ(shown, std::vector<std::string>{"Type T for True or F for False - " + letter});
        EXPECT_EQ(shownAt, std::vector<long>{700}) << "the letter stands for the whole pause, 0.7 s";
        EXPECT_EQ(text(13, 25, 22), "Statement 1 first line") << "the space typed during the pause passed nothing";
        EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");
        EXPECT_EQ(letter == "T" ? text(20, 32, 16) : text(19, 27, 20),
                  letter == "T" ? "That is correct!" : "Comment 1 first line");
        EXPECT_EQ(beeps(), 0u) << "dropped unread: the t typed with it does not beep at the wait";
    }
    // The space bar pressed once the result is shown goes on.
    machine = std::make_unique<Machine>(true);
    openText(quizText());
    const auto r = run("t{Space}");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(13, 25, 22), "Statement 2 first line");
}

TEST_F(Quiz, AWrongAnswerShowsTheCommentWithoutItsFirstTwoAndLastTwoCharacters) {
    auto lines = quizText();
    lines[4] = "> Comment 1 first line, long enough toXY";  // 40 characters
    openText(lines);
    const auto r = run("F");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(19, 27, 36), "Comment 1 first line, long enough to");
    EXPECT_EQ(text(19, 63, 1), "\xBA") << "the box side is not touched";
    EXPECT_EQ(text(20, 27, 22), "Comment 1 second line ");
    EXPECT_EQ(text(20, 23, 4), "    ") << "the question is erased";
    EXPECT_EQ(text(21, 27, 36), std::string(36, ' '));
    EXPECT_EQ(attr(19, 27), textAttr());
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");
}

TEST_F(Quiz, TheRecordOffsetMovesPastShownAndPassedOverComments) {
    // 1: F is wrong (comment 1 shown); 2: T is right (comment 2 passed over); 3: T is wrong.
    const auto r = run("F{Space}T{Space}T");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(13, 25, 40), "Statement 3 first line" + std::string(18, ' '));
    EXPECT_EQ(text(14, 25, 40), "Statement 3 second line" + std::string(17, ' '));
    EXPECT_EQ(text(19, 27, 20), "Comment 3 first line");
    EXPECT_EQ(text(20, 27, 21), "Comment 3 second line") << "no acknowledgement over it";
}

TEST_F(Quiz, TheNextStatementBlanksTheWholeWidthOfALongCommentLine) {
    auto lines = quizText();
    lines[4] = "> Comment one reaching column sixty-two";  // 36 shown characters, columns 27-62
    openText(lines);
    const auto r = run("F{Space}");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(13, 25, 22), "Statement 2 first line");
    EXPECT_EQ(text(19, 17, 46), std::string(46, ' '));
    EXPECT_EQ(text(20, 57, 6), std::string(6, ' ')) << "right of the question";
    EXPECT_EQ(text(19, 63, 1), "\xBA");
}

TEST_F(Quiz, OtherKeysBeepAtTheAnswerAndAtTheSpaceBarWait) {
    auto r = run("xQ7{Enter}{F1}f{Enter}q");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    // x, Q, 7, Enter, and F1 as its zero and its scan code ';': six beeps; then at the wait Enter and q.
    EXPECT_EQ(beeps(), 8u);
    EXPECT_EQ(text(19, 27, 20), "Comment 1 first line") << "f was taken as F";
    EXPECT_EQ(text(24, 39, 32), "Press the SPACE BAR to continue.");

    r = run("f{Space}");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(13, 25, 22), "Statement 2 first line");
    EXPECT_EQ(text(24, 1, 80), " \xB3" + std::string(76, ' ') + "\xB3 ") << "the wait's prompt is erased";
}

TEST_F(Quiz, AnExtendedKeyIsItsZeroAndThenItsScanCodeJudgedAsACharacter) {
    // Right arrow: a zero and scan code 77 ("M"), both beep.
    auto r = run("{Right}");
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(text(20, 23, 36), "Type T for True or F for False -    ") << "still waiting for T or F";

    // Shift-F1 (scan code 84, "T") answers T after its zero beeped; Ctrl-F9 (102, "f") answers F.
    machine = std::make_unique<Machine>(true);
    openText(quizText());
    r = runKeys({Key::extended(84), Key::character(' '), Key::extended(102)});
    ASSERT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(text(13, 25, 22), "Statement 2 first line");
    EXPECT_EQ(text(19, 27, 20), "Comment 2 first line") << "F is wrong for statement 2";
}

TEST_F(Quiz, AfterTheFifthStatementItHandsBackWithoutASpaceBarWait) {
    state.promptCode = 1;  // the driver's prompt is consumed first
    state.promptPos = "2510";
    state.promptText = "PROMPT";
    state.endPromptWide = 48;
    state.endPromptBase = 128;
    state.endPromptKey = 3;
    const auto r = run("{Space}T{Space}T{Space}F{Space}T{Space}T");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.promptPos, "2478");
    EXPECT_EQ(state.promptCode, 48 + 128 + 3);
    EXPECT_EQ(keySource->finished(), true);

    // Statement 5, answered T (wrong), stays with its comment; no space-bar prompt.
    EXPECT_EQ(text(13, 25, 22), "Statement 5 first line");
    EXPECT_EQ(text(19, 27, 20), "Comment 5 first line");
    EXPECT_EQ(text(24, 3, 76), std::string(76, ' '));
    const Display& d = machine->display;
    EXPECT_FALSE(d.cursorVisible());
    EXPECT_EQ(d.cursorRow(), 2);
    EXPECT_EQ(d.cursorColumn(), 1);
}

TEST_F(Quiz, TheCoursesAnswerKeyGivesTheRightAnswersAndTheNumberOfStatements) {
    state.programTexts.quizAnswerKey = "FFT";
    // Statement 1 answered F is right; statement 3, the last, answered F is wrong.
    const auto r = run("F{Space}F{Space}F");
    ASSERT_TRUE(r.handedBack) << "three statements, then the hand-back";
    EXPECT_EQ(keySource->finished(), true);
    EXPECT_EQ(text(13, 25, 22), "Statement 3 first line");
    EXPECT_EQ(text(19, 27, 20), "Comment 3 first line");
}

TEST_F(Quiz, AQuitAtThePromptWaitHandsBackAtOnce) {
    state.promptCode = 3;
    state.promptPos = "2510";
    const auto r = run("q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2510");
    EXPECT_EQ(text(1, 2, 1), " ") << "no quiz screen";
}

TEST_F(Quiz, BlocksThatDoNotFitTheirRowsOrHaveNoEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> statement1;  // replaces the two records of statement 1
        std::string keys;
        std::string error;  // empty: it runs
    };
    const std::vector<Case> cases = {
        {"five records, the fifth blank", {"> S1", "  two", "  three", "  four", "   "}, "t", ""},
        {"five records of text", {"> S1", "  two", "  three", "  four", "  five"}, "t",
         "LESN.DAT, record 7: statement 1 of the quiz has more lines than rows 13 to 16 hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine = std::make_unique<Machine>(true);
        auto lines = quizText();
        lines.erase(lines.begin() + 2, lines.begin() + 4);
        lines.insert(lines.begin() + 2, c.statement1.begin(), c.statement1.end());
        openText(lines);
        const auto r = run(c.keys);
        if (c.error.empty()) {
            EXPECT_EQ(r.end, RunEnd::WaitingForKey) << r.error;
            EXPECT_EQ(text(16, 25, 4), "four");
            EXPECT_EQ(text(17, 16, 1), "\xC9") << "the box is whole";
        } else {
            EXPECT_EQ(r.end, RunEnd::CourseError);
            EXPECT_EQ(r.error, c.error);
        }
    }

    // The last comment without the ">" record that ends it: the text file ends too early.
    machine = std::make_unique<Machine>(true);
    auto lines = quizText();
    lines.pop_back();
    openText(lines);
    const auto r = run("t{Space}t{Space}f{Space}t{Space}f");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_EQ(r.error, "LESN.DAT, record 23: there is no record 23 (the file has 22 records)");
}

}  // namespace
}  // namespace sc
