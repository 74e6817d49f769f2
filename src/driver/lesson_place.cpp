/*
 * Finds the learner's lesson by walking the script for bookmark commands and counting those before
 * the driver's record. It reads the script and state without moving scriptRecord.
 */
#include "driver/lesson_place.hpp"

#include "driver/command_fetch.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

namespace {
// Must stay equal to the index of bookmarkCommand in the driver's handler table.
constexpr int kBookmarkCode = 16;
}

std::vector<long> scriptBookmarks(const Machine& machine, const CourseState& state) {
    std::vector<long> bookmarks;
    const long last = machine.files.recordCount(kScriptFile);
    for (long record = kEntryRecord + 1; record <= last;) {
        const std::string first = machine.files.read(kScriptFile, record);
        const int code = static_cast<int>(numberAt(first, 1, 2));
        if (code == kBookmarkCode) bookmarks.push_back(record);
        // The count is at least 1, so the walk ends.
        record += commandRecordCount(state, code, first);
    }
    return bookmarks;
}

LessonPlace lessonPlace(const Machine& machine, const CourseState& state) {
    const std::vector<long> bookmarks = scriptBookmarks(machine, state);
    const long here = whole(state.scriptRecord);
    LessonPlace place;
    place.lessons = static_cast<int>(bookmarks.size());
    for (const long record : bookmarks) {
        // With bookmarks at 40 and 90, record 40 is still the opening, and 41 is lesson 1.
        if (record < here) ++place.lesson;
    }
    return place;
}

}  // namespace sc
