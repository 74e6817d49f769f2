#include "display/display_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runTitles(Machine&, CourseState&) { throw CourseError("the program titles is not built yet"); }

}  // namespace sc
