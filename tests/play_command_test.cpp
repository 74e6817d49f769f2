// `salescourse play` as learners and tests run it: exit statuses, the JSON
// snapshot, snapshots from the key script, and the learner's bookmark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "course_fixture.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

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

// A script that loops without a key wait is stopped at its 1,000,001st command. The
// loop is seven commands long (six no-ops at records 4-9, a go-to 4 at record 10), so
// where it stops tells the count: the command after the 1,000,000th is the one at
// record 4 + 1,000,000 mod 7 = 5, and the driver has moved on to record 6 (a limit of
// 10,000,000 would stop at record 7, one of 999,999 at record 4).
TEST_F(PlayCommand, ALoopWithoutAKeyWaitStopsAfterAMillionCommands) {
    writeScript(script(4, {"05", "05", "05", "05", "05", "05", "03  0004"}));
    ASSERT_EQ(play(screenOut()), 2) << output();
    const auto s = screen();
    EXPECT_EQ(s["ended"], "course-error");
    EXPECT_NE(s["error"].get<std::string>().find("ran 1000000 commands without waiting for a key"), std::string::npos)
        << s["error"];
    EXPECT_EQ(s["state"]["scriptRecord"], 6) << "the record after the command the limit stopped";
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

// A small course through the driver's interaction and a program's round trip:
// pages with prompts, a launch of namecopy and the resume after it, a question,
// a branch on its answer, a questionnaire, and a quit back to the entry section.
TEST_F(PlayCommand, ALessonRunsThroughPromptsALaunchAQuestionAMenuAndAQuit) {
    writeText("LESN.DAT", {"TOUR", "A tour", "Welcome to the tour.", "Your &2 is the subject.", "Ready?",
                           "ITEMS HEAD 1", "ITEMS HEAD 2", "ITEMS HEAD 3", "  1. Low|", "  2. Fair|", "  3. Good|",
                           "  4. High|", "  5. Top|", "> How good is it?", "> How often?", "> How soon?",
                           "Thank you.", "Goodbye."});
    auto page = [](const std::string& records, const std::string& prompt) {
        Page p;
        p.records = records;
        p.slot = "1";
        p.textArea = "03032038";
        p.prompt = prompt;
        p.promptPos = "2439Q";
        return textPage(p);
    };
    Question ready;
    ready.records = "00050005";
    ready.keys = "YN";
    ready.targets = {"@asd", "@asd"};
    const std::string layout = std::string("1") + "1" + "D" + "02022238" + "00000000" + "000000" + "000000" + "H" +
                               "000000";
    LessonBuilder l;
    l.add(openText("LESN"))
        .add(setScreen("B", "G", "070301", "01", "01"))
        .add(defineLayout(1, layout))
        .add(page("00030003", "3"))
        .add(launch("NAME", " ", "(first,second)"))
        .add(page("00040004", "1"))
        .add(question(ready))
        .label("@asd")
        .add(branch(1, {"@mnu", "@end"}))
        .label("@mnu")
        .add(placed({{1, "04"}, {3, "00060013"}, {11, "03"}, {13, "1"}, {15, "5"}}))
        .add(placed({{1, "15"}, {3, "00140016"}, {11, "BG070301000000"}, {24, "2S"}, {26, "02021020"},
                     {34, "02222038"}, {54, "H000000"}}))
        .add(page("00170017", "3"))
        .add(page("00180018", "1"))
        .label("@end")
        .add(stop());
    writeScript(l.build());
    const std::string snaps = (root / "snaps").string();
    ASSERT_EQ(play("--keys '  y4{Enter}2{Enter}5{Enter}{snap:thanks}q' --snap-dir '" + snaps + "' " + screenOut() +
                   " --png-out '" + (root / "final.png").string() + "'"),
              0)
        << output();
    const auto s = screen();
    EXPECT_EQ(s["ended"], "waiting-for-key");
    EXPECT_EQ(s["program"], "namecopy") << "after the quit the lesson began again and launched namecopy";
    EXPECT_NE(s["rows"][2].get<std::string>().find("\u2591 Welcome to the tour."), std::string::npos)
        << "the page in its box on the shaded backdrop";
    // Prompt 3 (46 characters) ends at column 39 of row 24: cut to its first 39, from column 1.
    EXPECT_EQ(s["rows"][23].get<std::string>().substr(0, 40), "Press the SPACE BAR to continue, or Q t ");
    const auto& st = s["state"];
    EXPECT_EQ(st["fillIns"][2], "PRODUCT");
    EXPECT_EQ(st["params"][1], "first");
    EXPECT_EQ(st["params"][2], "second");
    EXPECT_EQ(st["answers"][1], 1) << "y was the first key";
    EXPECT_EQ(st["answerInputs"][3], "425");
    EXPECT_EQ(st["quitRequested"], 0);

    const auto thanks = nlohmann::json::parse(readFile(root / "snaps" / "thanks.json"));
    // The layout slots did not survive the launch: the page recalls an empty slot.
    EXPECT_NE(thanks["rows"][2].get<std::string>().find("\u00BB\u00BBThank you."), std::string::npos)
        << thanks["rows"].dump(1);
    EXPECT_EQ(thanks["program"], "driver");
    EXPECT_TRUE(std::filesystem::exists(root / "snaps" / "thanks.png"));
    EXPECT_TRUE(std::filesystem::exists(root / "final.png"));

    // The next day the answers are still there, before the lesson reaches its menu again.
    ASSERT_EQ(play(screenOut()), 0) << output();
    EXPECT_EQ(screen()["state"]["answerInputs"][3], "425");
    EXPECT_EQ(screen()["state"]["fillIns"][2], "PRODUCT");
}

TEST_F(PlayCommand, ALaunchOfExitEndsTheCourseCleanly) {
    LessonBuilder l;
    l.add(launch("EXIT", " ", ""));
    writeScript(l.build());
    ASSERT_EQ(play(screenOut()), 0) << output();
    EXPECT_EQ(screen()["ended"], "course-ended");
    EXPECT_EQ(screen()["program"], "exit");
}

}  // namespace
}  // namespace sc
