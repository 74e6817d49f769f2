#pragma once
// Where the learner is in the course, as the script's bookmarks divide it: the
// opening before the first bookmark, then lesson 1 up to the second, and so on
// (the demo: the opening and six lessons). The place is the driver's record,
// which during an exercise is where the driver resumes.

#include <vector>

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

struct LessonPlace {
    int lesson = 0;   // bookmarks before the driver's record; 0 is the opening
    int lessons = 0;  // bookmarks in the script
};

// The records of the script's bookmark commands, in order: the script (file 2)
// read command by command from the record after the entry record, so a bookmark
// code inside another command's text is not taken for one.
std::vector<long> scriptBookmarks(const Machine& machine, const CourseState& state);

LessonPlace lessonPlace(const Machine& machine, const CourseState& state);

}  // namespace sc
