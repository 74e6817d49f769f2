#pragma once
// Time as the course sees it: pauses and animation frames. Headless runs keep a
// virtual clock that never sleeps, so tests run at full speed.

#include <chrono>
#include <functional>

namespace sc {

class Clock {
public:
    using Duration = std::chrono::microseconds;
    // One animation frame of the interactive frontends.
    static constexpr Duration kFrame{16667};
    // One pass of a program's counting pause loop.
    static constexpr Duration kPauseStep{10000};

    explicit Clock(bool isVirtual = true) : virtual_(isVirtual), started_(std::chrono::steady_clock::now()) {}

    bool isVirtual() const { return virtual_; }
    void sleep(Duration d);
    // A pause of `steps` pause steps (none when steps is 0 or less).
    void pauseSteps(long steps);
    // Presents the screen as it stands now and waits one frame.
    void frame();
    // Called to present the screen: at every frame and during pauses.
    void setPresenter(std::function<void()> presenter) { presenter_ = std::move(presenter); }
    // Virtual time passed (headless) or time spent pausing (interactive).
    Duration elapsed() const { return elapsed_; }
    // While the player's menu is open the course's time stands still: frames still
    // present the screen (and sleep, interactive), but no time passes for the course.
    void standStill(bool still);
    bool standingStill() const { return standingStill_; }
    // The course's own time since the clock was made: the time that passed for the
    // learner (key waits too) with the player's menu left out; virtual time in
    // headless runs. The learner's record counts each lesson's time by it.
    Duration courseTime() const;

private:
    bool virtual_;
    Duration elapsed_{0};
    bool standingStill_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point stillSince_{};
    std::chrono::steady_clock::duration stoodStill_{0};
    std::function<void()> presenter_;
};

}  // namespace sc
