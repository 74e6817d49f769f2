// The learner's state folder keeps the learner's work or says that it could not:
// a save that fails stops the course (exit status 3) before the bookmark can run
// ahead of the results; the folder is one run's alone; nothing in it is followed
// as a link or read when it is not a regular file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "play_runner.hpp"
#include "screen_script.hpp"
#include "state/results_file.hpp"
#include "state/state_folder.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

// A script of these commands from record 4, each over as many records as it needs.
std::vector<std::string> lessonOf(const std::vector<std::string>& commands) {
    LessonBuilder l;
    for (const auto& c : commands) l.add(c);
    return l.build();
}

// The record number the bookmark in the learner's script copy holds.
std::string bookmarkOf(const fs::path& stateDir) { return readFile(stateDir / "LESSON.SCR").substr(2 * 19 + 14, 4); }

class StateFolderRuns : public CourseFixture {
protected:
    std::vector<std::string> args(std::vector<std::string> more = {}) const {
        std::vector<std::string> all = {courseDir.string(), "--frontend", "headless", "--state-dir",
                                        stateDir.string(), "--screen-out", "/dev/stdout"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    // A course whose learner has names for namecopy to copy into the fill-ins.
    void writeLearner() {
        writeFile(courseDir / "course.toml", "[learner]\nofferingName = \"FleetTrack\"\ncustomerName = \"Acme\"\n");
    }
};

TEST_F(StateFolderRuns, ASaveThatFailsStopsTheCourseWithStatusThreeAndTheBookmarkNeverRunsAhead) {
    writeLearner();
    Question ready;
    ready.records = "00030003";
    ready.keys = "YN";
    ready.targets = {"0009", "0009"};  // the bookmark after the question
    writeText("LESN.DAT", {"H1", "H2", "Ready?"});
    struct Case {
        const char* what;
        std::vector<std::string> lesson;  // the script's commands from record 4
        std::string keys;
        rlim_t limit;            // bytes the run may write into a file
        const char* bookmark;    // what the script copy's bookmark holds after the run
    };
    const std::vector<Case> cases = {
        // The copy of the script cannot be made at all: the course does not start.
        {"the first copy of the script", {"16", stop()}, "", 50, nullptr},
        // namecopy fills in the names; their save at the hand-back fails.
        {"the results at a hand-over", {launch("NAME", " ", ""), "16", stop()}, "", 400, "0004"},
        // The question's answer must be saved before the bookmark after it.
        {"the results before a bookmark", {openText("LESN"), question(ready), "16", stop()}, "y", 400, "0004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(stateDir);
        writeScript(lessonOf(c.lesson));
        PlayLimits limits;
        limits.fileSize = c.limit;
        const PlayRun run = play(args({"--keys", c.keys}), limits);
        ASSERT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("your work could not be saved"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(stateDir.string()), std::string::npos) << "where: " << run.err;
        const auto screen = nlohmann::json::parse(run.out);
        EXPECT_EQ(screen["ended"], "save-failed");
        EXPECT_NE(screen["error"].get<std::string>().find(stateDir.string()), std::string::npos);
        EXPECT_EQ(screen["rows"][2].get<std::string>().substr(0, 32), "  Your work could not be saved. ");
        std::string rows;  // the screen's words, its lines joined
        for (const auto& r : screen["rows"]) {
            const std::string row = r.get<std::string>();
            const auto first = row.find_first_not_of(' ');
            if (first != std::string::npos) rows += " " + row.substr(first, row.find_last_not_of(' ') + 1 - first);
        }
        EXPECT_NE(rows.find("File too large"), std::string::npos) << rows;
        if (c.bookmark) {
            EXPECT_EQ(bookmarkOf(stateDir), c.bookmark) << "the bookmark stayed where the results were saved";
        } else {
            EXPECT_FALSE(fs::exists(stateDir / "LESSON.SCR"));
        }
        for (const auto& entry : fs::directory_iterator(stateDir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        }
        // With room on the disk again the next run saves and plays on.
        const PlayRun again = play(args({"--keys", c.keys}));
        EXPECT_EQ(again.status, 2) << again.err;  // the script's stop command
        // Saved once they changed: the bookmark that ends the opening finishes it in the learner's record.
        EXPECT_TRUE(fs::exists(stateDir / "results.json"));
    }
}

TEST_F(StateFolderRuns, ASecondRunOnAFolderInUseStopsAtOnceNamingIt) {
    writeScript(script(4, {"16", stop()}));
    {
        StateFolder held(stateDir);
        const PlayRun run = play(args());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(stateDir.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("in use by another run of the course"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(stateDir / "LESSON.SCR")) << "the refused run wrote nothing";
    }
    EXPECT_EQ(play(args()).status, 2) << "the lock goes with the run that held it";
}

// Starting again (--restart, or the menu's start again: the same start-up) changes
// three files of the folder. A run killed just before any one of those changes
// leaves a folder the next run loads, and a bookmark the learner played to still
// has the results it was saved with: never a bookmark ahead of its results.
TEST_F(StateFolderRuns, StartingAgainKilledBeforeAnyOfItsStepsNeverLeavesTheBookmarkAheadOfItsResults) {
    writeScript(script(4, {"16", stop(), "16", stop()}));
    std::string played = records(script(6, {"16", stop(), "16", stop()}), kScriptRecordLength);
    CourseState answered;
    answered.fillIns[4] = "FleetTrack";
    answered.chartObjectives[1] = "Cut fuel costs";
    const std::string playedResults = resultsText(answered);
    const std::string completed = "{\"completed\":\"2027-01-02T10:00:00Z\"}\n";
    const auto startAgain = [&](StateFolder& folder) {
        Machine machine;
        machine.folder = CourseFolder(courseDir, "");
        CourseState s;
        startCourse(machine, s, CourseSettings{}, LearnerSettings{}, folder, /*restart=*/true);
    };
    int steps = 0;
    for (;; ++steps) {
        SCOPED_TRACE("killed before step " + std::to_string(steps));
        ASSERT_LT(steps, 10);
        // The learner played to record 6, answered, and completed the course once.
        fs::remove_all(stateDir);
        fs::create_directories(stateDir);
        writeFile(stateDir / "LESSON.SCR", played);
        writeFile(stateDir / "results.json", playedResults);
        writeFile(stateDir / "completed.json", completed);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                StateFolder folder(stateDir);
                int seen = 0;
                folder.setBeforeChange([&](std::string_view) {
                    if (seen++ == steps) ::raise(SIGKILL);
                });
                startAgain(folder);
            } catch (...) {
                ::_exit(9);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }

        const std::string bookmark = bookmarkOf(stateDir);
        const bool haveResults = fs::exists(stateDir / "results.json");
        if (bookmark == "0006") {
            ASSERT_TRUE(haveResults) << "the bookmark the learner played to lost its results";
            EXPECT_EQ(readFile(stateDir / "results.json"), playedResults);
            EXPECT_EQ(readFile(stateDir / "completed.json"), completed);
        } else {
            EXPECT_EQ(bookmark, "0004") << "a fresh copy begins at the entry";
        }
        // The next run loads whatever is there.
        {
            StateFolder folder(stateDir);
            Machine machine;
            machine.folder = CourseFolder(courseDir, "");
            CourseState s;
            EXPECT_NO_THROW(startCourse(machine, s, CourseSettings{}, LearnerSettings{}, folder, false));
        }
        if (finished) {
            EXPECT_EQ(bookmark, "0004");
            EXPECT_FALSE(haveResults);
            EXPECT_FALSE(fs::exists(stateDir / "completed.json"));
            break;
        }
    }
    EXPECT_EQ(steps, 3) << "the fresh copy, the results, the completion record";
}

// Results that cannot be read are never written over: the file is kept aside
// under a name of its own, and the learner is told so and where, before the course goes on.
TEST_F(StateFolderRuns, ResultsThatCannotBeReadAreKeptAsideAndTheLearnerIsToldWhere) {
    writeLearner();
    writeScript(lessonOf({launch("NAME", " ", ""), "16", stop()}));
    ASSERT_EQ(play(args()).status, 2);
    const std::string damaged = "{\"fillIns\": [\"FleetTr";  // cut short, as by a failing disk
    writeFile(stateDir / "results.json", damaged);

    // The notice waits for the space bar, and the course goes on from the bookmark to the script's stop.
    const fs::path snaps = root / "snaps";
    const PlayRun told =
        play(args({"--log", (root / "course.log").string(), "--snap-dir", snaps.string(), "--keys", "{snap:notice} "}));
    ASSERT_EQ(told.status, 2) << told.err;
    const auto screen = nlohmann::json::parse(readFile(snaps / "notice.json"));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(stateDir)) {
        if (entry.path().filename().string().starts_with("results.json.damaged-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), damaged) << "kept byte for byte";
    // What results.json holds now, if anything, is this run's own: readable, never the damaged bytes.
    if (fs::exists(stateDir / "results.json")) {
        EXPECT_NO_THROW((void)nlohmann::json::parse(readFile(stateDir / "results.json")));
    }
    std::string rows;
    for (const auto& r : screen["rows"]) rows += r.get<std::string>() + "\n";
    EXPECT_NE(rows.find("Your answers from earlier sessions could not be read."), std::string::npos) << rows;
    EXPECT_NE(rows.find(kept[0].string().substr(0, 72)), std::string::npos) << rows;
    EXPECT_NE(rows.find("Space: go on"), std::string::npos) << rows;
    EXPECT_NE(courseLog().find("kept as " + kept[0].string()), std::string::npos) << courseLog();

    // The next run has nothing to tell; the kept file stays.
    EXPECT_EQ(play(args()).status, 2);
    EXPECT_EQ(readFile(kept[0]), damaged);

    // A second damaged file in the same second takes a name of its own.
    writeFile(stateDir / "results.json", "not results");
    StateFolder folder(stateDir);
    std::string problem;
    keepDamagedResults(folder, &problem, 0);
    writeFile(stateDir / "results.json", "nor these");
    keepDamagedResults(folder, &problem, 0);
    EXPECT_EQ(readFile(stateDir / "results.json.damaged-19700101T000000Z"), "not results");
    EXPECT_EQ(readFile(stateDir / "results.json.damaged-19700101T000000Z-2"), "nor these");
    EXPECT_EQ(folder.keptAside().back(), (stateDir / "results.json.damaged-19700101T000000Z-2").string());
}

// Runs of the whole demo course started together on one fresh folder: each either
// plays or is refused, and what the folder holds at the end is whole.
TEST(StateFolderInUse, RunsAtOnceArePlayedOneAtATimeOrRefused) {
    const TemporaryFolder rootFolder("salescourse-together", "for the test");
    const fs::path& root = rootFolder.path();
    const std::string keys = demoKeys("screen");
    const fs::path alone = root / "alone";
    ASSERT_EQ(exitStatusOf(startPlay({demoCourseDir().string(), "--frontend", "headless", "--state-dir",
                                      alone.string(), "--keys", keys})),
              0);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path stateDir = root / std::to_string(round);
        std::vector<pid_t> runs;
        for (int i = 0; i < 4; ++i) {
            runs.push_back(startPlay({demoCourseDir().string(), "--frontend", "headless", "--state-dir",
                                      stateDir.string(), "--keys", keys}));
        }
        int played = 0;
        for (const pid_t pid : runs) {
            const int status = exitStatusOf(pid);
            EXPECT_TRUE(status == 0 || status == 1) << "status " << status;
            played += status == 0;
        }
        EXPECT_GE(played, 1);
        ASSERT_TRUE(nlohmann::json::accept(readFile(stateDir / "results.json")));
        EXPECT_EQ(readFile(stateDir / "LESSON.SCR").size() % 19, 0u);
        // One run played the walkthrough alone: its results are all there (the lessons
        // finished on the clock of the day, which two runs need not share to the second).
        const auto withoutTheDay = [](const fs::path& file) {
            auto results = nlohmann::json::parse(readFile(file));
            for (auto& lesson : results["lessons"]["each"]) lesson["finished"] = !lesson["finished"].get<std::string>().empty();
            return results;
        };
        if (played == 1) {
            EXPECT_EQ(withoutTheDay(stateDir / "results.json"), withoutTheDay(alone / "results.json"));
        }
    }
}

TEST_F(StateFolderRuns, LinksFifosAndFoldersInTheStateFolderAreNamedNeverFollowedOrWaitedOn) {
    writeScript(script(4, {"16", stop()}));
    const fs::path outside = root / "outside.txt";
    struct Case {
        const char* name;   // planted in the state folder
        const char* kind;   // "link", "fifo" or "folder"
        bool alsoRestart = true;  // --restart as well (which takes a completion record away unread)
    };
    const std::vector<Case> cases = {
        {"results.json", "link"},          {"results.json", "fifo"},          {"results.json", "folder"},
        {"LESSON.SCR", "link"},            {"LESSON.SCR", "fifo"},            {"LESSON.SCR", "folder"},
        {".lock", "link"},                 {".lock", "fifo"},
        {"completed.json", "link", false}, {"completed.json", "fifo", false}, {"completed.json", "folder", false},
    };
    for (const Case& c : cases) for (const bool restart : {false, true}) {
        if (restart && !c.alsoRestart) continue;
        SCOPED_TRACE(std::string(c.kind) + " as " + c.name + (restart ? ", --restart" : ""));
        fs::remove_all(stateDir);
        fs::create_directories(stateDir);
        writeFile(outside, "not the learner's");
        const fs::path planted = stateDir / c.name;
        const std::string kind = c.kind;
        if (kind == "link") fs::create_symlink(outside, planted);
        if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        }
        if (kind == "folder") fs::create_directories(planted);
        const PlayRun run = play(restart ? args({"--restart"}) : args());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(planted.string()), std::string::npos) << run.err;
        EXPECT_EQ(readFile(outside), "not the learner's");
    }
    // The state folder itself a link: refused, whatever it points to.
    fs::remove_all(stateDir);
    fs::create_directories(root / "elsewhere");
    fs::create_symlink(root / "elsewhere", stateDir);
    const PlayRun run = play(args());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is not a folder"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

TEST_F(StateFolderRuns, LinksPlantedUnderTheOldTemporaryNamesAreNeverWrittenThrough) {
    writeLearner();
    writeScript(lessonOf({launch("NAME", " ", ""), "16", stop()}));
    fs::create_directories(stateDir);
    writeFile(root / "victim", "keep me");
    fs::create_symlink(root / "victim", stateDir / "results.json.new");
    fs::create_symlink(root / "victim", stateDir / "LESSON.SCR.new");
    EXPECT_EQ(play(args()).status, 2);
    EXPECT_EQ(readFile(root / "victim"), "keep me");
    CourseState saved;
    ASSERT_TRUE(restoreResults(stateDir / "results.json", saved));
    EXPECT_EQ(saved.fillIns[4], "FleetTrack");
    EXPECT_NE(bookmarkOf(stateDir), "0004");
}

// The default state folder, under $XDG_STATE_HOME/salescourse, is the course's own.
class DefaultStateFolder : public CourseFixture {
protected:
    fs::path base() const { return root / "xdg" / "salescourse"; }
    PlayRun playCourse(const fs::path& course, const std::string& keys = "") {
        PlayLimits limits;
        limits.env = {{"XDG_STATE_HOME", (root / "xdg").string()}};
        return play({course.string(), "--frontend", "headless", "--keys", keys}, limits);
    }
    // A course in `folder` (named "demo" wherever it is) that copies the names and bookmarks.
    fs::path makeCourse(const fs::path& folder, const std::string& offering, const std::string& toml = "") {
        fs::create_directories(folder);
        writeFile(folder / "course.toml", toml + "[learner]\nofferingName = \"" + offering + "\"\n");
        LessonBuilder l;
        l.add(launch("NAME", " ", "")).add("16").add(stop()).add("05 " + offering);
        writeFile(folder / "LESSON.SCR", records(l.build(), kScriptRecordLength));
        return folder;
    }
    std::vector<std::string> folders() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(base())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DefaultStateFolder, TwoCoursesWhoseFoldersHaveTheSameNameKeepApart) {
    const auto first = makeCourse(root / "a" / "demo", "FleetTrack");
    const auto second = makeCourse(root / "b" / "demo", "RouteWise");
    ASSERT_EQ(playCourse(first).status, 2);
    ASSERT_EQ(playCourse(second).status, 2);
    const auto names = folders();
    ASSERT_EQ(names.size(), 2u);
    for (const auto& name : names) {
        EXPECT_EQ(name.substr(0, 5), "demo-") << name;
        EXPECT_EQ(name.size(), 13u) << "the folder's name and eight digits of the digest";
    }
    // Each course finds its own results again.
    PlayLimits limits;
    limits.env = {{"XDG_STATE_HOME", (root / "xdg").string()}};
    for (const auto& [course, offering] : {std::pair{first, "FleetTrack"}, std::pair{second, "RouteWise"}}) {
        const PlayRun run = play({course.string(), "--frontend", "headless", "--screen-out", "/dev/stdout"}, limits);
        EXPECT_EQ(nlohmann::json::parse(run.out)["state"]["fillIns"][4], offering);
    }
}

TEST_F(DefaultStateFolder, ACourseThatDeclaresAnIdKeepsItsFolderWhenItMoves) {
    const auto course = makeCourse(root / "a" / "demo", "FleetTrack", "id = \"fleet-101\"\n");
    ASSERT_EQ(playCourse(course).status, 2);
    EXPECT_EQ(folders(), std::vector<std::string>{"fleet-101"});
    fs::rename(root / "a", root / "moved");
    ASSERT_EQ(playCourse(root / "moved" / "demo").status, 2);
    EXPECT_EQ(folders(), std::vector<std::string>{"fleet-101"});
    const std::string bookmark = bookmarkOf(base() / "fleet-101");
    EXPECT_NE(bookmark, "0004");
    ASSERT_EQ(playCourse(root / "moved" / "demo").status, 2);
    EXPECT_EQ(bookmarkOf(base() / "fleet-101"), bookmark);
}

TEST_F(DefaultStateFolder, AnOldFolderNamedByTheCourseAloneIsFoundAgainByItsOwnCourse) {
    const auto mine = makeCourse(root / "a" / "demo", "FleetTrack");
    const auto other = makeCourse(root / "b" / "demo", "RouteWise");
    // What an older version left: the folder named "demo", with this course's copy and a bookmark.
    const fs::path old = base() / "demo";
    fs::create_directories(old);
    std::string copy = readFile(mine / "LESSON.SCR");
    copy.replace(2 * 19 + 14, 4, "8   ");  // the no-op after the stop: the run goes past the script's end
    writeFile(old / "LESSON.SCR", copy);
    CourseState results;
    results.answerInputs[5] = "kept";
    writeFile(old / "results.json", resultsText(results));

    ASSERT_EQ(playCourse(other).status, 2);
    EXPECT_TRUE(fs::exists(old)) << "another course of the same name leaves it alone";
    PlayLimits limits;
    limits.env = {{"XDG_STATE_HOME", (root / "xdg").string()}};
    const PlayRun run = play({mine.string(), "--frontend", "headless", "--screen-out", "/dev/stdout"}, limits);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_FALSE(fs::exists(old)) << "it is the course's own folder now";
    const auto screen = nlohmann::json::parse(run.out);
    EXPECT_EQ(screen["state"]["answerInputs"][5], "kept");
    EXPECT_NE(screen["error"].get<std::string>().find("no record 9"), std::string::npos)
        << "the run began at the old bookmark: " << screen["error"];
}

TEST_F(DefaultStateFolder, WithoutAHomeTheStateIsInTheUsersOwnFolderOfTheTemporaryFolder) {
    const auto course = makeCourse(root / "a" / "demo", "FleetTrack");
    fs::create_directories(root / "tmp");
    PlayLimits limits;
    limits.env = {{"HOME", ""}, {"XDG_STATE_HOME", ""}, {"TMPDIR", (root / "tmp").string()}};
    const auto run = [&] { return play({course.string(), "--frontend", "headless"}, limits); };
    ASSERT_EQ(run().status, 2);
    const fs::path own = root / "tmp" / ("salescourse-" + std::to_string(::geteuid()));
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1);
    EXPECT_NE(bookmarkOf(fs::directory_iterator(own)->path()), "0004");

    // Someone else's folder in its place (here a link to one) is refused.
    fs::remove_all(own);
    fs::create_directories(root / "theirs");
    fs::create_symlink(root / "theirs", own);
    const PlayRun refused = run();
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(own.string()), std::string::npos) << refused.err;
    EXPECT_TRUE(fs::is_empty(root / "theirs"));
}

}  // namespace
}  // namespace sc
