/*
 * Stops a script that runs too many commands between key waits, noticing a wait by the change in
 * the keyboard's count.
 */
#include "platform/machine.hpp"

#include <string>

#include "platform/course_error.hpp"

namespace sc {

void Machine::countCommand() {
    if (keyboard.waitCount() != lastWaitCount_) {
        lastWaitCount_ = keyboard.waitCount();
        commandsSinceWait_ = 0;
    }
    // With a limit of 3, the fourth command throws.
    if (commandLimit > 0 && ++commandsSinceWait_ > commandLimit) {
        throw CourseError("the script ran " + std::to_string(commandLimit) +
                          " commands without waiting for a key; it seems to loop for ever");
    }
}

}  // namespace sc
