// The learner's results survive from one run to the next, byte for byte.
#include <gtest/gtest.h>

#include "course_fixture.hpp"
#include "state/results_file.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::readFile;
using test::script;
using test::writeFile;

class Results : public CourseFixture {};

TEST_F(Results, SaveAndRestoreKeepEveryByteOfTheResultFields) {
    CourseState s;
    s.fillIns[7] = std::string("Acme \x00\xFF\x10\xFB", 9);
    s.chartObjectives[4] = "Cut costs";
    s.chartFeatures[16] = "GPS";
    s.chartRowCount = 4;
    s.answers[12] = 2;
    s.answerInputs[10] = "425";
    s.params[1] = "not a result";
    ASSERT_TRUE(saveResults(root / "results.json", s));
    CourseState r;
    ASSERT_TRUE(restoreResults(root / "results.json", r));
    EXPECT_EQ(r.fillIns[7], s.fillIns[7]);
    EXPECT_EQ(r.chartObjectives[4], "Cut costs");
    EXPECT_EQ(r.chartFeatures[16], "GPS");
    EXPECT_EQ(r.chartRowCount, 4);
    EXPECT_EQ(r.answers[12], 2);
    EXPECT_EQ(r.answerInputs[10], "425");
    EXPECT_EQ(r.params[1], "") << "only the result fields are kept";
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    }
}

TEST_F(Results, TheKeeperWritesOnlyWhenTheResultsChanged) {
    CourseState s;
    StateFolder folder(root);
    ResultsKeeper keeper(folder);
    keeper.markSaved(s);
    keeper.save(s);
    EXPECT_FALSE(std::filesystem::exists(root / "results.json")) << "nothing changed, nothing written";
    s.answerInputs[2] = "31";
    keeper.save(s);
    ASSERT_TRUE(std::filesystem::exists(root / "results.json"));
    std::filesystem::remove(root / "results.json");
    keeper.save(s);
    EXPECT_FALSE(std::filesystem::exists(root / "results.json")) << "the same results are not written again";
    CourseState restored;
    s.answerInputs[2] = "312";
    keeper.save(s);
    ASSERT_TRUE(restoreResults(root / "results.json", restored));
    EXPECT_EQ(restored.answerInputs[2], "312");
}

TEST_F(Results, AMissingFileChangesNothingAndABrokenOneIsReported) {
    CourseState s;
    s.answerInputs[1] = "12";
    EXPECT_TRUE(restoreResults(root / "none.json", s));
    EXPECT_EQ(s.answerInputs[1], "12");
    writeFile(root / "bad.json", "{\"fillIns\": [1, 2]}");
    std::string problem;
    EXPECT_FALSE(restoreResults(root / "bad.json", s, &problem));
    EXPECT_NE(problem.find("bad.json"), std::string::npos) << problem;
    EXPECT_EQ(s.answerInputs[1], "12") << "a broken file restores nothing";
}

TEST_F(Results, TheStartUpRestoresTheLastRunsResultsUnderTheSettingsOwnFields) {
    writeScript(script(4, {"03  9999"}));
    CourseState last;
    last.fillIns[1] = "service";
    last.fillIns[4] = "FleetTrack";
    last.answers[kOutputMode] = 2;
    last.answers[kSituationFlag] = 2;
    std::filesystem::create_directories(stateDir);
    ASSERT_TRUE(saveResults(stateDir / "results.json", last));
    run();
    EXPECT_EQ(state->fillIns[4], "FleetTrack");
    EXPECT_EQ(state->answers[kSituationFlag], 2);
    EXPECT_EQ(state->fillIns[1], "product") << "the offering kind comes from the settings";
    EXPECT_EQ(state->answers[kOutputMode], 1) << "and so does the output mode";
    run("", /*restart=*/true);
    EXPECT_EQ(state->fillIns[4], "");
    EXPECT_FALSE(std::filesystem::exists(stateDir / "results.json"));
}

}  // namespace
}  // namespace sc
