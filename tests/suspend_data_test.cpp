// The learner's state folder as suspend data and back: every byte of every result
// field survives, the demo and a course whose result fields are all full fit SCORM
// 1.2's 4,096 characters, a text of another player is read or refused, data that
// does not end as written is refused, a newer player's sections are written back,
// and work saved from another version of the course's script makes the course a
// changed one.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "forms/form_layout.hpp"
#include "state/completion_record.hpp"
#include "state/course_startup.hpp"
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
    EXPECT_EQ(a.scriptDigest, b.scriptDigest);
    EXPECT_EQ(a.otherSections, b.otherSections);
}

// The demo's suspend data after its first four lessons, as the page sends it.
const std::string& demoSuspendData() {
    static const std::string text = [] {
        const TemporaryFolder root("suspend-data-demo-text", "for the test");
        EXPECT_EQ(playDemoWalkthrough(root.path(), demoKeys("screen", 0, 4), "screen"), 0);
        StateFolder played(root.path() / "state");
        return encodeSuspendData(savedWorkOf(played, "LESSON.SCR"));
    }();
    return text;
}

// The same work as an older player wrote it: no length, no digest, no end mark.
std::string withoutMarks(const std::string& text) {
    std::string old = text;
    old.erase(old.find(";n="), old.find(";e=") - old.find(";n="));
    old.erase(old.find(";d="));
    return old;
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

    work.results.fillIns[6] = "x" + std::string(4097, ' ');  // more blanks than one count stands for
    work.results.fillIns[7] = std::string(9000, ' ');
    work.scriptDigest = "0123ABCD";
    work.otherSections = {"zz=a newer player's \\ \\; \\|", "y="};

    const std::string text = encodeSuspendData(work);
    EXPECT_NE(text.find(";e=SALES  START  12~2;f="), std::string::npos) << text;
    EXPECT_EQ(text.find("~4097"), std::string::npos);
    expectSameWork(decodeSuspendData(text), work);
    // A new block is all defaults: nothing but the sections' names, the length and the end mark.
    EXPECT_EQ(encodeSuspendData(SavedWork{}), "SC1;n=34;e=;f=;i=;a=;o=;b=;t=;r=;z=63708D3B");
}

TEST(SuspendData, DataThatDoesNotEndAsWrittenIsRefusedAndOldDataStillLoads) {
    const std::string& text = demoSuspendData();
    ASSERT_EQ(text.rfind("SC1;n=", 0), 0u) << text;
    // Cut anywhere, as an LMS that keeps fewer characters does, or one character changed.
    for (std::size_t length = 0; length < text.size(); ++length) {
        EXPECT_THROW(decodeSuspendData(text.substr(0, length)), SuspendDataError) << length;
    }
    std::string changed = text;
    changed[changed.find(";o=") + 4] ^= 1;
    EXPECT_THROW(decodeSuspendData(changed), SuspendDataError);
    EXPECT_THROW(decodeSuspendData(text + "x"), SuspendDataError);
    // An older player's data, without the marks, is taken as it is.
    SavedWork old = decodeSuspendData(withoutMarks(text));
    SavedWork now = decodeSuspendData(text);
    EXPECT_EQ(old.scriptDigest, "");
    old.scriptDigest = now.scriptDigest;
    // It wrote no learner's record either.
    EXPECT_EQ(old.results.learnerRecord, LearnerRecord{});
    now.results.learnerRecord = {};
    expectSameWork(old, now);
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
    work.scriptDigest = "0123ABCD";
    const std::string text = encodeSuspendData(work);
    EXPECT_LT(characters(text), 4096u) << characters(text);
    EXPECT_EQ(characters(text), 4053u) << "the figure docs/lms.md gives";
    expectSameWork(decodeSuspendData(text), work);
}

