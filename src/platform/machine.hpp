#pragma once
// The emulated PC that every course program runs on: screen, keyboard, printer,
// record files, clock and the course folder, owned by the host for the whole run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.hpp"
#include "platform/course_folder.hpp"
#include "platform/course_log.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/player_overlay.hpp"
#include "platform/printer.hpp"
#include "platform/record_files.hpp"

namespace sc {

// A learner's answer, for a trainer's reports: the script record of the question
// (or of the questionnaire, with its item from 1), and the key or digit given.
struct LearnerAnswer {
    long record = 0;
    int item = 0;  // 0: a question
    std::string answer;
};

class Machine {
public:
    explicit Machine(bool virtualClock = true) : clock(virtualClock), printer(std::make_unique<NoPrinter>()) {}

    Display display;
    Keyboard keyboard;
    Clock clock;
    RecordFiles files;
    CourseFolder folder;
    CourseLog log;
    std::unique_ptr<Printer> printer;
    // The player's menu over the screen, outside the PC the course sees.
    PlayerLayer player;

    // Script commands allowed between two key waits (0: no limit). A script that
    // loops without ever waiting for a key would otherwise hang a headless run.
    long commandLimit = 0;
    // Counts one script command against the limit; a course error past it.
    void countCommand();

    // Told of every answer (the browser's player passes them to the learning-management
    // system); nobody listens elsewhere.
    std::function<void(const LearnerAnswer&)> onAnswer;
    void reportAnswer(const LearnerAnswer& answer) const {
        if (onAnswer) onAnswer(answer);
    }

private:
    std::uint64_t lastWaitCount_ = 0;
    long commandsSinceWait_ = 0;
};

}  // namespace sc
