#pragma once
// The host loop: runs the course's programs one after the other. A program ends
// by starting the next (ProgramStart); the host resolves the file name the
// course used to a built-in program and runs it with the same machine and
// course state block.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.hpp"
#include "platform/program_start.hpp"
#include "state/course_state.hpp"

namespace sc {

// SaveFailed: the learner's work could not be saved, and the run stopped there.
// Quit and Restart: the learner's choices in the player's menu.
enum class RunEnd { CourseEnded, WaitingForKey, CourseError, Interrupted, SaveFailed, Quit, Restart };

struct RunResult {
    RunEnd end = RunEnd::CourseEnded;
    std::string error;
};

// Runs `body` and says how it ended: the one place where the ways a run stops
// (the course's end, the keys running out, a course error, a save that failed,
// the learner's choices in the menu, Ctrl-C) become a RunResult. A fault of the
// machine itself (a font that cannot be read, no memory) is reported like a
// course fault, never a crash. Faults go to `log` too.
RunResult outcomeOf(CourseLog& log, const std::function<void()>& body);

// The launch name (upper case) that a program file name stands for:
// courseDir + name + ".exe", drive + ":" + name + ".EXE", or the bare name.
std::string launchNameOf(std::string_view fileName, std::string_view courseDir);

class Host {
public:
    // `programs` maps launch names (upper case) to registered program names.
    Host(Machine& machine, CourseState& state, const ProgramRegistry& registry,
         std::map<std::string, std::string> programs);

    // Runs from `first` (a registered program name) until the course ends, the
    // keys run out, or a course error.
    RunResult run(const std::string& first = "driver");

    // Called at every hand-over, before the next program starts. A SaveFailed
    // it throws ends the run.
    std::function<void()> onHandOver;

    // The program that ran last.
    const std::string& currentProgram() const { return current_; }

private:
    ProgramFunction resolve(const std::string& fileName, std::string& programName) const;

    Machine& machine_;
    CourseState& state_;
    const ProgramRegistry& registry_;
    std::map<std::string, std::string> programs_;
    std::string current_;
};

}  // namespace sc
