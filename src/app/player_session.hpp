#pragma once
// The player around the course: the menu that the menu key opens while a
// program waits for a key, and the player's own screens before the course
// starts (the completion screen, the notice of a changed course). None of it
// touches the course state block or the course's screens: the menu is drawn
// over the screen and taken away, and the course's clock stands while it is open.

#include <functional>
#include <string>
#include <vector>

#include "app/lesson_map.hpp"
#include "app/player_menu.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

class PlayerSession {
public:
    // `windowAction` answers the window's own items (full screen, screenshot); an
    // empty one leaves them out of the menu. `frontendKeys` are the keys the frontend
    // in use adds, for the key help. The menu key is the session's from here until it
    // is destroyed.
    PlayerSession(Machine& machine, const CourseState& state, LessonMap lessons,
                  std::function<void(MenuChoice)> windowAction = {}, FrontendKeys frontendKeys = {});
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // Runs the menu until the learner returns to the course. PlayerQuit or
    // PlayerRestart for those choices.
    void openMenu();

    // Where the learner is, as the screen shown says: "Lesson 3 of 6: <name>".
    std::string place() const;
    // The lesson of the screen shown. A bookmark runs while the page before it still
    // waits for its key, so until the screen changes after a bookmark it is still
    // the lesson before.
    int shownLesson() const;
    // Called as a bookmark is written (before the script's entry record changes).
    void noteBookmark();
    // Whether the course's own screens are shown (past the player's screens before it).
    bool inCourse() const { return inCourse_; }
    void courseBegins() { inCourse_ = true; }
    int resumeLesson() const { return lessons_.resumeLesson(machine_); }
    const LessonMap& lessons() const { return lessons_; }
    // The window's title: "<course title> - lesson 3 of 6" (the title as UTF-8).
    std::string windowTitle(const std::string& courseTitle) const;

private:
    Machine& machine_;
    const CourseState& state_;
    LessonMap lessons_;
    std::function<void(MenuChoice)> windowAction_;
    FrontendKeys frontendKeys_;
    bool inCourse_ = false;
    bool bookmarked_ = false;
    std::uint64_t changesAtBookmark_ = 0;  // the screen's change count as the last bookmark ran
    int lessonBeforeBookmark_ = 0;
};

// The learner's answer on the completion screen.
enum class CompletionChoice { StartAgain, GoBack, Quit };

// "You completed <title> on <date>." on the course's screen, and the learner's
// key: the space bar shows the learner's results (`record`) and comes back, R goes
// back to `lesson`, S starts again once the learner says Y to dropping the results,
// Esc (the menu key) quits.
CompletionChoice askAfterCompletion(Machine& machine, const std::string& title, const std::string& date,
                                    int lesson, const LearnerRecord& record);

// The learner's own results on the course's screen: lessons done, the quiz's
// score, the lowest and highest self-rating. The lines as the screen shows them.
std::vector<std::string> summaryLines(const std::string& title, const LearnerRecord& record);

// Tells the learner that the course changed since they last played it and starts
// over; waits for the space bar (Esc quits: PlayerQuit).
void tellCourseChanged(Machine& machine, const std::string& title);

// The learner's work that the learning-management system holds cannot be used by
// this course (`utf8Reason`, shown in ASCII): says so, and that it stays as it is unless
// the learner starts again. True for the space bar (start again from the
// beginning), false for Esc (stop, nothing saved).
bool askAboutUnusableWork(Machine& machine, const std::string& utf8Reason);

// Tells the learner that the answers saved by earlier runs could not be read and
// where the file that held them was kept (`kept`: its paths; nothing is shown
// when there are none); waits for the space bar (Esc quits: PlayerQuit).
void tellResultsKeptAside(Machine& machine, const std::vector<std::string>& kept);

}  // namespace sc
