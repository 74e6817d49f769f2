// Where the learner is, by the script's bookmarks: the opening, then lesson 1, 2, ...
#include <gtest/gtest.h>

#include "course_fixture.hpp"
#include "driver/lesson_place.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::script;

class LessonPlaceTest : public CourseFixture {};

TEST_F(LessonPlaceTest, CountsTheBookmarksBeforeTheDriversRecordCommandByCommand) {
    // Record 7 is the second record of the question at 6 (five records): "16" there is
    // the question's text, no bookmark.
    writeScript(script(4, {"00", "16", "0200100012   25", "16", "", "", "", "16", "00"}));
    Machine machine;
    CourseState state;
    machine.folder = CourseFolder(courseDir, "");
    startCourse(machine, state, CourseSettings{}, LearnerSettings{}, stateDir, true);
    struct Case {
        long record;
        int lesson;
    };
    for (const Case c : {Case{4, 0}, Case{5, 0}, Case{6, 1}, Case{11, 1}, Case{12, 2}, Case{13, 2}}) {
        state.scriptRecord = static_cast<Number>(c.record);
        const LessonPlace place = lessonPlace(machine, state);
        EXPECT_EQ(place.lesson, c.lesson) << "record " << c.record;
        EXPECT_EQ(place.lessons, 2) << "record " << c.record;
    }
}

}  // namespace
}  // namespace sc
