// The learner's name as a learning-management system gives it, into the learner's
// first and last names: "Last, First" as LMSs send it, other forms as a learner
// would expect, and only code page 437 characters the screen can show.
#include <gtest/gtest.h>

#include "state/lms_learner_name.hpp"

namespace sc::test {
namespace {

TEST(LmsLearnerName, LastCommaFirstAndOtherFormsBecomeTheLearnersNames) {
    struct Case {
        const char* given;
        const char* first;
        const char* last;
    } cases[] = {
        {"Reyes, Dana", "Dana", "Reyes"},
        {"  van der Berg ,  Anna Maria ", "Anna Maria", "van der Berg"},
        {"Dana Reyes", "Dana", "Reyes"},
        {"Dana", "Dana", ""},
        {"M\xC3\xBCller, J\xC3\xBCrgen", "J\x81rgen", "M\x81ller"},  // ü is in code page 437
        {"\xE5\xB1\xB1\xE7\x94\xB0, \xE5\xA4\xAA\xE9\x83\x8E", "??", "??"},
        {"Reyes,\x1B[31mDana", "?[31mDana", "Reyes"},
        {"Reyes, \xFF", "?", "Reyes"},
    };
    for (const Case& c : cases) {
        LearnerSettings learner;
        learner.learnerFirstName = "Alex";
        learner.learnerLastName = "Morgan";
        takeLmsLearnerName(learner, c.given);
        EXPECT_EQ(learner.learnerFirstName, c.first) << c.given;
        EXPECT_EQ(learner.learnerLastName, c.last) << c.given;
    }
}

TEST(LmsLearnerName, NoNameKeepsTheSettingsNamesAndALongOneIsCut) {
    LearnerSettings learner;
    learner.learnerFirstName = "Alex";
    learner.learnerLastName = "Morgan";
    for (const char* none : {"", "   "}) {
        takeLmsLearnerName(learner, none);
        EXPECT_EQ(learner.learnerFirstName + " " + learner.learnerLastName, "Alex Morgan");
    }
    takeLmsLearnerName(learner, std::string(300, 'L') + ", " + std::string(300, 'F'));
    EXPECT_EQ(learner.learnerFirstName, std::string(255, 'F'));
    EXPECT_EQ(learner.learnerLastName, std::string(255, 'L'));
}

}  // namespace
}  // namespace sc::test
