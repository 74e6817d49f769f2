// The exit program ends the course only after the wait for the prompt that the
// last page left pending: the learner sees that page until the space bar.
#include <gtest/gtest.h>

#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

class ExitProgram : public CourseFixture {
protected:
    // A page of record 3 with prompt `prompt` at row 25, then the launch of exit.
    RunResult play(const std::string& prompt, const std::string& keys) {
        writeText("LESN.DAT", {"H1", "H2", "That is the end."});
        Page page;
        page.records = "00030003";
        page.prompt = prompt;
        page.promptPos = "2539Q";
        writeScript(lesson({openText("LESN"), textPage(page), launch("EXIT", " ", "")}));
        return run(keys);
    }
};

TEST_F(ExitProgram, WaitsAtTheLastPagesPromptAndEndsAfterTheSpaceBar) {
    RunResult r = play("1", "");
    EXPECT_EQ(r.end, RunEnd::WaitingForKey) << "the course waits at the last page";
    EXPECT_EQ(row(1).substr(0, 16), "That is the end.");
    EXPECT_EQ(row(25).substr(7, 32), "Press the SPACE BAR to continue.");

    r = play("1", "x ");
    EXPECT_EQ(r.end, RunEnd::CourseEnded) << r.error;
    EXPECT_EQ(row(1).substr(0, 16), "That is the end.") << "the page stays on the screen";
    EXPECT_EQ(row(25), std::string(40, ' ')) << "the prompt is erased";
    EXPECT_EQ(state->promptCode, 0);
}

TEST_F(ExitProgram, AQuitAtAContinueOrQuitPromptGoesBackToTheEntrySection) {
    const RunResult r = play("3", "Q");
    EXPECT_EQ(r.end, RunEnd::WaitingForKey) << "the lesson began again at its page: " << r.error;
    EXPECT_EQ(row(1).substr(0, 16), "That is the end.");
    EXPECT_NE(courseLog().find("start exit"), std::string::npos);
    EXPECT_GT(courseLog().rfind("start driver"), courseLog().find("start exit")) << "exit handed back";
}

}  // namespace
}  // namespace sc
