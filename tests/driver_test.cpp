// The driver's loop: the entry restart, the commands that act on the script and
// text files, and how faults of a course end the run.
#include <gtest/gtest.h>

#include "course_fixture.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::readFile;
using test::script;

// Most scripts here end with a goto to the absent record 9999: the resulting error naming that
// record shows that the run got past the commands before it and stopped at a known place.
class DriverTest : public CourseFixture {
protected:
    // Each needle must occur somewhere in the error text, in any order. A failed ASSERT_EQ leaves
    // only this helper, so the calling test goes on to its own checks.
    void expectError(const RunResult& r, std::initializer_list<const char*> needles) {
        ASSERT_EQ(r.end, RunEnd::CourseError);
        for (const char* n : needles) EXPECT_NE(r.error.find(n), std::string::npos) << r.error;
    }
};

// The learner's copy must equal the course's script afterwards: stopping at the entry record
// changes nothing in it.
TEST_F(DriverTest, AnEntryRecordWithoutARecordNumberStopsTheCourseWithTheMessage) {
    writeScript(script(0, {"05"}));
    const std::string before = readFile(courseDir / "LESSON.SCR");
    const RunResult r = run();
    expectError(r, {"LESSON.SCR", "record 3", "entry section"});
    EXPECT_EQ(row(1).substr(0, 28), " *** ESECT Not Defined ***  ");
    EXPECT_EQ(row(2), std::string(80, ' '));
    EXPECT_EQ(machine->display.cellAt(1, 2).attr, 0x07);
    EXPECT_EQ(machine->keyboard.beepCount(), 1u);
    EXPECT_EQ(learnerScript(), before);
}

TEST_F(DriverTest, ABookmarkMakesTheNextRunResumeAfterIt) {
    // Index 0 is record 4, so filling up to 116 commands ends at record 119 and puts the bookmark
    // at 120. The goto in record 4 jumps straight there, over the no-ops.
    std::vector<std::string> commands = {"03  0120"};
    while (commands.size() < 116) commands.push_back("05");  // records 5 to 119
    commands.push_back("16");                                // record 120
    commands.push_back("03  9999");                          // record 121
    writeScript(script(4, commands));
    const std::string before = readFile(courseDir / "LESSON.SCR");

    expectError(run(), {"record 9999"});
    const std::string copy = learnerScript();
    // Records are 19 bytes, so the third one, the entry, starts at offset 38. Command 16 in record
    // 120 stores the number of the record after it, 121.
    EXPECT_EQ(copy.substr(2 * 19, 19), "ENTRY         121  ");
    EXPECT_EQ(copy.substr(3 * 19), before.substr(3 * 19)) << "only the entry record changes";
    EXPECT_EQ(readFile(courseDir / "LESSON.SCR"), before) << "the course folder is never written";

    expectError(run(), {"record 9999"});
    // The first run did execute record 4, so this holds only if the second run entered at 121 and
    // its log starts afresh.
    EXPECT_EQ(courseLog().find("record 4:"), std::string::npos) << courseLog();
    EXPECT_NE(courseLog().find("record 121: command 03"), std::string::npos);

    // A restart ignores the stored bookmark and enters at record 4 again.
    run("", /*restart=*/true);
    EXPECT_NE(courseLog().find("record 4: command 03"), std::string::npos);
}

TEST_F(DriverTest, AGotoBeyondTheScriptNamesTheFileAndTheRecord) {
    writeScript(script(4, {"03  0500"}));
    expectError(run(), {"LESSON.SCR", "record 500"});
}

// The digits 0003 and 0004 of the second command choose the text records that become the two
// headers. Each header keeps the full 40 characters: 10 of "line three" plus 30 blanks.
TEST_F(DriverTest, OpenTextReadsTheHeadersOrFailsNamingTheMissingFile) {
    writeText("LESN.DAT", {"HEADER ONE", "HEADER TWO", "line three", "line four"});
    writeScript(script(4, {"08        LESN", "0800030004xxxx", "03  9999"}));
    expectError(run(), {"record 9999"});
    EXPECT_TRUE(machine->files.isOpen(kTextFile));
    EXPECT_EQ(state->fileHeader1, "line three" + std::string(30, ' '));
    EXPECT_EQ(state->fileHeader2, "line four" + std::string(31, ' '));

    // A failed open has to name both the missing text file and the script record that asked for
    // it.
    writeScript(script(4, {"08        MISS"}));
    expectError(run(), {"MISS.DAT", "LESSON.SCR, record 4"});
}

TEST_F(DriverTest, TextFileNamesAreFoundIgnoringCaseAndAfterTheCoursePrefix) {
    writeText("lesn.dat", {"H1", "H2"});
    test::writeFile(courseDir / "course.toml", "courseDir = \"C:\\\\SALES\\\\\"\n");
    writeScript(script(4, {"08        LESN", "03  9999"}));
    expectError(run(), {"record 9999"});
    EXPECT_EQ(state->fileHeader1.substr(0, 2), "H1");
}

