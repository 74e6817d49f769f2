// A learner's state survives a process killed at any moment: after a SIGKILL at
// a random point of a walkthrough, the next run finds a bookmark and results it
// can load, and plays on to the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <map>
#include <random>
#include <vector>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "play_runner.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

using test::readFile;

const std::string kDemo = test::demoCourseDir().string();

// Starts a headless walkthrough of the demo course; its pid. The final screen goes to
// `screenOut` when one is named.
pid_t startWalkthrough(const std::filesystem::path& stateDir, const std::string& keys,
                       const std::filesystem::path& screenOut = {}) {
    std::vector<std::string> args = {kDemo, "--frontend", "headless", "--state-dir", stateDir.string(), "--keys", keys};
    if (!screenOut.empty()) args.insert(args.end(), {"--screen-out", screenOut.string()});
    return test::startPlay(args);
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The entry record of the learner's script copy: where the next run begins.
long entryRecord(const std::filesystem::path& stateDir) {
    return numberAt(readFile(stateDir / "LESSON.SCR").substr(2 * 19, 19), 15, 4);
}

// The lesson each bookmark begins, by the entry record it leaves: the walkthrough
// played up to each lesson's first screen.
std::map<long, int> lessonsByEntry(const std::filesystem::path& root) {
    std::map<long, int> lessons;
    for (int lesson = 0; lesson < test::kDemoLessons; ++lesson) {
        const auto stateDir = root / ("lesson-" + std::to_string(lesson));
        waitFor(startWalkthrough(stateDir, test::demoKeys("screen", 0, lesson)));
        lessons[entryRecord(stateDir)] = lesson;
    }
    return lessons;
}

TEST(KilledRuns, LeaveAStateTheNextRunLoads) {
    const TemporaryFolder rootFolder("salescourse-kill", "for the test");
    const std::filesystem::path& root = rootFolder.path();
    const auto lessons = lessonsByEntry(root);
    ASSERT_EQ(lessons.size(), static_cast<std::size_t>(test::kDemoLessons)) << "a bookmark a lesson";
    std::mt19937 random(20261230);
    std::uniform_int_distribution<int> moment(0, 40000);
    int killedMidway = 0;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto stateDir = root / std::to_string(run);
        const pid_t pid = startWalkthrough(stateDir, test::demoKeys("screen"));
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(pid, SIGKILL);
        const int status = waitFor(pid);
        if (WIFSIGNALED(status)) ++killedMidway;

        // Whatever is there is whole: the script copy is whole records with an entry
        // the driver can use, and the results parse.
        const auto script = stateDir / "LESSON.SCR";
        int lesson = 0;
        if (std::filesystem::exists(script)) {
            const std::string bytes = readFile(script);
            ASSERT_EQ(bytes.size() % kScriptRecordLength, 0u);
            const auto found = lessons.find(entryRecord(stateDir));
            ASSERT_NE(found, lessons.end()) << "entry record " << entryRecord(stateDir) << " begins no lesson";
            lesson = found->second;
        }
        if (std::filesystem::exists(stateDir / "results.json")) {
            EXPECT_TRUE(nlohmann::json::accept(readFile(stateDir / "results.json")));
        }
        // A run that reached the end before the kill left a whole completion record, and
        // the next run opens on the completion screen: R goes back to the last lesson.
        std::string keys;
        if (std::filesystem::exists(stateDir / "completed.json")) {
            EXPECT_TRUE(nlohmann::json::accept(readFile(stateDir / "completed.json")));
            keys = "R";
        }
        // The next run plays on from the bookmark to the end of the course, with the
        // walkthrough's keys from the lesson the bookmark begins.
        const auto screen = stateDir / "end.json";
        const int next = waitFor(startWalkthrough(stateDir, keys + test::demoKeys("screen", lesson), screen));
        ASSERT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << "status " << next;
        ASSERT_EQ(nlohmann::json::parse(readFile(screen))["ended"], "course-ended") << "from lesson " << lesson;
    }
    EXPECT_GT(killedMidway, 20) << "the kills should land while the course runs";
}

}  // namespace
}  // namespace sc
