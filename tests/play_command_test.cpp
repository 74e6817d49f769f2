// `salescourse play` as learners and tests run it: exit statuses, the JSON
// snapshot, snapshots from the key script, and the learner's bookmark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "course_fixture.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::readFile;
using test::script;
using test::writeFile;

class PlayCommand : public CourseFixture {
protected:
    // Runs the binary with the course folder, the state folder and `args`; the exit status.
    int play(const std::string& args) {
        const std::string command = std::string(SALESCOURSE_BINARY) + " play '" + courseDir.string() +
                                    "' --frontend headless --state-dir '" + stateDir.string() + "' " + args +
                                    " >'" + (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return readFile(root / "out.txt"); }
    nlohmann::json screen() const { return nlohmann::json::parse(readFile(root / "screen.json")); }
    std::string screenOut() const { return "--screen-out '" + (root / "screen.json").string() + "'"; }
};

TEST_F(PlayCommand, ACourseWithoutAnEntrySectionEndsWithStatusTwoAndTheMessageOnScreen) {
    writeScript(script(0, {}));
    const std::string before = readFile(courseDir / "LESSON.SCR");
    ASSERT_EQ(play(screenOut()), 2) << output();
    const auto s = screen();
    EXPECT_EQ(s["mode"], "text80");
    EXPECT_EQ(s["rows"][0].get<std::string>().substr(0, 28), " *** ESECT Not Defined ***  ");
    for (int r = 1; r < 25; ++r) EXPECT_EQ(s["rows"][r], std::string(80, ' '));
    EXPECT_EQ(s["attrs"][0].get<std::string>().substr(0, 4), "0707");
    EXPECT_EQ(s["ended"], "course-error");
    EXPECT_NE(s["error"].get<std::string>().find("LESSON.SCR, record 3"), std::string::npos);
    EXPECT_EQ(s["program"], "driver");
    EXPECT_EQ(s["state"]["trueValue"], -1);
    EXPECT_EQ(s["state"]["nextProgram"], "DRIV");
    EXPECT_NE(output().find("course error"), std::string::npos);
    EXPECT_EQ(readFile(stateDir / "LESSON.SCR"), before);
}

TEST_F(PlayCommand, TheBookmarkResumesTheNextRun) {
    writeText("LESN.DAT", {"H1", "H2"});
    // Entry at 4: open the text, bookmark, then a command at record 6 that stops the run.
    writeScript(script(4, {"08        LESN", "16", "03  9999"}));
    const std::string log = (root / "course.log").string();
    ASSERT_EQ(play("--log '" + log + "'"), 2);
    EXPECT_EQ(readFile(stateDir / "LESSON.SCR").substr(2 * 19 + 14, 4), "6   ");
    ASSERT_EQ(play("--log '" + log + "'"), 2);
    const std::string second = readFile(log);
    EXPECT_EQ(second.find("record 4:"), std::string::npos) << second;
    EXPECT_NE(second.find("start driver"), std::string::npos);
    EXPECT_NE(second.find("record 6: command 03"), std::string::npos);
    ASSERT_EQ(play("--restart --log '" + log + "'"), 2);
    EXPECT_NE(readFile(log).find("record 4: command 08"), std::string::npos);
}

TEST_F(PlayCommand, UsageAndSettingsFaultsEndWithStatusOne) {
    writeScript(script(0, {}));
    EXPECT_EQ(play("--keys '{Nope}'"), 1);
    EXPECT_NE(output().find("unknown key {Nope}"), std::string::npos) << output();
    EXPECT_EQ(play("--printer lpt1"), 1);
    EXPECT_EQ(play("--keys a --keys-file x"), 1);
    EXPECT_EQ(play("--learner '" + (root / "none.toml").string() + "'"), 1);
    writeFile(root / "learner.toml", "learnerName = \"Ann\"\n");
    EXPECT_EQ(play("--learner '" + (root / "learner.toml").string() + "'"), 1);
    EXPECT_NE(output().find("unknown key 'learnerName'"), std::string::npos) << output();
    writeFile(courseDir / "course.toml", "[programs]\nQUIZ = \"quizz\"\n");
    EXPECT_EQ(play(""), 1);
    EXPECT_NE(output().find("programs.QUIZ"), std::string::npos) << output();
}

}  // namespace
}  // namespace sc
