#pragma once
// The profile forms: the customer and key personnel profile and the situation factors.
// Each is a course program, registered under its name.

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

void runProfile(Machine& machine, CourseState& state);
void runSituation(Machine& machine, CourseState& state);

}  // namespace sc
