// The change question after each objective (the keypad walk over the objective's
// entries and the retype), and the chart display scrolled by whole objectives.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

using ChartChangeTest = ChartProgramTest;

// Objective 1 with all four features and both benefits, up to its change question.
const std::string kToQuestion = " " + entry("Objective 1", "line two 1") + entry("Feature 1a") + entry("Feature 1b") +
                                entry("Feature 1c") + entry("Feature 1d") + entry("Benefit 1a") + entry("Benefit 1b");
const std::string kQuestion = "Do you want to make any changes (Y/N)?";

struct Place {
    int row, column;
    friend bool operator==(const Place&, const Place&) = default;
};
// The seven markers of objective 1's block.
const Place kMarkers[] = {{6, 3}, {6, 29}, {10, 29}, {6, 55}, {8, 55}, {10, 55}, {12, 55}};

struct WalkCase {
    std::string keys;  // after "Y"
    Place highlighted;
};

// How a case shows in the test list and in failures.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << "keys Y" << c.keys << ", row " << c.highlighted.row << " column " << c.highlighted.column;
}

// A case's name: its keys without the braces of the named ones ("62{Left}": keys_62Left).
std::string walkName(const ::testing::TestParamInfo<WalkCase>& info) {
    std::string name = "keys_";
    for (char ch : info.param.keys) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    }
    return info.param.keys.empty() ? "noKeys" : name;
}

