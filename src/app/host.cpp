/*
 * Runs programs in a chain on one machine and one state block. A program either returns, which
 * ends the course, or throws ProgramStart, which makes the loop in run look up the next one and
 * call it. launchNameOf reduces the file name to a table key, and resolve goes from that key to a
 * registered name and then to a function. Other exceptions leave the loop for outcomeOf, which
 * turns them into a RunResult.
 */
#include "app/host.hpp"

#include <cctype>

#include "platform/course_error.hpp"

namespace sc {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            std::toupper(static_cast<unsigned char>(suffix[i]))) {
            return false;
        }
    }
    return true;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string launchNameOf(std::string_view name, std::string_view courseDir) {
    if (!courseDir.empty() && upper(name.substr(0, courseDir.size())) == upper(courseDir)) {
        name.remove_prefix(courseDir.size());
    } else if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        name.remove_prefix(2);
    }
    if (endsWithIgnoringCase(name, ".exe")) name.remove_suffix(4);
    return upper(name);
}

Host::Host(Machine& machine, CourseState& state, const ProgramRegistry& registry,
           std::map<std::string, std::string> programs)
    : machine_(machine), state_(state), registry_(registry), programs_(std::move(programs)) {}

// Writes programName only after both lookups succeed. run passes current_ for it, so after a
// failed hand-over current_ still names the program that ran last.
ProgramFunction Host::resolve(const std::string& fileName, std::string& programName) const {
    const std::string launch = launchNameOf(fileName, state_.courseDir);
    auto it = programs_.find(launch);
    if (it == programs_.end()) {
        throw CourseError("the course has no program \"" + fileName + "\" (no launch name " + launch +
                          " in the course's program table)");
    }
    ProgramFunction run = registry_.find(it->second);
    if (!run) throw CourseError("the program \"" + it->second + "\" for " + launch + " is not built in");
    programName = it->second;
    return run;
}

// Handlers are tried in order, so the one for std::exception must stay last: placed earlier it
// would also take those types below it that derive from it.
RunResult outcomeOf(CourseLog& log, const std::function<void()>& body) {
    try {
        body();
        return {RunEnd::CourseEnded, {}};
    } catch (const SaveFailed& e) {
        log.note(std::string("not saved: ") + e.what());
        return {RunEnd::SaveFailed, e.what()};
    } catch (const CourseError& e) {
        log.note(std::string("course error: ") + e.what());
        return {RunEnd::CourseError, e.what()};
    } catch (const KeysExhausted&) {
        return {RunEnd::WaitingForKey, {}};
    } catch (const CourseInterrupted&) {
        return {RunEnd::Interrupted, {}};
    } catch (const PlayerQuit&) {
        return {RunEnd::Quit, {}};
    } catch (const PlayerRestart&) {
        return {RunEnd::Restart, {}};
    } catch (const std::exception& e) {
        log.note(std::string("error: ") + e.what());
        return {RunEnd::CourseError, e.what()};
    }
}

RunResult Host::run(const std::string& first) {
    current_ = first;
    return outcomeOf(machine_.log, [&] {
        // The first program is looked up by its registered name, past the launch table.
        ProgramFunction program = registry_.find(first);
        std::string fileName = first;
        if (!program) throw CourseError("the program \"" + first + "\" is not built in");
        for (;;) {
            machine_.log.programStart(current_, fileName);
            // Every program starts with NumLock off, whatever the last one left.
            machine_.keyboard.setNumLock(false);
            try {
                program(machine_, state_);
                return;
            } catch (const ProgramStart& start) {
                // Comes before resolve, so the hand-over work is done even when the next program
                // cannot be found. A throw from here skips the next program and goes to outcomeOf.
                if (onHandOver) onHandOver();
                fileName = start.fileName();
                program = resolve(fileName, current_);
            }
        }
    });
}

}  // namespace sc
