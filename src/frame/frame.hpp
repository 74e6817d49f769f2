#pragma once
// The exercise frame that every course program carries: the prompt wait for the
// prompt the previous program left pending, the key reader, and the hand-back
// that leaves a prompt for the driver and starts the next program.

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

class Frame {
public:
    Frame(Machine& machine, CourseState& state) : machine_(machine), state_(state) {}

    // Waits for the key of the pending prompt (an exercise's wait: the key mode
    // comes from `promptCode`), lets the learner quit with "Q" at a
    // continue-or-quit prompt, erases the prompt and marks it consumed.
    void promptWait();

    // The driver's wait: the key mode is the one its prompt step armed, "B" also
    // ends the wait in modes 2 and 4, and the prompt is erased with the cursor hidden.
    void driverPromptWait();

    // The program skeleton's opening: the prompt wait, then at once the hand-back
    // when the learner quit (with `promptCode` 0 and `promptPos` unchanged).
    void promptWaitOrQuit();

    // Waits for a key: one character, or a zero and the scan code; "a" to "z"
    // come back as upper-case letters.
    std::string readKey();

    // Before several programs' hand-back: hides the cursor, moves it to column 1
    // of `row` and ends the line there, so it stands at column 1 of the next row.
    void endLineAtRow(int row);

    // Leaves the hand-back prompt (the position only when given) and starts the
    // program named in `nextProgram`.
    [[noreturn]] void handBack(std::optional<std::string_view> promptPos, Number promptCode);

    // Pause steps of a wait without a prompt; every exercise keeps 0.
    long pauseCount = 0;

private:
    enum class Variant { Exercise, Driver };
    void waitForPrompt(Variant variant);
    void erasePrompt(Variant variant);

    Machine& machine_;
    CourseState& state_;
    bool waitAgain_ = false;
};

// Waits for a key without the frame's folding (the programs' own key loops).
std::string waitForKey(Keyboard& keyboard);

}  // namespace sc
