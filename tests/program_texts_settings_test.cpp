// The course's texts for its programs in course.toml: the quiz's answer key and
// the chart programs' end notice, their defaults, and what is rejected.
#include <gtest/gtest.h>

#include "course_fixture.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"
#include "state/settings_reader.hpp"

namespace sc {
namespace {

using test::writeFile;

class ProgramTextsSettings : public test::CourseFixture {};

TEST_F(ProgramTextsSettings, DefaultsAreTheProgramsOwnAndCourseTomlSetsThem) {
    const CourseSettings defaults = loadCourseSettings(courseDir);
    EXPECT_EQ(defaults.programTexts.quizAnswerKey, "TTFTF");
    EXPECT_FALSE(defaults.programTexts.chartEndNotice.has_value());

    writeFile(courseDir / "course.toml",
              "quizAnswerKey = \"FTFTTTF\"\nchartEndNotice = [\"Keep your charts.\", \"You will need them \u00e0 la fin.\"]\n");
    const CourseSettings s = loadCourseSettings(courseDir);
    EXPECT_EQ(s.programTexts.quizAnswerKey, "FTFTTTF");
    ASSERT_TRUE(s.programTexts.chartEndNotice.has_value());
    EXPECT_EQ((*s.programTexts.chartEndNotice)[1], "You will need them \x85 la fin.");  // à in code page 437

    // The start-up hands them to the programs with the block's fixed fields.
    CourseState state;
    fillFixedFields(state, s, s.learner);
    EXPECT_EQ(state.programTexts.quizAnswerKey, "FTFTTTF");
    EXPECT_EQ((*state.programTexts.chartEndNotice)[0], "Keep your charts.");
}

TEST_F(ProgramTextsSettings, AKeyOfOtherLettersOrANoticeOfOtherThanTwoLinesIsRejected) {
    for (const char* toml : {"quizAnswerKey = \"TTxTF\"", "quizAnswerKey = \"\"", "quizAnswerKey = \"ttftf\"",
                             "chartEndNotice = [\"one line\"]", "chartEndNotice = \"one line\""}) {
        writeFile(courseDir / "course.toml", toml);
        try {
            loadCourseSettings(courseDir);
            ADD_FAILURE() << "accepted: " << toml;
        } catch (const SettingsError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string(toml).substr(0, std::string(toml).find(' '))), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace sc
