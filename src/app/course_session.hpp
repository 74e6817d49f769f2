#pragma once
// One learner's session with one course, the same for every frontend: the
// start-up (the course's settings and the learner's, the program table, the lesson
// script), the state folder, when the learner's work is saved, the player's own
// screens (the course changed, the course completed), the player's menu, starting
// again, and the last save. A frontend only gives the screen and the keys, and
// turns the outcome into an exit status or a message on the page.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/host.hpp"
#include "app/player_menu.hpp"
#include "app/player_session.hpp"
#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_state.hpp"
#include "state/learner_settings.hpp"
#include "state/lms_learner_name.hpp"
#include "state/results_file.hpp"
#include "state/state_folder.hpp"

namespace sc {

// The course or the learner's state folder cannot be played at all (a settings
// fault, a folder another run holds): the run never starts.
struct SessionSetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The course folder has no lesson script: a course published without it.
struct MissingScript : SessionSetupError {
    using SessionSetupError::SessionSetupError;
};

// What the frontend in use adds to the session.
struct SessionFrontend {
    std::string name;  // "window", "terminal", "text", "headless", "web": its keys in the key help
    // Answers the window's own menu items; empty: the menu leaves them out.
    std::function<void(MenuChoice)> windowAction;
    // Told of the player while the course runs (the window's title, the page's line),
    // and of nullptr when it is gone.
    std::function<void(const PlayerSession*)> onPlayer;
    // After the results are saved at a hand-over (the page keeps the folder in the browser).
    std::function<void()> afterHandOver;
};

class CourseSession {
public:
    // Reads the course's settings and the learner's (`learnerFile` empty: the course's
    // own), checks the program table and finds the lesson script; SessionSetupError
    // when any of it fails. The machine gets the course's folder and the command limit.
    CourseSession(Machine& machine, CourseState& state, std::filesystem::path courseDir,
                  const std::string& learnerFile);
    CourseSession(const CourseSession&) = delete;
    CourseSession& operator=(const CourseSession&) = delete;

    const CourseSettings& course() const { return course_; }
    const LearnerSettings& learner() const { return learner_; }
    // The learner's name as a learning-management system gives it ("Last, First"),
    // over the learner settings; an empty one changes nothing.
    void useLmsLearnerName(const std::string& utf8Name) { takeLmsLearnerName(learner_, utf8Name); }
    const std::filesystem::path& script() const { return script_; }
    // The course's name as the player shows it: its title, else its folder's name (code page 437).
    const std::string& title() const { return title_; }
    // The name the course goes by where it is published (the page's title), when the
    // course gives none itself: the folder it is played from is no name of it there.
    void useTitle(std::string title) {
        if (course_.title.empty() && !title.empty()) title_ = title.substr(0, 60);
    }

    // Takes the learner's state folder for the whole run (empty: the course's own
    // under the user's state folders); SessionSetupError when another run holds it.
    void openStateFolder(std::filesystem::path stateDir);
    StateFolder& stateFolder() { return *stateFolder_; }
    const std::filesystem::path& stateDir() const { return stateDir_; }

    // Plays the course until it ends or stops: the start-up (`restart`: from the
    // beginning), the player's screens, the course with the player's menu, starting
    // again as often as the learner asks, the completion record and the last save.
    // SessionSetupError when a file of the state folder is not a regular file.
    RunResult run(bool restart, SessionFrontend frontend);

    // After a quit from the menu: "lesson 2", where the next run resumes; empty otherwise.
    const std::string& resumesAt() const { return resumesAt_; }
    const Host& host() const { return *host_; }
    // The player while the course runs (nullptr before and after).
    const PlayerSession* player() const { return player_ ? &*player_ : nullptr; }

private:
    void begin(bool restart);
    void startAgain();

    Machine& machine_;
    CourseState& state_;
    std::filesystem::path courseDir_;
    CourseSettings course_;
    LearnerSettings learner_;
    std::filesystem::path script_;
    std::string title_;
    std::filesystem::path stateDir_;
    std::optional<StateFolder> stateFolder_;
    std::optional<ResultsKeeper> results_;
    std::unique_ptr<Host> host_;
    std::optional<PlayerSession> player_;
    bool scriptChanged_ = false;
    std::string resumesAt_;
};

// The exit status of a run that started: 0 the course ended, stopped at a key
// wait or the learner quit; 2 a course error; 3 the learner's work could not be saved.
int exitStatusOf(const RunResult& result);

// The course's own state folder under the user's, found again where an older
// version of the program kept it.
std::filesystem::path defaultStateDir(const std::filesystem::path& courseDir, const CourseSettings& course,
                                      const std::filesystem::path& script);

}  // namespace sc
