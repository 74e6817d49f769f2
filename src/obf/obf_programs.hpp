#pragma once
// The OBF chart exercises: the product chart, the customer chart and the example-chart viewer.
// Each is a course program, registered under its name.

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

void runObfprod(Machine& machine, CourseState& state);
void runObfcust(Machine& machine, CourseState& state);
void runObfview(Machine& machine, CourseState& state);

}  // namespace sc