// The read in record 6 succeeds on the first pass and fails on the second, because the restart
// enters at 6, past the open in record 4. With the entry still at 4, the file would be opened
// again on each pass.
TEST_F(DriverTest, AfterARestartTheTextFileMustBeOpenedAgain) {
    writeText("LESN.DAT", {"H1", "H2"});
    // 4 opens, 5 moves the entry to 6, 6 reads from the open file, 7 restarts at 6.
    writeScript(script(4, {"08        LESN", "16", "0800010002xxxx", "00"}));
    expectError(run(), {"file number 1", "no file is open"});
    EXPECT_EQ(state->keyMode, 0);
}

// Consecutive record numbers in the log show that each of these commands uses up exactly one
// record, known code or not.
TEST_F(DriverTest, NoOpAndUnknownCodesConsumeTheirRecords) {
    writeScript(script(4, {"05", "17", "99", "03  9999"}));
    expectError(run(), {"record 9999"});
    const std::string log = courseLog();
    for (const char* line : {"record 4: command 05", "record 5: command 17", "record 6: command 99",
                             "record 7: command 03"}) {
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
}

TEST_F(DriverTest, AScriptThatLoopsWithoutAKeyWaitIsStopped) {
    // The goto in record 4 targets itself, so only the command limit can end this run.
    writeScript(script(4, {"03  0004"}));
    expectError(run(), {"1000000 commands without waiting for a key"});
}

// The driver started by an exercise's hand-back shows the exercise's prompt
// before it runs the command at `scriptRecord`.
TEST_F(DriverTest, AHandBackPromptIsShownBeforeTheNextCommand) {
    test::writeFile(courseDir / "course.toml",
                    "promptTexts = [\"Go on\", \"2\", \"Press the SPACE BAR, or Q to quit\", \"" +
                        std::string(30, 'x') + "\", \"" + std::string(20, 'y') + "\", \"6\", \"7\", \"8\", \"9\"]\n");
    writeScript(script(4, {"03  9999"}));
    // A position is two digits of row, two of column and an optional letter. The fields ending in
    // After hold what the driver must leave in the state, and row, start and length say where the
    // text must stand.
    struct Case {
        Number code;
        const char* pos;
        const char* displayKindBefore;
        int row, start;
        std::size_t length;
        const char* posAfter;
        const char* displayKindAfter;
    };
    // The low four bits pick the text, counted from 1: 51 is 32 + 16 + 3 and picks the third, of
    // 33 characters. Ending at column 79 it starts at 79 - 33 + 1 = 47, which replaces the column
    // in promptPos. The codes from 128 on leave displayKind alone, while 51 and 113 set it to "C".
    const Case cases[] = {
        {51, "2579", "A", 25, 47, 33, "2547", "C"},     // hand-back of a wide exercise: ends at column 79
        {131, "2579Q", "C", 25, 47, 33, "2547Q", "C"},  // from 128 on: the letter of promptPos
        {132, "2579Q", "C", 25, 50, 30, "2550Q", "C"},  // 30 characters ending at 79 start at 50
        {133, "2560R", "C", 25, 60, 19, "2560R", "C"},  // begin-aligned at 60: cut to 79 - 60
        {133, "1009Q", "B", 10, 1, 9, "10 1Q", "B"},    // end-aligned at 9: cut to 9, from column 1
        {113, "0305", "A", 3, 5, 5, "0305", "C"},       // 64 + 32 + 16 + 1: kind 1, begin-aligned, "C"
    };
    for (const Case& c : cases) {
        expectError(run("", false, [&](CourseState& s) {
                        s.quitRequested = kFalse;
                        s.scriptRecord = 4;
                        s.promptCode = c.code;
                        s.promptPos = c.pos;
                        s.displayKind = c.displayKindBefore;
                    }),
                    {"record 9999"});
        EXPECT_EQ(state->promptPos, c.posAfter) << c.code;
        EXPECT_EQ(state->promptText.size(), c.length) << c.code;
        EXPECT_EQ(state->displayKind, c.displayKindAfter) << c.code;
        // The same low bits remain as key mode and prompt code, so 133 leaves 5 in both. The cast
        // to long gives the & an integer operand.
        EXPECT_EQ(state->keyMode, static_cast<Number>(static_cast<long>(c.code) & 15)) << c.code;
        EXPECT_EQ(state->promptCode, static_cast<Number>(static_cast<long>(c.code) & 15));
        // Columns count from 1 and substr from 0, hence start - 1.
        EXPECT_EQ(row(c.row).substr(static_cast<std::size_t>(c.start - 1), c.length), state->promptText) << c.code;
        EXPECT_FALSE(machine->display.cursorVisible());
    }
}

}  // namespace
}  // namespace sc
