#include "app/course_session.hpp"

#include <ctime>

#include "app/builtin_programs.hpp"
#include "app/frontend_keys.hpp"
#include "app/lesson_map.hpp"
#include "app/printable.hpp"
#include "driver/lesson_place.hpp"
#include "platform/course_error.hpp"
#include "state/completion_record.hpp"
#include "state/course_startup.hpp"
#include "state/settings_reader.hpp"
#include "state/state_location.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

// The course's name as the player shows it: its `title`, else its folder's name
// (in code page 437; characters it lacks show as "?").
std::string titleOf(const CourseSettings& course, const fs::path& courseDir) {
    return course.title.empty() ? titleFromFolder(courseDir) : course.title;
}

void checkProgramTable(const CourseSettings& course, const fs::path& courseDir) {
    for (const auto& [launch, program] : course.programs) {
        if (!isCourseProgram(program)) {
            throw SessionSetupError((courseDir / "course.toml").string() + ": key 'programs." + launch +
                                    "': expected the name of a course program (\"" + program + "\" is none)");
        }
    }
}

}  // namespace

fs::path defaultStateDir(const fs::path& courseDir, const CourseSettings& course, const fs::path& script) {
    const fs::path base = stateFoldersBase();
    const fs::path folder = courseStateFolder(base, courseDir, course.id);
    adoptOldStateFolder(base, courseDir, folder, script, script.filename().string());
    return folder;
}

int exitStatusOf(const RunResult& result) {
    switch (result.end) {
        case RunEnd::CourseError: return 2;
        case RunEnd::SaveFailed: return 3;
        default: return 0;
    }
}

CourseSession::CourseSession(Machine& machine, CourseState& state, fs::path courseDir, const std::string& learnerFile)
    : machine_(machine), state_(state), courseDir_(std::move(courseDir)) {
    const fs::path settingsFile = courseDir_ / "course.toml";
    try {
        // course.toml is a file of the course folder like the others: a link out of it is refused.
        (void)CourseFolder(courseDir_, "").find("course.toml");
    } catch (const CourseError& e) {
        throw SessionSetupError(settingsFile.string() + ": " + e.what());
    }
    try {
        course_ = loadCourseSettings(courseDir_);
        learner_ = course_.learner;
        if (!learnerFile.empty()) learner_ = loadLearnerSettings(learnerFile, learner_);
    } catch (const SettingsError& e) {
        throw SessionSetupError(e.what());
    }
    checkProgramTable(course_, courseDir_);
    title_ = titleOf(course_, courseDir_);

    machine_.folder = CourseFolder(courseDir_, course_.courseDir);
    // A script that loops without a key wait would hang the run: no key is read,
    // so not even Ctrl-C would reach it.
    machine_.commandLimit = 1'000'000;
    std::optional<fs::path> script;
    try {
        script = machine_.folder.find(course_.scriptFile);
    } catch (const CourseError& e) {
        throw SessionSetupError(settingsFile.string() + ": key 'scriptFile': " + e.what());
    }
    if (!script) {
        throw MissingScript(settingsFile.string() + ": key 'scriptFile': the course folder " +
                                courseDir_.string() + " has no file " + course_.scriptFile);
    }
    script_ = *script;
    host_ = std::make_unique<Host>(machine_, state_, builtinPrograms(), course_.programs);
}

void CourseSession::openStateFolder(fs::path stateDir) {
    // The state folder is the learner's alone for the whole run: a second run on it stops here.
    try {
        if (stateDir.empty()) stateDir = defaultStateDir(courseDir_, course_, script_);
        stateDir_ = stateDir;
        stateFolder_.emplace(stateDir_);
    } catch (const StateFolderError& e) {
        throw SessionSetupError(e.what());
    }
    results_.emplace(*stateFolder_);
}

// The results are saved at every hand-over, before every bookmark (so the
// bookmark is never ahead of the results it depends on) and when the run ends,
// each time only when they changed. A save that fails stops the course.
void CourseSession::begin(bool restart) {
    // A course started again, or one whose script changed, is no longer completed: the start-up forgets it.
    startCourse(machine_, state_, course_, learner_, *stateFolder_, restart, &scriptChanged_);
    if (!restart) results_->markSaved(state_);
    results_->followLessons(machine_, scriptBookmarks(machine_, state_), state_);
    machine_.files.setBeforeWrite(kScriptFile, [this] {
        results_->save(state_);
        if (player_) player_->noteBookmark();
    });
}

// Starts again from the beginning, as --restart does: results dropped, a fresh copy of the script.
void CourseSession::startAgain() {
    machine_.files.closeAll();
    state_ = CourseState{};
    machine_.keyboard.discardTypeahead();
    begin(true);
}

RunResult CourseSession::run(bool restart, SessionFrontend frontend) {
    host_->onHandOver = [this, after = frontend.afterHandOver] {
        results_->save(state_);
        if (after) after();
    };
    // Read before the course starts, as every file of the state folder is: one that is
    // not a regular file is the learner's folder at fault, not the course.
    std::optional<std::string> completedOn;
    std::optional<std::string> folderFault;
    const RunResult started = outcomeOf(machine_.log, [&] {
        try {
            begin(restart);
            if (!scriptChanged_) completedOn = completionDay(*stateFolder_);
        } catch (const StateFolderError& e) {
            folderFault = e.what();
        }
    });
    if (folderFault) throw SessionSetupError(*folderFault);
    if (started.end != RunEnd::CourseEnded) return started;

    bool quitFromCompletion = false;  // nothing to resume: the course stays completed
    RunResult played{RunEnd::CourseEnded, {}};
    RunResult result = outcomeOf(machine_.log, [&] {
        player_.emplace(machine_, state_, LessonMap(machine_, state_, course_.lessons), frontend.windowAction,
                        frontendKeys(frontend.name));
        if (frontend.onPlayer) frontend.onPlayer(&*player_);
        // The player's own screens come before the course's first: answers that could not be read
        // were kept aside, a changed course says so, and a completed one asks what the learner wants.
        tellResultsKeptAside(machine_, stateFolder_->keptAside());
        if (scriptChanged_) {
            tellCourseChanged(machine_, title_);
        } else if (completedOn) {
            switch (askAfterCompletion(machine_, title_, spokenDay(*completedOn), player_->resumeLesson(),
                                       state_.learnerRecord)) {
                case CompletionChoice::StartAgain: startAgain(); break;
                case CompletionChoice::GoBack: forgetCompletion(*stateFolder_); break;
                case CompletionChoice::Quit: quitFromCompletion = true; throw PlayerQuit();
            }
        }
        player_->courseBegins();
        played = {RunEnd::Restart, {}};
        while (played.end == RunEnd::Restart) {
            played = host_->run("driver");
            if (played.end == RunEnd::Restart) startAgain();
        }
        if (played.end == RunEnd::CourseEnded) recordCompletion(*stateFolder_, std::time(nullptr));
    });
    // The course itself ran to its end or stopped: how, as the host told.
    if (result.end == RunEnd::CourseEnded) result = played;
    resumesAt_.clear();
    if (result.end == RunEnd::Quit && !quitFromCompletion) {
        resumesAt_ = player_ ? player_->lessons().resumeWords(player_->resumeLesson()) : std::string("your bookmark");
    }
    if (frontend.onPlayer) frontend.onPlayer(nullptr);
    player_.reset();
    if (result.end != RunEnd::SaveFailed) {
        try {
            results_->saveAtEnd(state_);
        } catch (const SaveFailed& e) {
            result = {RunEnd::SaveFailed, e.what()};
        }
    }
    return result;
}

}  // namespace sc
