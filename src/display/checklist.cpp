#include "display/display_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runChecklist(Machine&, CourseState&) { throw CourseError("the program checklist is not built yet"); }

}  // namespace sc