class ChangeWalk : public ChartProgramTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ChangeWalk, HighlightsTheChosenEntry) {
    const WalkCase& c = GetParam();
    ASSERT_EQ(run(kToQuestion + "Y" + c.keys).end, RunEnd::WaitingForKey);
    for (const Place& m : kMarkers) {
        EXPECT_EQ(machine->display.charAt(m.row, m.column), 16) << m.row << "," << m.column;
        const int colour = m == c.highlighted ? kTyping : kPlain;
        EXPECT_EQ(attr(m.row, m.column), 0x60 | colour) << "keys Y" << c.keys << " marker " << m.row << "," << m.column;
    }
    EXPECT_EQ(text(23), pad(" Use the arrow keys to take you to an entry you want to change.", 80));
    EXPECT_EQ(text(24), pad(" Then press ENTER to erase your first entry.", 80));
    EXPECT_FALSE(machine->display.cursorVisible());
    EXPECT_EQ(beeps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChangeWalk,
    ::testing::Values(WalkCase{"", {6, 3}},
                      WalkCase{"2", {6, 3}},  // the objective column has one entry: the selection stays
                      WalkCase{"8", {6, 3}},
                      WalkCase{"6", {6, 29}},
                      WalkCase{"62", {10, 29}},
                      WalkCase{"622", {6, 29}},
                      WalkCase{"68", {10, 29}},
                      WalkCase{"4", {6, 55}},  // left wraps from objectives to features
                      WalkCase{"48", {12, 55}},  // up from feature 1 wraps to feature 4
                      WalkCase{"42", {8, 55}},
                      WalkCase{"42222", {6, 55}},
                      WalkCase{"666", {6, 3}},  // right wraps from features to objectives
                      WalkCase{"62{Left}", {6, 3}},  // a new column starts at its top
                      WalkCase{"{Left}{Up}{Up}", {10, 55}}),  // the keypad arrows, NumLock on
    walkName);

TEST_F(ChartChangeTest, TheQuestionTakesYAndNInEitherCaseAndBeepsAtOtherKeys) {
    ASSERT_EQ(run(kToQuestion + "x{Enter}{F1}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 38), kQuestion);
    EXPECT_EQ(attr(23, 2), kPlain);
    EXPECT_EQ(machine->display.cursorRow(), 23);
    EXPECT_EQ(machine->display.cursorColumn(), 40);
    EXPECT_TRUE(machine->display.cursorVisible());
    EXPECT_EQ(beeps(), 3u);

    restart();
    ASSERT_EQ(run(kToQuestion + "y").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 30), "Use the arrow keys to take you");
    restart();
    ASSERT_EQ(run(kToQuestion + "n").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 44), "Type a customer objective, then press ENTER.");
    EXPECT_EQ(machine->display.cursorRow(), 14);
}

TEST_F(ChartChangeTest, RetypingAnEntryStoresItAndAsksAgain) {
    struct Case {
        std::string walk;
        std::string prompt;
        int row, column;  // the field retyped
        std::function<std::string&(CourseState&)> stored;
    } cases[] = {
        {"", "Type the new Objective, then press ENTER.", 6, 5, [](CourseState& s) -> std::string& { return s.chartObjectives[1]; }},
        {"62", "Type the new Benefit, then press ENTER.", 10, 31, [](CourseState& s) -> std::string& { return s.chartBenefits[2]; }},
        {"48", "Type the new Feature, then press ENTER.", 12, 57, [](CourseState& s) -> std::string& { return s.chartFeatures[4]; }},
        {"42", "Type the new Feature, then press ENTER.", 8, 57, [](CourseState& s) -> std::string& { return s.chartFeatures[2]; }},
    };
    for (const Case& c : cases) {
        restart();
        ASSERT_EQ(run(kToQuestion + "Y" + c.walk + "{Enter}{snap:retype}" + entry("Changed", "again")).end,
                  RunEnd::WaitingForKey);
        const ScreenAt& retype = snaps.at("retype");
        EXPECT_EQ(shown(retype, 23, 2, static_cast<int>(c.prompt.size())), c.prompt);
        EXPECT_EQ(shownAttr(retype, 23, 2), kPrompt);
        EXPECT_EQ(shown(retype, 24, 2, 49), "Press F1 for Help, F2 for Typical Objective List.");
        // The field: underscores over the blanked old text; the column after it in palette14.
        EXPECT_EQ(shown(retype, c.row, c.column, 21), std::string(20, '_') + " ") << c.prompt;
        EXPECT_EQ(shown(retype, c.row + 1, c.column, 21), std::string(20, '_') + " ") << c.prompt;
        EXPECT_EQ(shownAttr(retype, c.row, c.column + 20), 0x60 | kRetype) << c.prompt;
        EXPECT_EQ(shownAttr(retype, c.row, c.column - 2), 0x60 | kTyping) << c.prompt;
        EXPECT_EQ(retype.row, c.row);
        EXPECT_EQ(retype.column, c.column);

        EXPECT_EQ(c.stored(state), pad("Changed") + pad("again")) << c.prompt;
        EXPECT_EQ(text(c.row, c.column, 20), pad("Changed"));
        EXPECT_EQ(text(23, 2, 38), kQuestion);  // asked again
    }
    // The entries not chosen are kept.
    EXPECT_EQ(state.chartObjectives[1], pad("Objective 1") + pad("line two 1"));
    EXPECT_EQ(state.chartFeatures[4], pad("Feature 1d") + pad(""));
}

TEST_F(ChartChangeTest, EnterAtOnceStoresTheEntryEmptyEvenTheObjective) {
    ASSERT_EQ(run(kToQuestion + "Y{Enter}{Enter}").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(state.chartObjectives[1].empty());
    EXPECT_EQ(text(23, 2, 38), kQuestion);
    restart();
    ASSERT_TRUE(run(kToQuestion + "Y62{Enter}{Enter}N{Enter} ").handedBack);
    EXPECT_TRUE(state.chartBenefits[2].empty());
    EXPECT_EQ(state.chartRowCount, 1);  // the count is not touched by the change
}

// A chart of the given number of objectives, ended by ENTER at the next objective.
std::string chartOf(int objectives) {
    std::string keys = " ";
    for (int i = 1; i <= objectives; ++i) keys += objectiveKeys(i);
    return objectives < 4 ? keys + "{Enter}" : keys;
}

// Which objectives the display shows: the text at the top of each block, and the block's colour.
void expectShowing(const ScreenAt& s, int upper, const std::string& label) {
        for (int block = 0; block < 2; ++block) {
        const int top = 6 + 8 * block;
        const std::string n = std::to_string(upper + block);
        EXPECT_EQ(shown(s, top, 2, 25), "   " + pad("Objective " + n) + "  ") << label;
        EXPECT_EQ(shown(s, top + 1, 5, 20), pad("line two " + n)) << label;
        EXPECT_EQ(shown(s, top, 31, 20), pad("Benefit " + n + "a")) << label;
        EXPECT_EQ(shown(s, top + 4, 31, 20), pad("Benefit " + n + "b")) << label;
        EXPECT_EQ(shown(s, top + 2, 57, 20), pad("Feature " + n + "b")) << label;
        for (int r = top; r < top + 8; ++r) {
            for (int c : {2, 5, 26, 28, 52, 54, 78}) {
                EXPECT_EQ(shownAttr(s, r, c), ((upper + block) % 2 == 1 ? kOdd : kEven) << 4) << label << " " << r << "," << c;
            }
            for (int c : {27, 53}) EXPECT_EQ(shown(s, r, c, 1), "\xBA") << label << " " << r << "," << c;
        }
    }
}

TEST_F(ChartChangeTest, TheChartDisplayOfFourObjectivesScrollsOneObjectiveAtATime) {
    state.promptCode = 1;
    const HandBack end = run(chartOf(4) + "{snap:d12}3{snap:d23}{PgDn}{snap:d34}3{snap:beep}9{snap:back23}{PgUp}"
                                          "{snap:back12}9{snap:beep2} ");
    EXPECT_TRUE(end.handedBack);
    expectShowing(snaps.at("d12"), 1, "start");
    expectShowing(snaps.at("d23"), 2, "3");
    expectShowing(snaps.at("d34"), 3, "3 3");
    EXPECT_EQ(snaps.at("beep").cells, snaps.at("d34").cells);
    EXPECT_EQ(snaps.at("beep").beeps, snaps.at("d34").beeps + 1);
    expectShowing(snaps.at("back23"), 2, "9");
    expectShowing(snaps.at("back12"), 1, "9 9");
    EXPECT_EQ(snaps.at("beep2").cells, snaps.at("back12").cells);
    EXPECT_EQ(snaps.at("beep2").beeps, snaps.at("back12").beeps + 1);
    // Each objective comes in a screen row at a time: eight frames.
    EXPECT_EQ(snaps.at("d23").elapsed - snaps.at("d12").elapsed, 8 * Clock::kFrame);

    const ScreenAt& d = snaps.at("d12");
    EXPECT_EQ(shown(d, 23, 1, 80), pad("Refer to Worksheet 1, Product/Service OBF Chart, in the Program Guide", 80));
    EXPECT_EQ(shown(d, 24, 1, 80), pad("to record your results.  Use the PgUp/PgDn keys to scroll the chart.", 80));
    EXPECT_EQ(shown(d, 25, 48, 32), "Press the SPACE BAR to continue.");
    EXPECT_EQ(shownAttr(d, 25, 48), kPlain);
    EXPECT_EQ(shownAttr(d, 23, 1), kPlain);
    EXPECT_TRUE(d.numLock);
    // No markers in the display, and the frame stays.
    EXPECT_EQ(shown(d, 6, 3, 1), " ");
    EXPECT_EQ(shown(d, 5, 1, 27), "\xBA   CUSTOMER OBJECTIVES   \xBA");
    // The learner ended it with the space bar: no prompt for the driver.
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2501");
}

TEST_F(ChartChangeTest, TheChartDisplayOfTwoObjectivesDoesNotScroll) {
    ASSERT_EQ(run(chartOf(2) + "{snap:shown}39x").end, RunEnd::WaitingForKey);
    expectShowing(snaps.at("shown"), 1, "two");
    EXPECT_EQ(text(24), pad("to record your results.", 80));
    EXPECT_EQ(machine->display.page(0), snaps.at("shown").cells);
    EXPECT_EQ(beeps(), snaps.at("shown").beeps + 3);
}

TEST_F(ChartChangeTest, TheChartDisplayOfThreeObjectivesReachesObjectivesTwoAndThree) {
    ASSERT_EQ(run(chartOf(3) + "3{snap:d23}3").end, RunEnd::WaitingForKey);
    expectShowing(snaps.at("d23"), 2, "three");
    EXPECT_EQ(beeps(), snaps.at("d23").beeps + 1);
    EXPECT_EQ(text(24, 26, 43), "Use the PgUp/PgDn keys to scroll the chart.");
}

TEST_F(ChartChangeTest, AChartOfOneObjectiveShowsBlankBlocksBelowIt) {
    ASSERT_EQ(run(chartOf(1)).end, RunEnd::WaitingForKey);
    for (int r = 14; r <= 21; ++r) {
        EXPECT_EQ(text(r, 2, 25), std::string(25, ' ')) << r;
        EXPECT_EQ(text(r, 28, 25), std::string(25, ' ')) << r;
        EXPECT_EQ(background(r, 2), kEven) << r;
    }
}

}  // namespace
}  // namespace sc::test
