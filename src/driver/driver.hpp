#pragma once
// The course driver: interprets the lesson script command by command until a
// command hands the learner to another program.

#include <array>
#include <string>

#include "driver/command_fetch.hpp"
#include "frame/frame.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// The driver program, as registered under "driver".
void runDriver(Machine& machine, CourseState& state);

// The driver's own state lives here; it is made anew at every start of the
// driver, so nothing of it survives a hand-over.
class Driver {
public:
    Driver(Machine& machine, CourseState& state);

    // The main loop; returns only when the script has no entry section.
    void run();

    // The entry section's record number, from the script's entry record.
    long entryRecordNumber();

    static constexpr int kLastCode = 16;

private:
    using Handler = void (Driver::*)();

    void entryRestart();
    bool quitRequested() const;

    // The prompt step: shows the prompt that `promptCode` describes, or arms the
    // page's pause, and leaves the key mode for the next wait.
    void promptStep();
    void placePrompt();
    void setPromptColour();
    // The wait of every drawing command; false when the learner quit.
    bool waitBeforeDrawing();

    void restartCommand();   // 00
    void gotoCommand();      // 03
    void noOpCommand();      // 05
    void openTextCommand();  // 08
    void bookmarkCommand();  // 16
    void notBuiltYet();

    static const std::array<Handler, kLastCode + 1> kHandlers;

    Machine& machine_;
    CourseState& state_;
    Frame frame_;
    ScriptCommand command_;
    bool promptPending_ = true;
    std::string alignment_;
    long pauseCount_ = 0;
    // Colours of the current screen: entry 3 normal text, 2 dividers and the
    // highlight's background, 1 after a box and the highlight's foreground.
    StateArray<int, 3> colourTable_{"the colour table"};
};

}  // namespace sc
