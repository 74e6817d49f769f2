// The learner's results survive from one run to the next, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    // Five characters of text and four raw bytes make the length 9; without it the string would
    // end at the zero. 0xFF cannot occur in UTF-8, which JSON text requires, so such bytes must be
    // stored in an encoded form.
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
    // No temporary file may remain beside the results once saving is done.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    }
}

TEST_F(Results, TheLearnersRecordSurvivesAndAnOlderFileStillLoads) {
    CourseState s;
    LearnerRecord& r = s.learnerRecord;
    r.profile = {{"CUSTOMER NAME", "Dunmarrow \x84"}, {"NOTES", ""}};
    r.situation = {{"PLANS", true, {{"Money", "$40,000"}}}, {"COMPETITION", false, {{"Who", ""}}}};
    // Statement 2 is answered F where T is right, and later T. Only the later answer counts, so
    // with statement 1 the score is 2; keeping the first would give 1.
    r.noteQuizAnswer(2, 5, "Put each benefit in her words.", 'F', 'T');
    r.noteQuizAnswer(1, 5, "Keep only her objectives.", 'T', 'T');
    r.noteQuizAnswer(2, 5, "Put each benefit in her words.", 'T', 'T');  // answered again: the latest counts
    r.noteRating({291, 1, "RATE YOURSELF:   \n\nI ask first.  ", 4, 1, 5});
    r.callSheet = CallSheetEntry{"CALL PLANNING SHEET", "Alex Morgan", false};
    r.lessonCount = 6;
    r.followLesson(0, 0, 0);
    // Moving from lesson 0 to 1 credits the 12.5 seconds to lesson 0 and stamps it finished.
    // 1,800,000,000 seconds since 1970 is the time 2027-01-15T08:00:00Z expected below.
    r.followLesson(1, 12.5, 1'800'000'000);
    ASSERT_TRUE(saveResults(root / "results.json", s));
    CourseState restored;
    ASSERT_TRUE(restoreResults(root / "results.json", restored));
    // Must come after the save and before the comparison: the restored record has no current
    // lesson, so the original would differ in this field alone.
    r.currentLesson = -1;  // where the clock counts is set anew at each start, not kept
    EXPECT_EQ(restored.learnerRecord, r);
    EXPECT_EQ(restored.learnerRecord.quizScore(), 2);
    EXPECT_EQ(restored.learnerRecord.ratings[0].question, "RATE YOURSELF:\n\nI ask first.") << "without the padding";
    EXPECT_EQ(shortQuestion(restored.learnerRecord.ratings[0].question), "I ask first.");
    EXPECT_EQ(restored.learnerRecord.lessons[0].finished, "2027-01-15T08:00:00Z");
    EXPECT_EQ(restored.learnerRecord.lessons[0].seconds, 12.5);

    // A results.json of an older version has the block's fields alone.
    auto old = nlohmann::json::parse(readFile(root / "results.json"));
    // With these keys gone the file must still load, leaving the learner's record as a new one has
    // it.
    for (const char* key : {"learner", "profile", "situation", "quiz", "ratings", "callSheet", "lessons"}) old.erase(key);
    writeFile(root / "old.json", old.dump());
    CourseState fromOld;
    std::string problem;
    ASSERT_TRUE(restoreResults(root / "old.json", fromOld, &problem)) << problem;
    EXPECT_EQ(fromOld.learnerRecord, LearnerRecord{});
    EXPECT_EQ(fromOld.fillIns[1], s.fillIns[1]);
}

// The time on the course's clock goes to the lesson the learner was in; moving on
// finishes the lesson left, going back finishes none, and the end finishes the last.
TEST(LearnerRecordLessons, TimeGoesToTheLessonItWasSpentIn) {
    LearnerRecord r;
    // No lesson is current before this call, so the 99 seconds belong to none and are dropped.
    r.followLesson(2, 99, 0);  // the start: nothing counted yet
    r.followLesson(2, 5, 100);
    // The time passed in belongs to the lesson being left: lesson 2 has 5 and now 7, which makes
    // 12.
    r.followLesson(3, 7, 200);
    EXPECT_EQ(r.lessons[2].seconds, 12);
    EXPECT_EQ(r.lessons[2].finished, utcStamp(200));
    r.followLesson(0, 1, 300);  // the course changed: back to the opening
    EXPECT_EQ(r.lessons[3].seconds, 1);
    EXPECT_EQ(r.lessons[3].finished, "");
    // The 2 seconds go to lesson 0. The jump to 3 passes over lesson 2 again, whose stamp of 200
    // must not become 400.
    r.followLesson(3, 2, 400);
    EXPECT_EQ(r.lessons[0].finished, utcStamp(400));
    EXPECT_EQ(r.lessons[2].finished, utcStamp(200)) << "the first finish is kept";
    r.finishCourse(500);
    EXPECT_EQ(r.lessons[3].finished, utcStamp(500));
    // Lesson 1 was never entered, yet it counts as done because the learner moved on past it.
    EXPECT_EQ(r.lessonsDone(), 3) << "lessons 1, 2 and 3; the opening is none";
    // 12 for lesson 2, 1 for lesson 3 and 2 for the opening; finishing the course adds no time.
    EXPECT_EQ(r.secondsSpent(), 15);
}

TEST_F(Results, TheKeeperWritesOnlyWhenTheResultsChanged) {
    CourseState s;
    StateFolder folder(root);
    ResultsKeeper keeper(folder);
    // Takes the present state as already saved without writing a file, so the save that follows
    // finds no difference.
    keeper.markSaved(s);
    keeper.save(s);
    EXPECT_FALSE(std::filesystem::exists(root / "results.json")) << "nothing changed, nothing written";
    s.answerInputs[2] = "31";
    keeper.save(s);
    ASSERT_TRUE(std::filesystem::exists(root / "results.json"));
    // Removing the file makes a second write visible: the keeper compares with the results it last
    // saved, not with what is on the disk.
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
    // A missing file counts as success, as at a first run; only a file that is there but cannot be
    // used gives false.
    EXPECT_TRUE(restoreResults(root / "none.json", s));
    EXPECT_EQ(s.answerInputs[1], "12");
    // Well-formed JSON whose content does not fit, so it is the check of the fields that fails and
    // not the parser.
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
    // Both answers are saved as 2. The output mode must come back as 1 from the settings, while
    // the situation flag keeps its 2.
    last.answers[kOutputMode] = 2;
    last.answers[kSituationFlag] = 2;
    // The results are saved before the first run, so the folder has to be made here.
    std::filesystem::create_directories(stateDir);
    ASSERT_TRUE(saveResults(stateDir / "results.json", last));
    run();
    EXPECT_EQ(state->fillIns[4], "FleetTrack");
    EXPECT_EQ(state->answers[kSituationFlag], 2);
    EXPECT_EQ(state->fillIns[1], "product") << "the offering kind comes from the settings";
    EXPECT_EQ(state->answers[kOutputMode], 1) << "and so does the output mode";
    // A restart drops the restored results and also deletes their file, so a later start cannot
    // bring them back.
    run("", /*restart=*/true);
    EXPECT_EQ(state->fillIns[4], "");
    EXPECT_FALSE(std::filesystem::exists(stateDir / "results.json"));
}

}  // namespace
}  // namespace sc
