// The host loop: programs start each other by file name; the host resolves the
// name through the course's program table and keeps the block and open files.
#include <gtest/gtest.h>

#include "app/host.hpp"
#include "frame/frame.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/course_error.hpp"
#include "state/course_settings.hpp"

namespace sc {
namespace {

TEST(LaunchName, StripsTheCoursePrefixOrDriveAndTheExtensionIgnoringCase) {
    EXPECT_EQ(launchNameOf("C:\\COURSE\\obfp.exe", "C:\\COURSE\\"), "OBFP");
    EXPECT_EQ(launchNameOf("c:\\course\\OBFP.EXE", "C:\\COURSE\\"), "OBFP");
    EXPECT_EQ(launchNameOf("B:QUIZ.EXE", "C:\\COURSE\\"), "QUIZ");
    EXPECT_EQ(launchNameOf("DRIV", ""), "DRIV");
    EXPECT_EQ(launchNameOf("OB P.exe", ""), "OB P");  // blanks are kept: no such program
}

// Test programs: each records its start and starts the next one.
std::vector<std::string> started;

void firstProgram(Machine&, CourseState& s) {
    started.push_back("first:" + s.params[1]);
    s.params[1] = "left by first";
    startProgram("c:\\course\\SECO.exe");
}
void secondProgram(Machine& m, CourseState& s) {
    started.push_back("second:" + s.params[1]);
    Frame frame(m, s);
    frame.readKey();  // one key, then the next program
    startProgram("B:EXIT.EXE");
}
void exitProgram(Machine&, CourseState&) { started.push_back("exit"); }
void brokenProgram(Machine&, CourseState&) { startProgram("OB P.exe"); }

// The chart's and the help lists' keypad walks turn NumLock on; the course's other
// programs read the arrows as arrows. Each of these records the key it reads.
std::vector<std::string> keysRead;

void keypadProgram(Machine& m, CourseState& s) {
    Frame frame(m, s);
    m.keyboard.setNumLock(true);
    keysRead.push_back(frame.readKey());  // the up arrow as the keypad's "8"
    startProgram("ARRO.exe");
}
void arrowsProgram(Machine& m, CourseState& s) {
    Frame frame(m, s);
    keysRead.push_back(frame.readKey());
    m.keyboard.setNumLock(true);  // left on at the end of the course, as for a restart
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        started.clear();
        registry.add("first", &firstProgram);
        registry.add("second", &secondProgram);
        registry.add("exit", &exitProgram);
        registry.add("broken", &brokenProgram);
        state.courseDir = "C:\\COURSE\\";
        state.params[1] = "given";
    }
    RunResult runWith(const std::string& keys, const std::string& first = "first") {
        keys_ = std::make_unique<HeadlessKeys>(parseKeyScript(keys), [&](const std::string& name) {
            snaps.push_back(name + "@" + host.currentProgram());
        });
        machine.keyboard.setSource(keys_.get());
        return host.run(first);
    }

    Machine machine;
    CourseState state;
    ProgramRegistry registry;
    Host host{machine, state, registry, {{"SECO", "second"}, {"EXIT", "exit"}, {"FIRS", "first"}}};
    std::unique_ptr<HeadlessKeys> keys_;
    std::vector<std::string> snaps;
};

TEST_F(HostTest, ProgramsHandOverTheBlockUntilOneEndsTheCourse) {
    const RunResult r = runWith("{snap:before}x");
    EXPECT_EQ(r.end, RunEnd::CourseEnded);
    EXPECT_EQ(started, (std::vector<std::string>{"first:given", "second:left by first", "exit"}));
    EXPECT_EQ(snaps, (std::vector<std::string>{"before@second"}));
}

TEST_F(HostTest, KeysRunningOutAtAWaitEndTheRunWaitingForAKey) {
    const RunResult r = runWith("{snap:last}");
    EXPECT_EQ(r.end, RunEnd::WaitingForKey);
    EXPECT_EQ(host.currentProgram(), "second");
    EXPECT_EQ(snaps, (std::vector<std::string>{"last@second"}));
}

TEST_F(HostTest, EveryProgramStartsWithNumLockOffWhateverTheLastOneLeft) {
    keysRead.clear();
    registry.add("keypad", &keypadProgram);
    registry.add("arrows", &arrowsProgram);
    Host keypadHost{machine, state, registry, {{"ARRO", "arrows"}}};
    keys_ = std::make_unique<HeadlessKeys>(parseKeyScript("{Up}{Up}"), nullptr);
    machine.keyboard.setSource(keys_.get());
    EXPECT_EQ(keypadHost.run("keypad").end, RunEnd::CourseEnded);
    EXPECT_EQ(keysRead, (std::vector<std::string>{"8", std::string("\0H", 2)})) << "the second program reads Up";

    // A run that starts again (the player's restart) starts its first program so too.
    keysRead.clear();
    keys_ = std::make_unique<HeadlessKeys>(parseKeyScript("{Up}"), nullptr);
    machine.keyboard.setSource(keys_.get());
    EXPECT_EQ(keypadHost.run("arrows").end, RunEnd::CourseEnded);
    EXPECT_EQ(keysRead, std::vector<std::string>{std::string("\0H", 2)});
}

TEST_F(HostTest, AProgramTheCourseDoesNotHaveIsACourseError) {
    const RunResult r = runWith("", "broken");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("OB P.exe"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace sc