// The learner's record as suspend data keeps it: the forms' entries without their
// labels and headings, a quiz statement by its number (its text is the course's),
// a rating's question in its short form; the names are the block's, each session's own.
LearnerRecord asSuspendDataKeepsIt(LearnerRecord r) {
    for (FormEntry& e : r.profile) e.label.clear();
    for (SituationSectionEntries& s : r.situation) {
        s.heading.clear();
        for (FormEntry& e : s.items) e.label.clear();
    }
    r.learnerFirstName = r.learnerLastName = r.companyName = "";
    for (QuizAnswer& a : r.quiz) a.text.clear();
    for (Rating& g : r.ratings) g.question = shortQuestion(g.question);
    // Whole milliseconds, as results.json writes them.
    for (LessonEntry& l : r.lessons) l.seconds = std::round(l.seconds * 1000) / 1000;
    return r;
}

CourseState resultsOf(const fs::path& stateDir) {
    CourseState state;
    std::string error;
    EXPECT_TRUE(restoreResults(resultsPath(stateDir), state, &error)) << error;
    return state;
}

TEST(SuspendData, TheDemoWalkthroughsStateFolderComesBackWholeAndFits) {
    const TemporaryFolder rootFolder("suspend-data-demo", "for the test");
    const fs::path& root = rootFolder.path();
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen"), "screen"), 0);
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
    // The block's results and the learner's record (entries, quiz, ratings, call
    // sheet, times) come back, and the completion record with its day.
    const CourseState played = resultsOf(root / "state");
    const CourseState restored = resultsOf(root / "restored");
    ASSERT_FALSE(played.learnerRecord.profile.empty());
    ASSERT_FALSE(played.learnerRecord.quiz.empty());
    ASSERT_FALSE(played.learnerRecord.ratings.empty());
    EXPECT_EQ(restored.learnerRecord, asSuspendDataKeepsIt(played.learnerRecord));
    CourseState blockOnly = restored;
    blockOnly.learnerRecord = played.learnerRecord;
    EXPECT_EQ(resultsText(blockOnly), resultsText(played));
    {
        StateFolder a(root / "state"), b(root / "restored");
        ASSERT_TRUE(completionDay(a).has_value());
        EXPECT_EQ(completionDay(b), completionDay(a));
    }
    // A course not completed leaves none behind, whatever the folder had.
    SavedWork unfinished = decodeSuspendData(text);
    unfinished.completedOn.clear();
    {
        StateFolder restored(root / "restored");
        restoreSavedWork(unfinished, demoCourseDir() / "LESSON.SCR", restored, "LESSON.SCR");
        EXPECT_FALSE(completionDay(restored).has_value());
    }
    EXPECT_NE(readFile(root / "state" / "LESSON.SCR"), readFile(demoCourseDir() / "LESSON.SCR")) << "a bookmark was set";
}

