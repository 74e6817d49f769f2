#pragma once
// Running one course program the way the driver hands over to it: a course
// folder with a text file open as file 1, the block filled by the start-up,
// a pending prompt, a key script; the program's hand-back ends the run.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.hpp"
#include "course_fixture.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/course_error.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"

namespace sc::test {

// What the program left when it handed back (or how the run ended otherwise).
struct HandBack {
    RunEnd end = RunEnd::CourseEnded;
    std::string error;
    bool handedBack = false;    // it started nextProgram
    std::string startedFile;    // the file name it started
};

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("salescourse-program", "for the test");
        root = folder_->path();
        courseDir = root / "course";
        std::filesystem::create_directories(courseDir);
        machine = std::make_unique<Machine>(true);
        machine->folder = CourseFolder(courseDir, "");
        machine->printer = std::make_unique<NoPrinter>();
        fillFixedFields(state, settings, learner);
        // As the driver leaves it at a launch: no quit, a prompt of kind 1 pending.
        state.quitRequested = kFalse;
        state.promptCode = 0;
        state.promptPos = "2501";
        state.promptText = "";
    }
    void TearDown() override { folder_.reset(); }

    // Writes a text file of 40-character records into the course folder and opens
    // it as file 1 (records 1 and 2 are the file's header lines).
    void openText(const std::vector<std::string>& lines, const std::string& name = "LESN.DAT") {
        writeFile(courseDir / name, records(lines, kTextRecordLength));
        machine->files.open(kTextFile, courseDir / name, name, kTextRecordLength);
    }
    // Prints to a file; `printed()` returns its bytes.
    void printToFile() { machine->printer = makePrinter("file:" + (root / "printer.out").string()); }
    std::string printed() const { return readFile(root / "printer.out"); }

    // Runs the program `name` (a registered program name, e.g. "quiz") with the
    // keys; the run ends at its hand-back, or when the keys run out at a wait.
    HandBack runProgram(ProgramFunction program, const std::string& keys) {
        keySource = std::make_unique<HeadlessKeys>(parseKeyScript(keys), nullptr);
        machine->keyboard.setSource(keySource.get());
        return handBackOf(program);
    }

    // Runs the program with the keys set up, until its hand-back or its end; the
    // outcome as the host reads it (outcomeOf).
    HandBack handBackOf(ProgramFunction program) {
        HandBack result;
        const RunResult run = outcomeOf(machine->log, [&] {
            try {
                program(*machine, state);
            } catch (const ProgramStart& start) {
                result.handedBack = true;
                result.startedFile = start.fileName();
            }
        });
        result.end = run.end;
        result.error = run.error;
        return result;
    }

    // The characters of row r, columns from..from+count-1.
    std::string text(int r, int from = 1, int count = -1) const {
        const Display& d = machine->display;
        if (count < 0) count = d.columns() - from + 1;
        std::string out;
        for (int c = from; c < from + count; ++c) out += static_cast<char>(d.charAt(r, c));
        return out;
    }
    std::uint8_t attr(int r, int c) const { return machine->display.cellAt(r, c).attr; }

    std::optional<TemporaryFolder> folder_;
    std::filesystem::path root, courseDir;
    CourseSettings settings;
    LearnerSettings learner;
    std::unique_ptr<Machine> machine;
    CourseState state;
    std::unique_ptr<HeadlessKeys> keySource;
};

}  // namespace sc::test
