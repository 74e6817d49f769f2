// A course played to its end is recorded as completed in the state folder; the
// next play opens on the completion screen (the learner's results, go back to the
// last lesson, start again after a Y, or quit); a course whose script changed says so before it starts over
// and keeps the learner's results. Also course.toml's `title` and `lessons`.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "settings_text.hpp"
#include "demo_walkthrough.hpp"
#include "state/course_settings.hpp"
#include "state/settings_reader.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the demo course that the tests may change.
        course = root / "Selling demo";
        fs::copy(demoCourseDir(), course, fs::copy_options::recursive);
        // Named by its folder, as a course without a title is.
        writeFile(course / "course.toml", withoutSettingsKeys(readFile(course / "course.toml"), {"title", "lessons"}));
    }

    int play(const std::string& keys, bool restart = false) {
        writeFile(root / "keys.txt", keys);
        std::string command = std::string(SALESCOURSE_BINARY) + " play '" + course.string() +
                              "' --frontend headless --state-dir '" + (root / "state").string() + "' --keys-file '" +
                              (root / "keys.txt").string() + "' --snap-dir '" + (root / "snaps").string() +
                              "' --screen-out '" + (root / "end.json").string() + "'";
        if (restart) command += " --restart";
        command += " >'" + (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json json(const fs::path& file) const { return nlohmann::json::parse(readFile(file)); }
    nlohmann::json end() const { return json(root / "end.json"); }
    nlohmann::json snap(const std::string& name) const { return json(root / "snaps" / (name + ".json")); }
    std::string output() const { return readFile(root / "out.txt"); }
    // The screen's rows as one text, blanks at the ends of rows dropped.
    static std::string words(const nlohmann::json& screen) {
        std::string text;
        for (const auto& row : screen["rows"]) {
            std::string r = row.get<std::string>();
            r.erase(r.find_last_not_of(' ') + 1);
            text += r + "\n";
        }
        return text;
    }
    void finish() {
        ASSERT_EQ(play(demoKeys("screen"), true), 0) << output();
        ASSERT_EQ(end()["ended"], "course-ended");
    }
    static std::string today() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
        return std::to_string(utc.tm_mday) + " " + months[utc.tm_mon] + " " + std::to_string(1900 + utc.tm_year);
    }

    const TemporaryFolder folder_{"salescourse-completion", "for the test"};
    const fs::path root = folder_.path();
    fs::path course;
};

