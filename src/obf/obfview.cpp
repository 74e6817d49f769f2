#include "obf/obf_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runObfview(Machine&, CourseState&) { throw CourseError("the program obfview is not built yet"); }

}  // namespace sc
