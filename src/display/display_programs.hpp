#pragma once
// The display programs: title and chunk screens, the worksheet banner, the check-mark list and the name copy step.
// Each is a course program, registered under its name.

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

void runTitles(Machine& machine, CourseState& state);
void runChunks(Machine& machine, CourseState& state);
void runWorksheet(Machine& machine, CourseState& state);
void runChecklist(Machine& machine, CourseState& state);
void runNamecopy(Machine& machine, CourseState& state);

}  // namespace sc
