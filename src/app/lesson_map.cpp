/*
 * Turns a script record number into a lesson number, and a lesson number into words for the
 * learner. The bookmarks are taken once, at construction, so a script that changes later needs a
 * new LessonMap.
 */
#include "app/lesson_map.hpp"

#include <algorithm>

#include "driver/lesson_place.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

LessonMap::LessonMap(const Machine& machine, const CourseState& state, std::vector<std::string> names)
    : bookmarks_(scriptBookmarks(machine, state)), names_(std::move(names)) {}

// The binary search needs the bookmarks in ascending order. With bookmarks at 10, 40 and 90,
// record 40 gives 1 and record 41 gives 2: a bookmark's own record still counts to the lesson
// before.
int LessonMap::lessonAt(long record) const {
    return static_cast<int>(std::lower_bound(bookmarks_.begin(), bookmarks_.end(), record) - bookmarks_.begin());
}

// Gives 0 when the script is not open or too short to hold the entry record; both are checked
// before the read.
int LessonMap::resumeLesson(const Machine& machine) const {
    if (!machine.files.isOpen(kScriptFile) || machine.files.recordCount(kScriptFile) < kEntryRecord) return 0;
    return lessonAt(numberAt(machine.files.read(kScriptFile, kEntryRecord), 15, 4));
}

std::string LessonMap::describe(int lesson) const {
    const std::string of = " of " + std::to_string(lessons());
    if (lesson <= 0) return "The opening, before lesson 1" + of;
    std::string text = "Lesson " + std::to_string(lesson) + of;
    // There may be fewer names than lessons, and a name may be empty; both leave the number alone.
    if (lesson <= static_cast<int>(names_.size()) && !names_[static_cast<std::size_t>(lesson - 1)].empty()) {
        text += ": " + names_[static_cast<std::size_t>(lesson - 1)];
    }
    return text;
}

std::string LessonMap::shortPlace(int lesson) const {
    if (lesson <= 0) return "the opening";
    return "lesson " + std::to_string(lesson) + " of " + std::to_string(lessons());
}

std::string LessonMap::resumeWords(int lesson) const {
    return lesson <= 0 ? "the beginning" : "lesson " + std::to_string(lesson);
}

}  // namespace sc
