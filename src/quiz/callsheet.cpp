#include "quiz/quiz_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runCallsheet(Machine&, CourseState&) { throw CourseError("the program callsheet is not built yet"); }

}  // namespace sc
