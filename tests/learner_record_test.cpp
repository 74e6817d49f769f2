// The learner's record in play: Q at a prompt starts the lesson again, as the
// course defines it, and the record keeps the exercises' entries until they leave
// new ones; the summary at completion says what the record holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/player_session.hpp"
#include "demo_walkthrough.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

TEST(LearnerRecordRuns, QAtAPromptStartsTheLessonAgainAndTheRecordKeepsItsEntries) {
    const TemporaryFolder rootFolder("salescourse-record", "for the test");
    const fs::path& root = rootFolder.path();
    // Through lesson 4's quiz; at the prompt the driver shows after it, Q instead of the space
    // bar: lesson 4 starts again at its first page, and the space bar there starts its
    // customer chart again.
    std::string lesson4 = demoLessonKeys("screen", 4);
    const std::string afterQuiz = "{snap:after-quiz} ";
    ASSERT_NE(lesson4.find(afterQuiz), std::string::npos);
    lesson4 = lesson4.substr(0, lesson4.find(afterQuiz)) + "{snap:after-quiz}Q{snap:again} {snap:chart-again}";
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen", 0, 4) + lesson4, "screen"), 0) << readFile(root / "out.txt");

    const auto snap = [&](const char* name) {
        return nlohmann::json::parse(readFile(root / "snaps" / (std::string(name) + ".json")));
    };
    EXPECT_EQ(snap("again")["rows"], snap("custchart")["rows"]) << "back at the lesson's first page";
    EXPECT_EQ(snap("chart-again")["program"], "obfcust");
    const auto results = nlohmann::json::parse(readFile(root / "state" / "results.json"));
    EXPECT_EQ(results["quiz"]["score"], 4) << "the quiz's answers are kept while the lesson plays again";
    EXPECT_EQ(results["quiz"]["answers"].size(), 5u);
    EXPECT_EQ(results["profile"][0]["entry"], "Dunmarrow Freight");
    EXPECT_EQ(results["lessons"]["each"][4]["finished"], "") << "lesson 4 is not finished";
    EXPECT_EQ(results["lessons"]["each"][3]["finished"].get<std::string>().size(), 20u);
}

// The learner's summary says what there is: no quiz answered, no rating given, and
// results of an older version (no lessons counted) at a completed course.
TEST(LearnerSummary, SaysWhatTheResultsHold) {
    LearnerRecord none;
    none.lessonCount = 6;
    const auto lines = summaryLines("OBF Selling", none);
    EXPECT_EQ(lines, (std::vector<std::string>{"Your results in OBF Selling", "", "Lessons done:    6 of 6",
                                               "Quiz:            not answered", "Self-ratings:    none given", "",
                                               "Space: back", "Esc:   quit"}));
    LearnerRecord some = none;
    some.followLesson(0, 0, 0);
    some.followLesson(2, 0, 0);  // the opening and lesson 1 done
    some.noteQuizAnswer(1, 3, "One.", 'F', 'T');
    some.noteRating({10, 1, "Lead-in\n\nFirst", 3, 1, 5});
    some.noteRating({10, 2, "Second", 3, 1, 5});  // equal ratings: the first is both
    const auto more = summaryLines("OBF Selling", some);
    EXPECT_EQ(std::vector<std::string>(more.begin() + 2, more.begin() + 6),
              (std::vector<std::string>{"Lessons done:    1 of 6", "Quiz:            0 of 3 right",
                                        "Lowest rating:   3 of 5: First", "Highest rating:  3 of 5: First"}));
}

}  // namespace
}  // namespace sc
