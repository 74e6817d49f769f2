// The learner's state folder as suspend data and back: every byte of every result
// field survives, the demo and a course whose result fields are all full fit SCORM
// 1.2's 4,096 characters, and a text of another player is read or refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "state/results_file.hpp"
#include "state/suspend_data.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// The length as the learning-management system counts it: in characters.
std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void expectSameWork(const SavedWork& a, const SavedWork& b) {
    EXPECT_EQ(a.entryRecord, b.entryRecord);
    EXPECT_EQ(resultsText(a.results), resultsText(b.results));
}

TEST(SuspendData, EveryByteAndNumberSurvivesTheRoundTrip) {
    SavedWork work;
    work.entryRecord = "SALES  START  12  ";
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    work.results.fillIns[0] = everyByte;
    work.results.fillIns[1] = "a|b;c\\d~e~3";
    work.results.fillIns[2] = "one blank ";
    work.results.fillIns[3] = "  leading and a padded line 2      ";
    work.results.fillIns[5] = "after an empty one";
    work.results.answerInputs[10] = "425";  // the last element
    work.results.chartObjectives[3] = std::string(40, ' ');
    work.results.chartFeatures[0] = "~";
    work.results.answers[0] = 2;
    work.results.answers[7] = -0.125f;
    work.results.answers[60] = 32767.5f;
    work.results.chartRowCount = 3;

    const std::string text = encodeSuspendData(work);
    EXPECT_EQ(text.rfind("SC1;e=SALES  START  12~2;f=", 0), 0u) << text;
    expectSameWork(decodeSuspendData(text), work);
    // A new block is all defaults: nothing but the sections' names.
    EXPECT_EQ(encodeSuspendData(SavedWork{}), "SC1;e=;f=;i=;a=;o=;b=;t=;r=");
}

TEST(SuspendData, ACourseWhoseEveryResultFieldIsFullFitsScorm12) {
    SavedWork work;
    work.entryRecord = "SALESCOURSE  9999 1";
    // Each field at the most its entry takes: a name or a situation's joined two lines
    // of 32 (65), a questionnaire's digits (one an item), a chart entry's two lines of 20.
    auto full = [](std::size_t width, char seed) {
        std::string t;
        for (std::size_t i = 0; i < width; ++i) t += static_cast<char>('A' + (seed + i * 7) % 26);
        return t;
    };
    for (std::size_t i = 0; i < work.results.fillIns.size(); ++i) work.results.fillIns[static_cast<long>(i)] = full(65, char(i));
    for (std::size_t i = 0; i < work.results.answerInputs.size(); ++i) {
        work.results.answerInputs[static_cast<long>(i)] = std::string(20, '9');
    }
    for (std::size_t i = 0; i < work.results.chartObjectives.size(); ++i) work.results.chartObjectives[static_cast<long>(i)] = full(40, char(i));
    for (std::size_t i = 0; i < work.results.chartBenefits.size(); ++i) work.results.chartBenefits[static_cast<long>(i)] = full(40, char(i + 3));
    for (std::size_t i = 0; i < work.results.chartFeatures.size(); ++i) work.results.chartFeatures[static_cast<long>(i)] = full(40, char(i + 5));
    // The course's numbers are choices and counts: whole numbers of at most five digits.
    for (std::size_t i = 0; i < work.results.answers.size(); ++i) work.results.answers[static_cast<long>(i)] = -32768;
    work.results.chartRowCount = 16;
    const std::string text = encodeSuspendData(work);
    EXPECT_LT(characters(text), 4096u) << characters(text);
    expectSameWork(decodeSuspendData(text), work);
}