TEST_F(Completion, AFinishedCourseOpensOnTheCompletionScreen) {
    finish();
    const auto record = json(root / "state" / "completed.json");
    EXPECT_EQ(record["completed"].get<std::string>().size(), 20u) << record.dump();

    ASSERT_EQ(play(""), 0) << output();
    const std::string screen = words(end());
    EXPECT_NE(screen.find("You completed Selling demo on " + today() + "."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Space: your results"), std::string::npos) << screen;
    EXPECT_NE(screen.find("R:     go back to lesson 6"), std::string::npos) << screen;
    EXPECT_NE(screen.find("S:     start again from the beginning"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Esc:   quit"), std::string::npos) << screen;

    // Esc (the menu key too) quits and leaves the course completed.
    for (const char* quit : {"{Esc}", "{Menu}"}) {
        ASSERT_EQ(play(quit), 0) << output();
        EXPECT_EQ(end()["ended"], "learner-quit") << quit;
        EXPECT_TRUE(fs::exists(root / "state" / "completed.json"));
    }
    // Other keys beep and change nothing.
    ASSERT_EQ(play("x{F1}"), 0) << output();
    EXPECT_EQ(words(end()), screen);
}

TEST_F(Completion, SpaceShowsTheResultsAndStartingAgainAsksFirst) {
    ASSERT_EQ(play("{snap:fresh}", true), 0) << output();
    const auto fresh = snap("fresh");
    const std::string freshResults = readFile(root / "state" / "results.json");
    finish();
    const std::string results = readFile(root / "state" / "results.json");

    // The space bar, the key of the whole course, drops nothing: it shows the learner's results
    // (the walkthrough answers the quiz T T T T F and rates itself 4, 2 and 5).
    ASSERT_EQ(play(" {snap:summary} {snap:back}"), 0) << output();
    const std::string summary = words(snap("summary"));
    for (const char* line : {
             "    Your results in Selling demo\n\n",
             "    Lessons done:    6 of 6\n",
             "    Quiz:            4 of 5 right\n",
             "    Lowest rating:   2 of 5: I can name two benefits for each objective.\n",
             "    Highest rating:  5 of 5: I check that each feature I show supports a\n"
             "                     benefit.\n",
             "    Space: back\n",
         }) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    }
    EXPECT_NE(words(snap("back")).find("You completed Selling demo"), std::string::npos) << "back on the completion screen";
    EXPECT_EQ(readFile(root / "state" / "results.json"), results);
    EXPECT_TRUE(fs::exists(root / "state" / "completed.json"));

    // S asks first; N, Enter and Esc keep everything and come back to the completion screen.
    for (const char* keep : {"N", "{Enter}", "{Esc}"}) {
        ASSERT_EQ(play(std::string("S{snap:ask}") + keep + "{snap:kept}"), 0) << output();
        const std::string ask = words(snap("ask"));
        EXPECT_NE(ask.find("Start again from the beginning?"), std::string::npos) << ask;
        EXPECT_NE(ask.find("N:     no, keep my results (Enter)"), std::string::npos) << ask;
        EXPECT_NE(ask.find("Y:     yes, start again and drop my answers"), std::string::npos) << ask;
        EXPECT_NE(words(snap("kept")).find("You completed Selling demo"), std::string::npos) << keep;
        EXPECT_EQ(readFile(root / "state" / "results.json"), results) << keep;
        EXPECT_TRUE(fs::exists(root / "state" / "completed.json")) << keep;
    }
    // Y starts again: the results are dropped.
    ASSERT_EQ(play("Sy{snap:first}"), 0) << output();
    EXPECT_EQ(snap("first")["rows"], fresh["rows"]);
    EXPECT_EQ(snap("first")["state"], fresh["state"]) << "the results are dropped";
    EXPECT_EQ(readFile(root / "state" / "results.json"), freshResults);
    EXPECT_FALSE(fs::exists(root / "state" / "completed.json"));

    finish();
    ASSERT_EQ(play("R" + demoKeys("screen", 6)), 0) << output();
    EXPECT_EQ(end()["ended"], "course-ended") << "lesson 6 played to the end again";
    EXPECT_TRUE(fs::exists(root / "state" / "completed.json")) << "and completed again";

    // --restart starts from the beginning without asking: the learner typed it.
    ASSERT_EQ(play("{snap:restarted}", true), 0) << output();
    EXPECT_EQ(snap("restarted")["rows"], fresh["rows"]);
    EXPECT_FALSE(fs::exists(root / "state" / "completed.json"));
}

TEST_F(Completion, TheCoursesTitleNamesIt) {
    std::string settings = readFile(course / "course.toml");
    settings.insert(0, "title = \"OBF Selling\"\nlessons = [\"Objectives\", \"The chart\"]\n");
    writeFile(course / "course.toml", settings);
    finish();
    ASSERT_EQ(play(""), 0) << output();
    EXPECT_NE(words(end()).find("You completed OBF Selling on "), std::string::npos) << words(end());
}

TEST_F(Completion, AChangedScriptSaysSoAndKeepsTheResults) {
    ASSERT_EQ(play(demoKeys("screen", 0, 3), true), 0) << output();
    const auto stopped = end();
    const std::string results = readFile(root / "state" / "results.json");

    // The course's author changes the title record of the script (record 1).
    std::string script = readFile(course / "LESSON.SCR");
    script[5] = script[5] == 'X' ? 'Y' : 'X';
    writeFile(course / "LESSON.SCR", script);

    ASSERT_EQ(play("{snap:notice}x {snap:first}"), 0) << output();
    const std::string notice = words(snap("notice"));
    EXPECT_NE(notice.find("Selling demo has changed since you last played it."), std::string::npos) << notice;
    EXPECT_NE(notice.find("It starts again from the beginning. Your answers are kept"), std::string::npos);
    EXPECT_EQ(readFile(root / "state" / "results.json"), results) << "the results are kept";
    EXPECT_EQ(snap("first")["state"]["fillIns"], stopped["state"]["fillIns"]);
    EXPECT_EQ(readFile(root / "state" / "LESSON.SCR"), script) << "a fresh copy of the changed script";

    // A completed course whose script changed is no longer completed: the notice, not the completion screen.
    finish();
    script[5] = script[5] == 'X' ? 'Y' : 'X';
    writeFile(course / "LESSON.SCR", script);
    ASSERT_EQ(play(""), 0) << output();
    EXPECT_NE(words(end()).find("has changed since you last played it"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "state" / "completed.json"));
    ASSERT_EQ(play("{Esc}"), 0) << output();
    EXPECT_EQ(end()["ended"], "waiting-for-key") << "the copy is new now: the course starts without a word";
}

TEST(PlayerSettings, TitleAndLessonsAreReadAndChecked) {
    const TemporaryFolder rootFolder("salescourse-player-settings", "for the test");
    const fs::path& root = rootFolder.path();
    writeFile(root / "course.toml", "title = \"OBF Selling\"\nlessons = [\"One\", \"Two\", \"\"]\n");
    const CourseSettings s = loadCourseSettings(root);
    EXPECT_EQ(s.title, "OBF Selling");
    EXPECT_EQ(s.lessons, (std::vector<std::string>{"One", "Two", ""}));
    fs::create_directories(root / "none");
    EXPECT_TRUE(loadCourseSettings(root / "none").lessons.empty()) << "a course without its settings file";

    const char* bad[][2] = {
        {"title = \"\"", "key 'title'"},
        {"title = 3", "key 'title'"},
        {"lessons = \"One\"", "key 'lessons': expected an array of texts"},
        {"lessons = [1]", "key 'lessons'"},
        {"lessons = [\"a very long lesson name that goes on past fifty characters\"]", "at most 50"},
    };
    for (const auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        writeFile(root / "course.toml", std::string(text) + "\n");
        try {
            loadCourseSettings(root);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sc
