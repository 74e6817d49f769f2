#include "display/display_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runChunks(Machine&, CourseState&) { throw CourseError("the program chunks is not built yet"); }

}  // namespace sc
