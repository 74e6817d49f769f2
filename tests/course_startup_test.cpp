// The course start-up fills the block's fixed fields and keeps the learner's
// own copy of the lesson script, which holds the bookmark between runs.
#include <gtest/gtest.h>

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

TEST_F(Startup, TheLearnersScriptCopyIsMadeOnceAndKeptAcrossRuns) {
    const std::string original = records(script(4, {"05"}), kScriptRecordLength);
    writeFile(courseDir / "LESSON.SCR", original);
    CourseLog log;
    const auto copy = prepareScriptCopy(courseDir / "LESSON.SCR", stateDir, false, log);
    EXPECT_EQ(copy, stateDir / "LESSON.SCR");
    EXPECT_EQ(readFile(copy), original);

    // A bookmark in the copy survives the next start ...
    std::string bookmarked = original;
    bookmarked.replace(2 * 19 + 14, 4, "121 ");
    writeFile(copy, bookmarked);
    prepareScriptCopy(courseDir / "LESSON.SCR", stateDir, false, log);
    EXPECT_EQ(readFile(copy), bookmarked);
    // ... until the learner restarts.
    prepareScriptCopy(courseDir / "LESSON.SCR", stateDir, true, log);
    EXPECT_EQ(readFile(copy), original);
}

TEST_F(Startup, ANewVersionOfTheCoursesScriptReplacesAStaleCopy) {
    writeFile(courseDir / "LESSON.SCR", records(script(4, {"05"}), kScriptRecordLength));
    CourseLog log;
    const auto copy = prepareScriptCopy(courseDir / "LESSON.SCR", stateDir, false, log);
    const std::string changed = records(script(4, {"05", "03  0004"}), kScriptRecordLength);
    writeFile(courseDir / "LESSON.SCR", changed);
    prepareScriptCopy(courseDir / "LESSON.SCR", stateDir, false, log);
    EXPECT_EQ(readFile(copy), changed);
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
