#include "quiz/quiz_programs.hpp"

#include "platform/course_error.hpp"

namespace sc {

void runQuiz(Machine&, CourseState&) { throw CourseError("the program quiz is not built yet"); }

}  // namespace sc
