#include "driver/lesson_place.hpp"

#include "driver/command_fetch.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

namespace {
constexpr int kBookmarkCode = 16;
}

LessonPlace lessonPlace(const Machine& machine, const CourseState& state) {
    LessonPlace place;
    const long here = whole(state.scriptRecord);
    const long last = machine.files.recordCount(kScriptFile);
    for (long record = kEntryRecord + 1; record <= last;) {
        const std::string first = machine.files.read(kScriptFile, record);
        const int code = static_cast<int>(numberAt(first, 1, 2));
        if (code == kBookmarkCode) {
            ++place.lessons;
            if (record < here) ++place.lesson;
        }
        record += commandRecordCount(state, code, first);
    }
    return place;
}

}  // namespace sc
