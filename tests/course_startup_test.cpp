// The course start-up fills the block's fixed fields and keeps the learner's
// own copy of the lesson script, which holds the bookmark between runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include "course_fixture.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::readFile;
using test::records;
using test::script;
using test::writeFile;

class Startup : public CourseFixture {};

TEST_F(Startup, FillsTheFixedFieldsAndLeavesTheDriverToBeginAtTheEntry) {
    CourseSettings course;
    course.palette[6] = 14;
    course.displayFlagB = true;
    LearnerSettings learner;
    learner.learnerFirstName = "Ann";
    learner.customerName = "Acme";
    learner.offeringKind = "service";
    learner.outputMode = 2;
    CourseState s;
    s.promptCode = 51;
    fillFixedFields(s, course, learner);

    EXPECT_EQ(s.trueValue, -1);
    EXPECT_EQ(s.falseValue, 0);
    EXPECT_EQ(s.quitRequested, -1);
    EXPECT_EQ(s.promptCode, 0);
    EXPECT_EQ(s.commandLengths[6], 65);
    EXPECT_EQ(s.commandLayouts[12], "110101060202");
    EXPECT_EQ(s.promptTexts[0], "");
    EXPECT_EQ(s.promptTexts[1], course.promptTexts[0]);
    EXPECT_EQ(s.promptTexts[9], course.promptTexts[8]);
    EXPECT_EQ(s.nextProgram, "DRIV");
    EXPECT_EQ(s.programDrive, "B");
    EXPECT_EQ(s.endPromptWide + s.endPromptBase + s.endPromptKey, 51);  // "C" screen, end-aligned, mode 3
    EXPECT_EQ(s.palette6, 14);
    EXPECT_EQ(s.displayFlagB, -1);
    EXPECT_EQ(s.displayFlagA, 0);
    EXPECT_EQ(s.learnerFirstName, "Ann");
    EXPECT_EQ(s.customerName, "Acme");
    EXPECT_EQ(s.fillIns[1], "service");
    EXPECT_EQ(s.answers[kOutputMode], 2);
}

// Prepares the learner's copy of the course's LESSON.SCR in the state folder.
void prepare(const std::filesystem::path& courseDir, const std::filesystem::path& stateDir, bool restart) {
    StateFolder folder(stateDir);
    CourseLog log;
    ::close(prepareScriptCopy(courseDir / "LESSON.SCR", "LESSON.SCR", folder, restart, log));
}

TEST_F(Startup, TheLearnersScriptCopyIsMadeOnceAndKeptAcrossRuns) {
    const std::string original = records(script(4, {"05"}), kScriptRecordLength);
    writeFile(courseDir / "LESSON.SCR", original);
    const auto copy = stateDir / "LESSON.SCR";
    prepare(courseDir, stateDir, false);
    EXPECT_EQ(readFile(copy), original);

    // A bookmark in the copy survives the next start ...
    std::string bookmarked = original;
    bookmarked.replace(2 * 19 + 14, 4, "121 ");
    writeFile(copy, bookmarked);
    prepare(courseDir, stateDir, false);
    EXPECT_EQ(readFile(copy), bookmarked);
    // ... until the learner restarts.
    prepare(courseDir, stateDir, true);
    EXPECT_EQ(readFile(copy), original);
}

TEST_F(Startup, ANewVersionOfTheCoursesScriptReplacesAStaleCopy) {
    writeFile(courseDir / "LESSON.SCR", records(script(4, {"05"}), kScriptRecordLength));
    prepare(courseDir, stateDir, false);
    const std::string changed = records(script(4, {"05", "03  0004"}), kScriptRecordLength);
    writeFile(courseDir / "LESSON.SCR", changed);
    prepare(courseDir, stateDir, false);
    EXPECT_EQ(readFile(stateDir / "LESSON.SCR"), changed);
}

// The copy is read and written a piece at a time; the piece size is 64 KiB, so a
// script of several pieces with a change in its last one shows both the streaming
// and the comparison past the first piece.
TEST_F(Startup, ALongScriptIsCopiedWholeAndAChangeInItsLastPieceIsSeen) {
    std::vector<std::string> commands(9000, "05");
    writeScript(script(4, commands));
    prepare(courseDir, stateDir, false);
    EXPECT_EQ(learnerScript(), readFile(courseDir / "LESSON.SCR"));
    commands.back() = "03  0004";
    writeScript(script(4, commands));
    prepare(courseDir, stateDir, false);
    EXPECT_EQ(learnerScript(), readFile(courseDir / "LESSON.SCR"));
}

TEST_F(Startup, AScriptOfMoreThan9999RecordsIsACourseErrorBeforeAnythingIsCopied) {
    writeScript(script(4, std::vector<std::string>(9996, "05")));  // 9,999 records: a course
    EXPECT_NO_THROW(prepare(courseDir, stateDir, true));
    writeScript(script(4, std::vector<std::string>(9997, "05")));
    try {
        prepare(courseDir, stateDir, true);
        FAIL() << "10,000 records were taken";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.file(), "LESSON.SCR");
        EXPECT_NE(std::string(e.what()).find("10000 records"), std::string::npos) << e.what();
    }
    EXPECT_EQ(learnerScript().size(), 9999u * 19) << "the copy of the last good script stays";
}

TEST_F(Startup, OpensTheCopyAsFileTwoAndNeverWritesTheCourseFolder) {
    writeScript(script(4, {"05"}));
    const std::string before = readFile(courseDir / "LESSON.SCR");
    Machine machine;
    machine.folder = CourseFolder(courseDir, "");
    CourseState s;
    startCourse(machine, s, CourseSettings{}, LearnerSettings{}, stateDir, false);
    EXPECT_TRUE(machine.files.isOpen(kScriptFile));
    EXPECT_EQ(machine.files.read(kScriptFile, 3).substr(14, 4), "0004");
    machine.files.write(kScriptFile, 3, "ENTRY         0009 ");
    EXPECT_EQ(readFile(courseDir / "LESSON.SCR"), before);
}

TEST_F(Startup, AMissingScriptIsACourseErrorNamingIt) {
    Machine machine;
    machine.folder = CourseFolder(courseDir, "");
    CourseState s;
    try {
        startCourse(machine, s, CourseSettings{}, LearnerSettings{}, stateDir, false);
        FAIL();
    } catch (const CourseError& e) {
        EXPECT_NE(std::string(e.what()).find("LESSON.SCR"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace sc
