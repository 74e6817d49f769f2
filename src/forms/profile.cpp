#include "forms/form_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runProfile(Machine&, CourseState&) { throw CourseError("the program profile is not built yet"); }

}  // namespace sc
