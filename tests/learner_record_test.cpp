// Q at a prompt starts the lesson again, as the course defines it: the lesson's
// exercises begin again when the script reaches them, and the learner's record
// keeps their entries until they leave new ones.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace sc
