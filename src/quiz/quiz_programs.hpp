#pragma once
// The true/false quiz and the call-planning sheet.
// Each is a course program, registered under its name.

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

void runQuiz(Machine& machine, CourseState& state);
void runCallsheet(Machine& machine, CourseState& state);

}  // namespace sc
