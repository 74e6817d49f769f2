#pragma once
// Where the learner is in the course, in lessons: each bookmark command of the
// lesson script begins a lesson (the course's own rule: a learner who stops
// resumes after the last bookmark), so "lesson 3 of 6" is the third of six.

#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

class LessonMap {
public:
    LessonMap() = default;
    // The bookmarks of the open lesson script (scriptBookmarks); `names` name the lessons from 1.
    LessonMap(const Machine& machine, const CourseState& state, std::vector<std::string> names);

    int lessons() const { return static_cast<int>(bookmarks_.size()); }
    // The lesson a script record lies in: how many bookmarks come before it (0:
    // the opening, before the first bookmark).
    int lessonAt(long record) const;
    // The lesson the entry record resumes at.
    int resumeLesson(const Machine& machine) const;
    // "Lesson 3 of 6", with the lesson's name after a colon when the course names it;
    // "The opening, before lesson 1 of 6" for lesson 0.
    std::string describe(int lesson) const;
    // "lesson 3 of 6", or "the opening" (the window's title).
    std::string shortPlace(int lesson) const;
    // The same in a sentence's middle: "lesson 3", or "the beginning".
    std::string resumeWords(int lesson) const;

private:
    std::vector<long> bookmarks_;
    std::vector<std::string> names_;
};

}  // namespace sc
