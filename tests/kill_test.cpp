// A learner's state survives a process killed at any moment: after a SIGKILL at
// a random point of a walkthrough, the next run finds a bookmark and results it
// can load, and plays on to the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "course_fixture.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

using test::makeTempDir;
using test::readFile;

// The demo course as the build made it from its sources.
const std::string kDemo =
    (std::filesystem::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo").string();
const std::string kWalkthrough = "  b  4{Enter}2{Enter}5{Enter} ";

// Starts a headless walkthrough of the demo course; its pid.
pid_t startWalkthrough(const std::filesystem::path& stateDir, const std::string& keys) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(SALESCOURSE_BINARY, SALESCOURSE_BINARY, "play", kDemo.c_str(), "--frontend", "headless", "--state-dir",
                stateDir.c_str(), "--keys", keys.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(KilledRuns, LeaveAStateTheNextRunLoads) {
    const auto root = makeTempDir("salescourse-kill");
    std::mt19937 random(20261230);
    std::uniform_int_distribution<int> moment(0, 40000);
    int killedMidway = 0;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto stateDir = root / std::to_string(run);
        const pid_t pid = startWalkthrough(stateDir, kWalkthrough);
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(pid, SIGKILL);
        const int status = waitFor(pid);
        if (WIFSIGNALED(status)) ++killedMidway;

        // Whatever is there is whole: the script copy is whole records with an entry
        // the driver can use, and the results parse.
        const auto script = stateDir / "LESSON.SCR";
        if (std::filesystem::exists(script)) {
            const std::string bytes = readFile(script);
            ASSERT_EQ(bytes.size() % kScriptRecordLength, 0u);
            ASSERT_GT(numberAt(bytes.substr(2 * 19, 19), 15, 4), 0);
        }
        if (std::filesystem::exists(stateDir / "results.json")) {
            EXPECT_TRUE(nlohmann::json::accept(readFile(stateDir / "results.json")));
        }
        // The next run plays on from the bookmark to the end of the course.
        // The walkthrough's keys suit a start from the beginning and from the bookmark alike.
        const int next = waitFor(startWalkthrough(stateDir, kWalkthrough));
        ASSERT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << "status " << next;
    }
    EXPECT_GT(killedMidway, 20) << "the kills should land while the course runs";
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace sc
