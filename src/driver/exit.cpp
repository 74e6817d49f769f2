// exit: a launch of it ends the course. Like every program it starts with the
// wait for the prompt the screen before it left pending, so the learner reads the
// last page to its space bar; a "Q" there goes back as from any program.
#include <ctime>

#include "driver/driver_programs.hpp"
#include "frame/frame.hpp"

namespace sc {

void runExit(Machine& machine, CourseState& state) {
    Frame(machine, state).promptWaitOrQuit();
    // The course's end finishes its last lesson, in the learner's record.
    state.learnerRecord.finishCourse(std::time(nullptr));
}

}  // namespace sc
