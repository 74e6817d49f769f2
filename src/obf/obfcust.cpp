#include "obf/obf_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runObfcust(Machine&, CourseState&) { throw CourseError("the program obfcust is not built yet"); }

}  // namespace sc
