#pragma once
// Where the learner is in the course, as the script's bookmarks divide it: the
// opening before the first bookmark, then lesson 1 up to the second, and so on
// (the demo: the opening and six lessons). The place is the driver's record,
// which during an exercise is where the driver resumes.

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

struct LessonPlace {
    int lesson = 0;   // bookmarks before the driver's record; 0 is the opening
    int lessons = 0;  // bookmarks in the script
};

// Reads the script (file 2) command by command from the record after the entry record.
LessonPlace lessonPlace(const Machine& machine, const CourseState& state);

}  // namespace sc
