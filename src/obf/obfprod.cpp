#include "obf/obf_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runObfprod(Machine&, CourseState&) { throw CourseError("the program obfprod is not built yet"); }

}  // namespace sc
