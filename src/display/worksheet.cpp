#include "display/display_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runWorksheet(Machine&, CourseState&) { throw CourseError("the program worksheet is not built yet"); }

}  // namespace sc