// The demo played to its end with every field the learner fills at its full width:
// the profile's and the situation's fields (every section taken up), the names and
// the chart entries the walkthrough gave, and a learner's name as long as a fill-in.
TEST(SuspendData, TheDemoWithEveryFieldFullFitsScorm12) {
    const TemporaryFolder rootFolder("suspend-data-demo-full", "for the test");
    const fs::path& root = rootFolder.path();
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen"), "screen"), 0);
    SavedWork work;
    {
        StateFolder played(root / "state");
        work = savedWorkOf(played, "LESSON.SCR");
    }
    auto full = [](std::size_t width, std::size_t seed) {
        // Words of a learner's notes, so the measure is of text as typed.
        static const char* words[] = {"late", "loads", "depot", "fleet", "Reyes", "budget", "route", "trial", "12%"};
        std::string t;
        while (t.size() < width) t += std::string(words[(seed++ * 7) % 9]) + (t.size() % 3 ? " " : "; ");
        return t.substr(0, width);
    };
    CourseState& s = work.results;
    std::size_t seed = 0;
    const auto fill = [&](auto& field, std::size_t width) {
        for (long i = 0; i < static_cast<long>(field.size()); ++i) {
            if (!field[i].empty()) field[i] = full(width, ++seed);
        }
    };
    fill(s.fillIns, 65);
    fill(s.answerInputs, 20);
    fill(s.chartObjectives, 40);
    fill(s.chartBenefits, 40);
    fill(s.chartFeatures, 40);
    LearnerRecord& r = s.learnerRecord;
    r.profile.clear();
    for (const FormField& f : profileFields()) {
        r.profile.push_back({withoutOuterBlanks(f.text), full(static_cast<std::size_t>(f.width * f.lines + f.lines - 1), ++seed)});
    }
    r.situation.clear();
    for (const SituationSection& section : situationSections()) {
        SituationSectionEntries entries{std::string(section.heading), true, {}};
        for (const FormField& f : section.items) {
            entries.items.push_back({withoutOuterBlanks(f.text), full(static_cast<std::size_t>(f.width * 2 + 1), ++seed)});
        }
        r.situation.push_back(std::move(entries));
    }
    ASSERT_TRUE(r.callSheet.has_value());
    r.callSheet->forLearner = full(65, ++seed);
    const std::string text = encodeSuspendData(work);
    EXPECT_LT(characters(text), 4096u) << text;
    RecordProperty("suspend_data_characters", static_cast<int>(characters(text)));
    EXPECT_EQ(decodeSuspendData(text).results.learnerRecord, asSuspendDataKeepsIt(r));
    EXPECT_EQ(encodeSuspendData(decodeSuspendData(text)), text) << "written again as it was read";
    // A rating's question and a lesson's time from another writer read as this one writes them.
    const SavedWork other = decodeSuspendData("SC1;g=1|1|3|1|5|RATE YOURSELF:\xE2\x97\x99\xE2\x97\x99I ask first.;"
                                              "l=1|2.0004|;r=");
    ASSERT_EQ(other.results.learnerRecord.ratings.size(), 1u);
    EXPECT_EQ(other.results.learnerRecord.ratings[0].question, "I ask first.");
    EXPECT_EQ(other.results.learnerRecord.lessons.at(0).seconds, 2.0);
}

