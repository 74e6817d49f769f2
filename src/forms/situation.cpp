#include "forms/form_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runSituation(Machine&, CourseState&) { throw CourseError("the program situation is not built yet"); }

}  // namespace sc
