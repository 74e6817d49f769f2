// The bundled demo course played headless with `salescourse play` from the title
// screen to its end: once with the results on the screen, once printed to a file.
// A screen of every program is the golden one (tests/golden/demo/NAME.txt, the 25
// rows of the snapshot and on text screens their attributes, checked by eye against
// its picture), the printed sheets
// are the golden bytes, and the course resumes at each lesson's bookmark.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "golden_files.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;
using namespace sc::test;

const fs::path kGoldenDir = fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "golden" / "demo";

class DemoWalkthrough : public ::testing::Test {
protected:

    // Plays the demo with `keys`; the exit status. `output` "print" gives the learner
    // outputMode 2 and a printer that writes to print.txt.
    int play(const std::string& keys, const std::string& output, bool restart = true) {
        return playDemoWalkthrough(root, keys, output, restart);
    }
    nlohmann::json json(const fs::path& path) const { return nlohmann::json::parse(readFile(path)); }
    nlohmann::json end() const { return json(root / "end.json"); }
    std::string output() const { return readFile(root / "out.txt"); }

    // The snapshot's rows against the golden ones, and the program that was waiting.
    void expectGoldenSnap(const std::string& name, const std::string& program, const std::string& mode) const {
        SCOPED_TRACE("snapshot " + name);
        const fs::path path = root / "snaps" / (name + ".json");
        ASSERT_TRUE(fs::exists(path)) << "the walkthrough took no snapshot " << name;
        const auto snap = json(path);
        EXPECT_EQ(snap["program"], program);
        EXPECT_EQ(snap["mode"], mode);
        // The 25 rows, then on text screens the 25 rows of attributes.
        std::string screen;
        for (const auto& row : snap["rows"]) screen += row.get<std::string>() + "\n";
        if (snap.contains("attrs")) {
            for (const auto& row : snap["attrs"]) screen += row.get<std::string>() + "\n";
        }
        expectGoldenText(kGoldenDir / (name + ".txt"), screen);
    }

    const TemporaryFolder folder_{"salescourse-demo", "for the test"};
    const fs::path root = folder_.path();
};

struct Snap {
    const char* name;
    const char* program;  // the program waiting for a key when it was taken
    const char* mode;
};

// One screen of every program with a screen (namecopy has none; exit ends the course),
// and the driver's own kinds of screen, in the order the learner meets them.
const Snap kScreens[] = {
    {"titles", "driver", "graphics"},         // titles, at the driver's hand-back prompt
    {"welcome", "driver", "graphics"},        // a page on a layout with the logo
    {"diagram", "driver", "graphics"},        // draw, put-image and a page beside them
    {"ask", "driver", "text40"},              // a question with its own prompt
    {"wrong", "driver", "text40"},            // the hint after a wrong answer, before the question again
    {"chunks", "driver", "graphics"},         // chunks
    {"obfprod-help", "obfprod", "text80"},    // the help box risen over the chart
    {"obfprod-chart", "obfprod", "text80"},   // obfprod's chart, one objective in
    {"obfview", "obfview", "text80"},         // the example chart
    {"profile", "profile", "text80"},         // the first page filled in
    {"situation", "situation", "text80"},     // the first section filled in
    {"obfcust-chart", "obfcust", "text80"},   // the customer's chart
    {"worksheet", "callsheet", "graphics"},   // worksheet, at the call sheet's start
    {"checklist", "driver", "text80"},        // checklist
    {"quiz-wrong", "quiz", "text80"},         // a wrong answer and its comment
    {"rating", "driver", "text40"},           // the questionnaire
    {"tip2", "driver", "text40"},             // the page for the rating the learner named lowest
    {"end", "exit", "text40"},                // the last page, at exit's prompt wait
};

TEST_F(DemoWalkthrough, WithResultsOnTheScreenEveryProgramShowsItsGoldenScreen) {
    ASSERT_EQ(play(demoKeys("screen"), "screen"), 0) << output();
    const auto e = end();
    EXPECT_EQ(e["ended"], "course-ended") << e.dump();
    EXPECT_EQ(e["program"], "exit");
    for (const auto& s : kScreens) expectGoldenSnap(s.name, s.program, s.mode);
    // The call sheet shows on the screen, and the branch on the output mode chose its page.
    expectGoldenSnap("callsheet", "callsheet", "text80");
    expectGoldenSnap("onscreen", "driver", "text40");
    EXPECT_FALSE(fs::exists(root / "snaps" / "printed.json"));

    const auto& state = e["state"];
    EXPECT_EQ(state["fillIns"][2], "PRODUCT") << "namecopy";
    EXPECT_EQ(state["fillIns"][4], "Wayvane");
    EXPECT_EQ(state["fillIns"][9], "Dana Reyes");
    EXPECT_EQ(state["answers"][1], 2) << "2 at the last question, the lowest rating";
    EXPECT_EQ(state["answers"][12], 2) << "every section of the situation filled in";
    EXPECT_EQ(state["answerInputs"][1], "425");
    EXPECT_EQ(state["chartRowCount"], 3);
}

TEST_F(DemoWalkthrough, WithResultsPrintedTheSheetsAreTheGoldenBytes) {
    ASSERT_EQ(play(demoKeys("print"), "print"), 0) << output();
    const auto e = end();
    EXPECT_EQ(e["ended"], "course-ended") << e.dump();
    for (const auto& s : kScreens) expectGoldenSnap(s.name, s.program, s.mode);
    expectGoldenSnap("printed", "driver", "text40");
    EXPECT_FALSE(fs::exists(root / "snaps" / "callsheet.json")) << "the sheet printed, so it was not shown";
    // Under the printed product chart, the course's own notice (chartEndNotice), not the program's.
    const auto notice = json(root / "snaps" / "obfprod-printed.json")["rows"];
    EXPECT_EQ(notice[22].get<std::string>().substr(9, 48), "Keep your printed OBF charts.  You will use them");
    EXPECT_EQ(notice[23].get<std::string>().substr(9, 41), "again when you plan the call in lesson 5.");

    // Product chart, customer characteristics, key personnel, situation factors,
    // customer chart, call planning sheet: six sheets, each ended by a form feed.
    const std::string printed = readFile(root / "print.txt");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 6);
    expectGoldenText(kGoldenDir / "sheets.prn", printed);
}

// A learner who stops at a lesson's first screen finds it there the next day, and
// the rest of the walkthrough plays from it to the end. Each lesson's keys begin
// with a snapshot of that first screen.
TEST_F(DemoWalkthrough, EveryLessonResumesAtItsBookmark) {
    for (int lesson = 1; lesson < kDemoLessons; ++lesson) {
        SCOPED_TRACE("lesson " + std::to_string(lesson));
        ASSERT_EQ(play(demoKeys("screen", 0, lesson), "screen"), 0) << output();
        const auto stopped = end();
        ASSERT_EQ(stopped["ended"], "waiting-for-key");

        const std::string keys = demoKeys("screen", lesson);
        ASSERT_EQ(keys.rfind("{snap:", 0), 0u) << keys.substr(0, 40);
        const std::string first = keys.substr(6, keys.find('}') - 6);
        ASSERT_EQ(play(keys, "screen", /*restart=*/false), 0) << output();
        EXPECT_EQ(end()["ended"], "course-ended");
        EXPECT_EQ(json(root / "snaps" / (first + ".json"))["rows"], stopped["rows"]) << first;
    }
}

}  // namespace
}  // namespace sc
