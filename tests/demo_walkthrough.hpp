#pragma once
// The walkthrough of the bundled demo course: the keys a learner types from the
// title screen to the end, kept lesson by lesson in tests/demo/<output>/N.keys
// (0 is the opening, 1 to 6 the lessons; each ends with the key that the first
// screen of the next lesson waits for). "screen" is for learners whose results are
// shown on the screen (outputMode 1), "print" for those whose results are printed
// (outputMode 2): the exercises ask for fewer keys when they print.

#include <filesystem>
#include <string>

#include "course_fixture.hpp"

namespace sc::test {

inline constexpr int kDemoLessons = 7;  // the opening and six lessons

// The demo course as the build made it from its sources.
inline std::filesystem::path demoCourseDir() {
    return std::filesystem::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo";
}

// The keys of one lesson, for "screen" or "print"; snapshot requests
// ({snap:NAME}) are among them.
inline std::string demoLessonKeys(const std::string& output, int lesson) {
    return readFile(std::filesystem::path(SALESCOURSE_SOURCE_DIR) / "tests" / "demo" / output /
                    (std::to_string(lesson) + ".keys"));
}

// The keys of lessons `from` to `to` - 1.
inline std::string demoKeys(const std::string& output, int from = 0, int to = kDemoLessons) {
    std::string keys;
    for (int lesson = from; lesson < to; ++lesson) keys += demoLessonKeys(output, lesson);
    return keys;
}

}  // namespace sc::test
