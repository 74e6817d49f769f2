#include "display/display_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runNamecopy(Machine&, CourseState&) { throw CourseError("the program namecopy is not built yet"); }

}  // namespace sc
