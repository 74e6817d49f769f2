// What `salescourse play` tells the learner: messages that quote course data
// never carry a control code to the terminal, and an output file that cannot be
// written (a snapshot, the screen file, the picture, the log) is an error naming it.
#include <gtest/gtest.h>

#include "app/printable.hpp"
#include "course_fixture.hpp"
#include "play_runner.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

TEST(Printable, ControlCodesAndBrokenUtf8BecomeQuestionMarksAndTextStays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},
        {"\x1B[2J", "?[2J"},                        // ESC
        {"a\x9B" "31m", "a?31m"},                   // a raw 8-bit CSI
        {"a\xC2\x9B" "31m", "a?31m"},               // U+009B, the CSI as UTF-8
        {"a\xC2\x85z", "a?z"},                      // U+0085, another C1 control
        {"tab\there\r\n\x7F", "tab?here???"},
        {"caf\xC3\xA9 \xE2\x96\x91", "caf\xC3\xA9 \xE2\x96\x91"},  // é and a shade: well-formed, kept
        {"\xC0\x9B", "??"},                         // an overlong form
        {"\xED\xA0\x80", "???"},                    // a surrogate
        {"cut \xE2\x96", "cut ??"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown) << text;
}

class PlayMessages : public CourseFixture {
protected:
    std::vector<std::string> args(std::vector<std::string> more) const {
        std::vector<std::string> all = {courseDir.string(), "--frontend", "headless", "--state-dir", stateDir.string()};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
};

TEST_F(PlayMessages, ACourseErrorQuotingCourseBytesReachesStderrWithoutControlCodes) {
    // The open-text command names a text file "\x1B[2J" ... with an 8-bit CSI after it.
    writeScript(script(4, {std::string("08        \x1B[2\x9B")}));
    const PlayRun run = play(args({}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("course error"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x9B'), std::string::npos) << run.err;
}

TEST_F(PlayMessages, AnOutputFileThatCannotBeWrittenIsAnErrorNamingIt) {
    // A question that waits for a key: the run ends there when the keys run out.
    writeText("LESN.DAT", {"H1", "H2", "Ready?"});
    Question ready;
    ready.records = "00030003";
    ready.keys = "Y";
    ready.targets = {"0004"};
    LessonBuilder lesson;
    lesson.add(openText("LESN")).add(question(ready));
    writeScript(lesson.build());
    fs::create_directories(root / "snaps" / "first.json");  // a folder where the snapshot goes
    writeFile(root / "big.keys", std::string((4u << 20) + 1, 'a'));
    struct Case {
        std::vector<std::string> options;
        std::string named;  // the file the message names
    };
    const std::vector<Case> cases = {
        {{"--screen-out", "/dev/full"}, "/dev/full"},
        {{"--png-out", "/dev/full"}, "/dev/full"},
        {{"--log", "/dev/full"}, "/dev/full"},
        {{"--keys", "{snap:first}", "--snap-dir", (root / "snaps").string()}, (root / "snaps" / "first.json").string()},
        {{"--keys-file", (root / "big.keys").string()}, "larger than 4 MiB"},
        {{"--screen-out", (root / "none" / "screen.json").string()}, (root / "none" / "screen.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        const PlayRun run = play(args(c.options));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST_F(PlayMessages, ScriptFileAndCourseTomlMustBeFilesOfTheCourseFolder) {
    writeFile(courseDir / "course.toml", "scriptFile = \"MAIN.SCR\"\n");
    PlayRun run = play(args({}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("course.toml: key 'scriptFile'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("MAIN.SCR"), std::string::npos) << run.err;
    writeFile(courseDir / "course.toml", "scriptFile = \"/etc/passwd\"\n");
    run = play(args({}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("course.toml: key 'scriptFile'"), std::string::npos) << run.err;
    // course.toml itself a link out of the course folder.
    fs::remove(courseDir / "course.toml");
    writeFile(root / "elsewhere.toml", "scriptFile = \"LESSON.SCR\"\n");
    fs::create_symlink(root / "elsewhere.toml", courseDir / "course.toml");
    writeScript(script(4, {"03  9999"}));
    run = play(args({}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("outside the course folder"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

// With no display, no terminal and no keys there is nothing to play on: exit 1,
// naming each frontend tried and why it could not be used, and nothing is started.
TEST(PlayWithoutAFrontend, SaysWhichFrontendsItTriedAndWhy) {
    const TemporaryFolder rootFolder("salescourse-nofrontend", "for the test");
    const fs::path& root = rootFolder.path();
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                std::string(SALESCOURSE_BINARY) + " play --state-dir '" + (root / "state").string() +
                                "' </dev/null >'" + (root / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = test::readFile(root / "out.txt");
    for (const char* part : {"nothing to play the course on", "the window (no display (neither DISPLAY nor WAYLAND_DISPLAY",
                             "the terminal (standard input and output are not both a terminal)",
                             "headless (no keys to type: give --keys or --keys-file)"}) {
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "state" / "LESSON.SCR")) << "the course did not start";
}

}  // namespace
}  // namespace sc