TEST(SuspendData, TheDemoWalkthroughsStateFolderComesBackWholeAndFits) {
    const TemporaryFolder rootFolder("suspend-data-demo", "for the test");
    const fs::path& root = rootFolder.path();
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen", 0, 4), "screen"), 0);
    std::string text;
    {
        StateFolder played(root / "state");
        text = encodeSuspendData(savedWorkOf(played, "LESSON.SCR"));
    }
    EXPECT_LT(characters(text), 4096u);
    {
        StateFolder restored(root / "restored");
        restoreSavedWork(decodeSuspendData(text), demoCourseDir() / "LESSON.SCR", restored, "LESSON.SCR");
    }
    EXPECT_EQ(readFile(root / "restored" / "LESSON.SCR"), readFile(root / "state" / "LESSON.SCR"));
    // The block's results come back whole; the learner's record (entries, quiz, times) is
    // no part of the suspend data.
    auto blockResults = [](const fs::path& file) {
        auto j = nlohmann::json::parse(readFile(file));
        for (const char* key : {"learner", "profile", "situation", "quiz", "ratings", "callSheet", "lessons"}) j.erase(key);
        return j;
    };
    EXPECT_EQ(blockResults(root / "restored" / "results.json"), blockResults(root / "state" / "results.json"));
    EXPECT_NE(readFile(root / "state" / "LESSON.SCR"), readFile(demoCourseDir() / "LESSON.SCR")) << "a bookmark was set";
}

TEST(SuspendData, ANewerPlayersSectionsAreSkippedAndOtherTextsRefused) {
    const SavedWork newer = decodeSuspendData("SC1;e=ENTRY;z=a section of a newer player;f=|x");
    EXPECT_EQ(newer.entryRecord, "ENTRY");
    EXPECT_EQ(newer.results.fillIns[1], "x");
    EXPECT_EQ(decodeSuspendData("SC1").results.chartRowCount, 0) << "an older player's fewer sections";
    for (const char* bad : {"", "SC2;e=x", "{\"fillIns\":[]}", "SC1;e", "SC1;a=1,x", "SC1;e=toolong~30",
                            "SC1;o=1|2|3|4|5|6", "SC1;f=\\0", "SC1;f=x~", "SC1;f=x\\"}) {
        EXPECT_THROW(decodeSuspendData(bad), SuspendDataError) << bad;
    }
}

TEST(SuspendData, TheLmssBookmarkGoesIntoTheEntryRecordSavedOrTheCourses) {
    const TemporaryFolder rootFolder("suspend-data-bookmark", "for the test");
    const fs::path& root = rootFolder.path();
    const std::string course = readFile(demoCourseDir() / "LESSON.SCR");
    const std::string courseEntry = course.substr(2 * 19, 19);
    SavedWork saved;
    saved.entryRecord = courseEntry.substr(0, 14) + "31  " + courseEntry.substr(18);
    struct Case {
        SavedWork work;
        const char* bookmark;
        const char* expected;
    } cases[] = {{saved, "", "31"}, {saved, "186", "186"}, {SavedWork{}, "229", "229"}};
    for (const Case& c : cases) {
        {
            StateFolder folder(root / "state");
            restoreSavedWork(c.work, demoCourseDir() / "LESSON.SCR", folder, "LESSON.SCR", c.bookmark);
        }
        const std::string copy = readFile(root / "state" / "LESSON.SCR");
        EXPECT_EQ(bookmarkOf(copy.substr(2 * 19, 19)), c.expected) << c.bookmark;
        EXPECT_EQ(copy.substr(0, 2 * 19 + 14), course.substr(0, 2 * 19 + 14)) << "the rest is the course's script";
        EXPECT_EQ(copy.substr(2 * 19 + 18), course.substr(2 * 19 + 18));
    }
    StateFolder folder(root / "state");
    for (const char* bad : {"12345", "1a", "-3"}) {
        EXPECT_THROW(restoreSavedWork(saved, demoCourseDir() / "LESSON.SCR", folder, "LESSON.SCR", bad), SuspendDataError)
            << bad;
    }
}

TEST(SuspendData, TheBookmarkIsTheEntryRecordsRecordNumber) {
    EXPECT_EQ(bookmarkOf("SALESCOURSE   282 0"), "282");
    EXPECT_EQ(bookmarkOf("SALESCOURSE       0"), "");
    EXPECT_EQ(bookmarkOf(""), "");
}

}  // namespace
}  // namespace sc::test
