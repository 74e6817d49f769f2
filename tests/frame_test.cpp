// The exercise frame: which keys end a prompt wait in each key mode, quitting,
// erasing the prompt, and the hand-back.
#include <gtest/gtest.h>

#include "frame/frame.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/course_error.hpp"
#include "platform/program_start.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

// Runs the exercise frame against a real machine and course state, with typed keys in place of a
// learner. Each test sets the prompt code or key mode, lets a wait or a hand-back run, then checks
// what it left behind: unread keys, the quit flag, the prompt fields and the screen cells. The
// machine and state live through a whole test, so a later wait starts from what the earlier one
// left.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillFixedFields(state, CourseSettings{}, LearnerSettings{});
        state.quitRequested = kFalse;
        machine.display.setTextMode(80);
        // Row and column as two digits each: "2550" is row 25, column 50, where the text is
        // printed below.
        state.promptPos = "2550";
        state.promptText = "PRESS";
        machine.display.locate(25, 50);
        machine.display.print("PRESS");
    }
    // Types the keys ahead; returns how many the wait left unread.
    std::size_t wait(const std::string& keys, bool driver = false) {
        // The script is empty because the keys are pressed straight into the keyboard, where those
        // left unread can be counted. The member keeps the source alive, since the keyboard gets
        // only a bare pointer.
        keySource = std::make_unique<HeadlessKeys>(std::vector<ScriptItem>{}, nullptr);
        machine.keyboard.setSource(keySource.get());
        // Only plain keys work here: std::get throws if the script item is something else, such as
        // a {snap:...}.
        for (const ScriptItem& item : parseKeyScript(keys)) machine.keyboard.press(std::get<Key>(item));
        Frame frame(machine, state);
        if (driver) frame.driverPromptWait(); else frame.promptWait();
        std::size_t left = 0;
        while (machine.keyboard.hasKey()) {
            machine.keyboard.poll();
            ++left;
        }
        return left;
    }
    std::string promptCells() const {
        std::string s;
        // Columns 50 to 54 are the five letters of PRESS.
        for (int c = 50; c <= 54; ++c) s += static_cast<char>(machine.display.charAt(25, c));
        return s;
    }

    Machine machine;
    CourseState state;
    std::unique_ptr<HeadlessKeys> keySource;
};

TEST_F(FrameTest, CodesWithoutAPromptKindReadNoKeyAndLeaveTheScreen) {
    // Each code is a multiple of 16, so its low four bits are zero and all three keys stay unread.
    for (Number code : {0.f, 16.f, 32.f, 48.f, 64.f, 128.f}) {
        state.promptCode = code;
        EXPECT_EQ(wait("xyz"), 3u) << "code " << code;
        EXPECT_EQ(state.promptCode, 0);
        EXPECT_EQ(state.keyMode, 0);
        EXPECT_EQ(promptCells(), "PRESS");
    }
}

TEST_F(FrameTest, TheKeyModeIsTheLowFourBitsOfThePromptCode) {
    struct Case {
        Number code;
        const char* keys;
        std::size_t unread;  // keys left after the wait ended
        Number quit;
    };
    // 19 is 16 + 3 and 129 is 128 + 1; -1 has all low bits set, giving 15. The first row leaves
    // the quit flag true and the second expects false, so the wait itself must clear it.
    const Case cases[] = {
        {19, "x{F1}q z", 2, kTrue},   // mode 3: x and F1 ignored, q quits
        {19, " q", 1, kFalse},        // mode 3: the space goes on
        {129, "Qa z", 1, kFalse},     // mode 1: only the space bar; Q is ignored
        {-1, "{F1}z", 1, kFalse},     // mode 15: any key, an extended one too
        {2, "Q z", 2, kFalse},        // mode 2 in an exercise: any first key ends it, Q is no quit
        {4, "{Left}z", 1, kFalse},    // mode 4 likewise
    };
    for (const Case& c : cases) {
        state.promptCode = c.code;
        state.promptText = "PRESS";
        EXPECT_EQ(wait(c.keys), c.unread) << "code " << c.code << " keys " << c.keys;
        EXPECT_EQ(state.quitRequested, c.quit) << "code " << c.code << " keys " << c.keys;
        EXPECT_EQ(state.promptCode, 0);
        EXPECT_EQ(promptCells(), "     ") << "the prompt is erased";
        // The wait erased the prompt, so it is drawn again for the next case.
        machine.display.locate(25, 50);
        machine.display.print("PRESS");
    }
}