TEST(SuspendData, ANewerPlayersSectionsAreWrittenBackAsTheyCameAndOtherTextsRefused) {
    const SavedWork newer = decodeSuspendData("SC1;e=ENTRY;zz=a section \\; of a newer player;f=|x;zq=;r=");
    EXPECT_EQ(newer.entryRecord, "ENTRY");
    EXPECT_EQ(newer.results.fillIns[1], "x");
    EXPECT_EQ(newer.otherSections, (std::vector<std::string>{"zz=a section \\; of a newer player", "zq="}));
    // Through the state folder, as the page restores the work and saves it again.
    const TemporaryFolder root("suspend-data-newer", "for the test");
    StateFolder folder(root.path() / "state");
    restoreSavedWork(newer, demoCourseDir() / "LESSON.SCR", folder, "LESSON.SCR");
    const std::string again = encodeSuspendData(savedWorkOf(folder, "LESSON.SCR"));
    EXPECT_NE(again.find(";zz=a section \\; of a newer player;zq=;z="), std::string::npos) << again;
    EXPECT_EQ(decodeSuspendData("SC1;r=2").results.chartRowCount, 2) << "an older player's fewer sections";
    // Each with its row count at its end, so that each is refused for its own fault.
    for (const char* bad : {"", "SC2;e=x", "{\"fillIns\":[]}", "SC1;e;r=", "SC1;a=1,x;r=", "SC1;e=toolong~30;r=",
                            "SC1;o=1|2|3|4|5|6;r=", "SC1;f=\\0;r=", "SC1;f=x~;r=", "SC1;f=x\\;r=", "SC1;f=x~4097;r=",
                            "SC1;d=12;r=", "SC1;q=5|1TX;r=", "SC1;q=5|199999199999TT;r=", "SC1;q=5|TT;r=", "SC1;g=291|1|4;r=", "SC1;l=6|x|;r=", "SC1;l=6|0|2027-01-03BB\\\\\x1f;r=", "SC1;l=6|0|2027-01-03T10:00:00;r=",
                            "SC1;s=1|3|a;r=", "SC1;c=x;r=", "SC1;k=2027-13-01;r=", "SC1;n=x;e=;z=00000000", "SC1;n=13;e=;z=00000000", "SC1", "SC1;e=x;f=|x"}) {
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
    // A bookmark this course cannot go on from: refused before anything is written.
    const std::size_t records = course.size() / 19;
    SavedWork pastTheEnd = saved;
    pastTheEnd.entryRecord.replace(14, 4, "9999");
    struct Bad {
        SavedWork work;
        std::string bookmark;
    } bad[] = {{saved, "12345"}, {saved, "1a"}, {saved, "-3"}, {saved, std::to_string(records + 1)},
               {pastTheEnd, ""}, {SavedWork{}, "9999"}};
    for (const Bad& b : bad) {
        {
            StateFolder folder(root / "refused");
            EXPECT_THROW(restoreSavedWork(b.work, demoCourseDir() / "LESSON.SCR", folder, "LESSON.SCR", b.bookmark),
                         SuspendDataError)
                << b.bookmark;
        }
        EXPECT_FALSE(fs::exists(root / "refused" / "LESSON.SCR")) << b.bookmark;
        EXPECT_FALSE(fs::exists(root / "refused" / "results.json")) << b.bookmark;
    }
}

TEST(SuspendData, WorkSavedFromAnotherVersionOfTheScriptMakesTheCourseAChangedOne) {
    const TemporaryFolder rootFolder("suspend-data-changed", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path courseScript = demoCourseDir() / "LESSON.SCR";
    const std::string course = readFile(courseScript);
    SavedWork work = decodeSuspendData(demoSuspendData());
    // The digest is the course's script's outside its entry record, whatever the bookmark.
    ASSERT_EQ(work.scriptDigest, scriptDigest(course));
    std::string otherEntry = course;
    otherEntry.replace(2 * 19 + 14, 4, "77  ");
    EXPECT_EQ(scriptDigest(otherEntry), scriptDigest(course));
    std::string longer = course + std::string(19, ' ');
    EXPECT_NE(scriptDigest(longer), scriptDigest(course));
    {
        StateFolder same(root / "same");
        restoreSavedWork(work, courseScript, same, "LESSON.SCR");
    }
    EXPECT_TRUE(sameScriptOutsideEntryRecord(root / "same" / "LESSON.SCR", courseScript));

    // Saved from a longer script, with a bookmark past this one's end: still a changed course, the answers kept.
    work.scriptDigest = scriptDigest(longer);
    work.entryRecord.replace(14, 4, "9999");
    {
        StateFolder changed(root / "changed");
        restoreSavedWork(work, courseScript, changed, "LESSON.SCR");
    }
    EXPECT_FALSE(sameScriptOutsideEntryRecord(root / "changed" / "LESSON.SCR", courseScript));
    EXPECT_EQ(readFile(root / "changed" / "results.json"), readFile(root / "same" / "results.json"));

    // An older player's work names no digest: its bookmark tells, just after a bookmark
    // command (as 91 is in the demo) or the script's own entry, or anywhere else.
    struct Older {
        const char* bookmark;
        bool changed;
    } older[] = {{"91  ", false}, {"4   ", false}, {"92  ", true}, {"5   ", true}};
    for (const Older& o : older) {
        work.scriptDigest = "";
        work.entryRecord.replace(14, 4, o.bookmark);
        {
            StateFolder folder(root / "older");
            restoreSavedWork(work, courseScript, folder, "LESSON.SCR");
        }
        EXPECT_EQ(sameScriptOutsideEntryRecord(root / "older" / "LESSON.SCR", courseScript), !o.changed) << o.bookmark;
    }
}

TEST(SuspendData, TheBookmarkIsTheEntryRecordsRecordNumber) {
    EXPECT_EQ(bookmarkOf("SALESCOURSE   282 0"), "282");
    EXPECT_EQ(bookmarkOf("SALESCOURSE       0"), "");
    // The course's own entry record pads with zeros; the LMS gets the number as a bookmark writes it.
    EXPECT_EQ(bookmarkOf("START         0004 "), "4");
    EXPECT_EQ(bookmarkOf("START         0000 "), "0");
    EXPECT_EQ(bookmarkOf(""), "");
}

}  // namespace
}  // namespace sc::test