TEST_F(FrameTest, TheDriversWaitTakesBAndQuitsOnQInModeFour) {
    state.promptText = "PRESS";
    state.keyMode = 2;
    // The driver's wait takes its mode from keyMode, set directly here. The space and z remain,
    // hence 2.
    EXPECT_EQ(wait("xB z", true), 2u);  // x ignored, B ends it
    state.keyMode = 4;
    EXPECT_EQ(wait("q z", true), 2u);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_FALSE(machine.display.cursorVisible());
    state.keyMode = -3;  // a pause: no key is read, nothing is erased
    machine.display.locate(25, 50);
    machine.display.print("PRESS");
    const auto before = machine.clock.elapsed();
    EXPECT_EQ(wait("z", true), 1u);
    // Mode -3 pauses for three steps of the machine's clock.
    EXPECT_EQ(machine.clock.elapsed() - before, 3 * Clock::kPauseStep);
    EXPECT_EQ(promptCells(), "PRESS");
}

TEST_F(FrameTest, AnEmptyPromptTextOnlyMovesTheCursor) {
    state.promptCode = 1;
    state.promptText = "";
    state.promptPos = "1020";
    // Code 1 waits for the space bar, so this one key ends the wait.
    wait(" ");
    EXPECT_EQ(machine.display.cursorRow(), 10);
    EXPECT_EQ(machine.display.cursorColumn(), 20);
    EXPECT_EQ(promptCells(), "PRESS");
}

TEST_F(FrameTest, AfterAQuitTheExerciseHandsBackAtOnceWithNoPrompt) {
    state.promptCode = 3;
    state.promptPos = "2550";
    state.nextProgram = "DRIV";
    keySource = std::make_unique<HeadlessKeys>(parseKeyScript("Q"), nullptr);
    machine.keyboard.setSource(keySource.get());
    Frame frame(machine, state);
    try {
        // Q in mode 3 quits, and the hand-back arrives as a thrown ProgramStart, so the line after
        // it is reached only on failure.
        frame.promptWaitOrQuit();
        FAIL() << "no hand-back";
    } catch (const ProgramStart& start) {
        EXPECT_EQ(start.fileName(), "DRIV");
    }
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2550");
    EXPECT_EQ(state.quitRequested, kTrue);
}

TEST_F(FrameTest, HandBackLeavesThePromptAndStartsTheNextProgramAsStored) {
    state.nextProgram = "b:driv.exe";
    Frame frame(machine, state);
    try {
        frame.handBack("2579", 51);
    } catch (const ProgramStart& start) {
        EXPECT_EQ(start.fileName(), "b:driv.exe");
    }
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(state.promptCode, 51);
}

TEST_F(FrameTest, ReadKeyFoldsOnlyTheLowerCaseLetters) {
    // "{{" types one brace. The brace directly follows z in ASCII, so a folding range one too wide
    // would show here.
    keySource = std::make_unique<HeadlessKeys>(parseKeyScript("az{{~{F2}"), nullptr);
    machine.keyboard.setSource(keySource.get());
    Frame frame(machine, state);
    EXPECT_EQ(frame.readKey(), "A");
    EXPECT_EQ(frame.readKey(), "Z");
    EXPECT_EQ(frame.readKey(), "{");
    EXPECT_EQ(frame.readKey(), "~");
    // An extended key is a zero byte plus a code; without the length 2 the string would end at the
    // zero.
    EXPECT_EQ(frame.readKey(), std::string("\0<", 2));
    EXPECT_THROW(frame.readKey(), KeysExhausted);
}

}  // namespace
}  // namespace sc
