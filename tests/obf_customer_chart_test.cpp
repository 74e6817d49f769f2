// The customer chart: its screen, the review of the product chart's objectives
// (kept with Y, deleted with N), and the entry of new objectives in the places
// the review left free.
#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

class CustomerChartTest : public ChartProgramTest {
protected:
    void SetUp() override {
        ChartProgramTest::SetUp();
        state.answers[kOutputMode] = 1;
    }

    // A product chart of `count` objectives as obfprod leaves it. Objective k has
    // 5 - k features (objective 4 has two) and a second benefit only when k is odd,
    // so that a later objective shown over an earlier one must blank what it lacks.
    void giveProductChart(int count) {
        resetChart(state);
        for (int k = 1; k <= count; ++k) {
            const std::string n = std::to_string(k);
            state.chartObjectives[k] = pad("Objective " + n) + pad("line two " + n);
            state.chartBenefits[benefitIndex(k, 1)] = pad("Benefit " + n + "a") + pad("benefit line " + n);
            if (k % 2 == 1) state.chartBenefits[benefitIndex(k, 2)] = pad("Benefit " + n + "b") + pad("");
            const int features = k == 4 ? 2 : 5 - k;
            for (int j = 1; j <= features; ++j) {
                state.chartFeatures[featureIndex(k, j)] = pad("Feature " + n + char('a' + j - 1)) + pad("");
            }
        }
        state.chartRowCount = static_cast<Number>(count);
    }

    // Product objective k as the review shows it in the block at `top`.
    void expectProductObjectiveAt(const ScreenAt& s, int k, int top, int colour) {
        const std::string n = std::to_string(k);
        SCOPED_TRACE("objective " + n + " at row " + std::to_string(top));
        EXPECT_EQ(shown(s, top, 5, 20), pad("Objective " + n));
        EXPECT_EQ(shown(s, top + 1, 5, 20), pad("line two " + n));
        EXPECT_EQ(shown(s, top, 31, 20), pad("Benefit " + n + "a"));
        EXPECT_EQ(shown(s, top + 1, 31, 20), pad("benefit line " + n));
        EXPECT_EQ(shown(s, top + 4, 31, 20), k % 2 == 1 ? pad("Benefit " + n + "b") : pad(""));
        const int features = k == 4 ? 2 : 5 - k;
        for (int j = 1; j <= 4; ++j) {
            const std::string feature = j <= features ? pad("Feature " + n + char('a' + j - 1)) : pad("");
            EXPECT_EQ(shown(s, top + 2 * (j - 1), 57, 20), feature) << "feature " << j;
        }
        for (int r = top; r < top + 8; ++r) {
            for (int c : {5, 31, 57}) EXPECT_EQ(shownAttr(s, r, c), colour << 4) << r << "," << c;
        }
    }

    // The seven markers of the block at `top` in one attribute.
    static void expectMarkers(const ScreenAt& s, int top, std::uint8_t attribute) {
        const std::pair<int, int> places[] = {{0, 3}, {0, 29}, {4, 29}, {0, 55}, {2, 55}, {4, 55}, {6, 55}};
        for (auto [dr, c] : places) {
            EXPECT_EQ(shown(s, top + dr, c, 1), "\x10") << top + dr << "," << c;
            EXPECT_EQ(shownAttr(s, top + dr, c), attribute) << top + dr << "," << c;
        }
    }

    // Product objective k as the chart holds it in place i after the review.
    void expectKeptObjective(int i, int k) {
        const std::string n = std::to_string(k);
        SCOPED_TRACE("place " + std::to_string(i) + " holds objective " + n);
        EXPECT_EQ(state.chartObjectives[i], pad("Objective " + n) + pad("line two " + n));
        EXPECT_EQ(state.chartBenefits[benefitIndex(i, 1)], pad("Benefit " + n + "a") + pad("benefit line " + n));
        EXPECT_EQ(state.chartBenefits[benefitIndex(i, 2)], k % 2 == 1 ? pad("Benefit " + n + "b") + pad("") : "");
        const int features = k == 4 ? 2 : 5 - k;
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(state.chartFeatures[featureIndex(i, j)],
                      j <= features ? pad("Feature " + n + char('a' + j - 1)) + pad("") : "")
                << "feature " << j;
        }
    }

    void expectEmptyPlace(int i) {
        EXPECT_EQ(state.chartObjectives[i], "") << i;
        for (int j = 1; j <= 2; ++j) EXPECT_EQ(state.chartBenefits[benefitIndex(i, j)], "") << i << "/" << j;
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(state.chartFeatures[featureIndex(i, j)], "") << i << "/" << j;
    }

    ScreenAt now() const {
        const Display& d = machine->display;
        return ScreenAt{d.page(0), d.cursorRow(), d.cursorColumn(), d.cursorVisible(), beeps(), false, {}};
    }

    HandBack runCustomer(const std::string& keys) { return run(keys, &runObfcust); }
};

const std::string kReviewLine = " Here is the product OBF chart that you prepared.";
const std::string kQuestion = " Do you want to use this objective for this customer?  (Y/N):";
const std::string kObjectivePrompt = " Type a customer objective, then press ENTER.";
const std::string kBypass = " To by-pass an entry sequence, press ENTER.";
const std::string kKeyLine = " Press F1 for Help, F2 for Typical Objective List.";
const std::string kUnderscores(20, '_');
// Attributes: black on a block colour, and the markers plain or highlighted on it.
constexpr std::uint8_t kOddMarker = kOdd << 4 | kPlain, kOddHighlight = kOdd << 4 | kTyping;
constexpr std::uint8_t kEvenMarker = kEven << 4 | kPlain, kEvenHighlight = kEven << 4 | kTyping;

TEST_F(CustomerChartTest, TheChartScreenAndTheFirstQuestion) {
    giveProductChart(3);
    state.fillIns[7] = "left by the course";
    ASSERT_EQ(runCustomer("x ").end, RunEnd::WaitingForKey);  // the start-up wait ignores other keys
    const ScreenAt s = now();
    EXPECT_EQ(text(1), pad(std::string(30, ' ') + "CUSTOMER OBF CHART", 80));
    EXPECT_EQ(text(2), pad(" Customer: Acme Stores", 80));
    EXPECT_EQ(text(3), pad(" Product: Quill Pen", 80));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(attr(r, 2), r == 1 ? 0 : kPlain) << r;
    EXPECT_EQ(attr(1, 31), kPlain);
    EXPECT_EQ(text(5),
              pad("\xBA   CUSTOMER OBJECTIVES   \xBA        BENEFITS         \xBA        FEATURES         \xBA", 80));
    EXPECT_EQ(attr(5, 2), 0x17);
    EXPECT_EQ(state.fillIns[7], "left by the course");  // obfcust does not copy the customer

    // Objective 1 shown in the upper block in palette5, its markers highlighted.
    expectProductObjectiveAt(s, 1, 6, kOdd);
    expectMarkers(s, 6, kOddHighlight);
    // The lower block is still the starting paint, untouched.
    for (int r = 14; r <= 21; ++r) EXPECT_EQ(text(r, 2, 25), std::string(25, ' ')) << r;
    EXPECT_EQ(background(14, 5), 3);

    EXPECT_EQ(text(23), pad(kReviewLine, 80));
    EXPECT_EQ(text(24), pad(kQuestion, 80));
    EXPECT_EQ(text(25), pad("", 80));
    EXPECT_EQ(attr(23, 2), kEven);  // palette2 on black
    EXPECT_EQ(attr(24, 2), kEven);
    EXPECT_EQ(machine->display.cursorRow(), 24);
    EXPECT_EQ(machine->display.cursorColumn(), 62);
    EXPECT_TRUE(machine->display.cursorVisible());
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(CustomerChartTest, YesNoYesKeepsObjectivesOneAndThreeAndEntryStartsAtThree) {
    giveProductChart(3);
    ASSERT_EQ(runCustomer(" Y{snap:second}N{snap:third}Y").end, RunEnd::WaitingForKey);

    // After Y: objective 2 in the lower block in palette2, highlighted; objective 1's
    // markers lose their highlight. The answer was shown where the cursor stood.
    const ScreenAt& second = snaps.at("second");
    expectProductObjectiveAt(second, 1, 6, kOdd);
    expectProductObjectiveAt(second, 2, 14, kEven);
    expectMarkers(second, 6, kOddMarker);
    expectMarkers(second, 14, kEvenHighlight);
    EXPECT_EQ(shown(second, 24, 1, 80), pad(kQuestion, 80));  // the "Y" was blanked with the row
    // After N: objective 3 moves into the same place, over everything objective 2 showed.
    const ScreenAt& third = snaps.at("third");
    expectProductObjectiveAt(third, 1, 6, kOdd);
    expectProductObjectiveAt(third, 3, 14, kEven);
    expectMarkers(third, 14, kEvenHighlight);

    // The chart: objectives 1 and 3 remain as 1 and 2, places 3 and 4 are empty.
    expectKeptObjective(1, 1);
    expectKeptObjective(2, 3);
    expectEmptyPlace(3);
    expectEmptyPlace(4);

    // The entry starts at objective 3 after one scroll: the kept objective 2 (the
    // product chart's third) stands at rows 6..13 in palette2, its markers plain.
    const ScreenAt s = now();
    expectProductObjectiveAt(s, 3, 6, kEven);
    expectMarkers(s, 6, kEvenMarker);
    for (int r = 14; r <= 21; ++r) {
        for (int c : {2, 26, 28, 52, 54, 78}) EXPECT_EQ(background(r, c), kOdd) << r << "," << c;
        EXPECT_EQ(text(r, 31, 20), pad("")) << r;
    }
    EXPECT_EQ(text(14, 5, 20), kUnderscores);
    EXPECT_EQ(attr(14, 3), kOddHighlight);
    EXPECT_EQ(attr(18, 29), kOddMarker);
    EXPECT_EQ(text(23), pad(kObjectivePrompt, 80));
    EXPECT_EQ(text(24), pad(kBypass, 80));
    EXPECT_EQ(text(25), pad(kKeyLine, 80));
    EXPECT_EQ(machine->display.cursorRow(), 14);
    EXPECT_EQ(machine->display.cursorColumn(), 5);

    // Objective 3 is entered like any in the product chart; ENTER at objective 4 ends the chart.
    restart();
    giveProductChart(3);
    const HandBack end = runCustomer(" YNY" + objectiveKeys(3) + "{Enter}{snap:shown} ");
    ASSERT_TRUE(end.handedBack) << end.error;
    EXPECT_EQ(state.chartRowCount, 3);
    EXPECT_EQ(state.chartObjectives[3], pad("Objective 3") + pad("line two 3"));
    EXPECT_EQ(state.chartFeatures[featureIndex(3, 2)], pad("Feature 3b") + pad(""));
    expectKeptObjective(2, 3);
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(state.promptCode, 0);
}

TEST_F(CustomerChartTest, NoNoNoEmptiesTheChartAndEntryStartsAtOneInTheBlankedBlock) {
    giveProductChart(3);
    ASSERT_EQ(runCustomer(" NNN").end, RunEnd::WaitingForKey);
    for (int i = 1; i <= 4; ++i) expectEmptyPlace(i);
    // The upper block is blank in palette5 but for objective 1's field.
    for (int r = 6; r <= 13; ++r) {
        EXPECT_EQ(text(r, 31, 20), pad("")) << r;
        EXPECT_EQ(text(r, 57, 20), pad("")) << r;
        if (r > 7) {
            EXPECT_EQ(text(r, 5, 20), pad("")) << r;
        }
        for (int c : {5, 31, 57}) EXPECT_EQ(background(r, c), kOdd) << r << "," << c;
    }
    EXPECT_EQ(text(6, 5, 20), kUnderscores);
    EXPECT_EQ(text(7, 5, 20), kUnderscores);
    EXPECT_EQ(text(14, 1, 30), "\xBA" + std::string(25, ' ') + "\xBA   ");  // the lower block was never used
    EXPECT_EQ(text(23), pad(kObjectivePrompt, 80));
    EXPECT_EQ(text(24), pad(kKeyLine, 80));  // objective 1: no by-pass notice
    EXPECT_EQ(machine->display.cursorRow(), 6);
    EXPECT_EQ(machine->display.cursorColumn(), 5);

    // Objective 1 must be given: ENTER asks for it again.
    restart();
    giveProductChart(3);
    ASSERT_EQ(runCustomer(" nNn{Enter}").end, RunEnd::WaitingForKey);  // lower-case answers too
    EXPECT_EQ(text(6, 5, 20), kUnderscores);
    EXPECT_EQ(machine->display.cursorRow(), 6);
    EXPECT_EQ(machine->display.cursorColumn(), 5);
    EXPECT_EQ(text(23), pad(kObjectivePrompt, 80));
}

TEST_F(CustomerChartTest, FourKeptObjectivesGoStraightToTheDelivery) {
    giveProductChart(4);
    const HandBack end = runCustomer(" YY{snap:third}Y{snap:fourth}Y{snap:shown}x ");
    ASSERT_TRUE(end.handedBack) << end.error;

    // Reviewing objective 3 scrolled objective 2 up with its markers made plain.
    const ScreenAt& third = snaps.at("third");
    expectProductObjectiveAt(third, 2, 6, kEven);
    expectMarkers(third, 6, kEvenMarker);
    expectProductObjectiveAt(third, 3, 14, kOdd);
    expectMarkers(third, 14, kOddHighlight);
    const ScreenAt& fourth = snaps.at("fourth");
    expectProductObjectiveAt(fourth, 3, 6, kOdd);
    expectMarkers(fourth, 6, kOddMarker);
    expectProductObjectiveAt(fourth, 4, 14, kEven);
    expectMarkers(fourth, 14, kEvenHighlight);
    EXPECT_EQ(shown(fourth, 23, 1, 80), pad(kReviewLine, 80));

    // No objective is asked for: the chart display follows at once, from objective 1.
    const ScreenAt& shownChart = snaps.at("shown");
    EXPECT_EQ(shown(shownChart, 6, 5, 20), pad("Objective 1"));
    EXPECT_EQ(shown(shownChart, 14, 5, 20), pad("Objective 2"));
    EXPECT_EQ(shown(shownChart, 23, 1, 80),
              pad("Refer to Worksheet 2, Specific Customer OBF Chart, in the Program Guide", 80));
    EXPECT_EQ(shown(shownChart, 24, 1, 80),
              pad("to record your results.  Use the PgUp/PgDn keys to scroll the chart.", 80));
    EXPECT_EQ(shown(shownChart, 25, 48, 32), "Press the SPACE BAR to continue.");
    EXPECT_FALSE(shownChart.cursorVisible);
    EXPECT_EQ(shownChart.beeps, 0u);
    EXPECT_EQ(beeps(), 1u);  // the "x" in the chart display

    EXPECT_EQ(state.chartRowCount, 4);
    for (int i = 1; i <= 4; ++i) expectKeptObjective(i, i);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(end.startedFile, "DRIV");
}

TEST_F(CustomerChartTest, AFinalNoAtSlotThreeBlanksTheLowerBlockForTheNewObjective) {
    giveProductChart(3);
    ASSERT_EQ(runCustomer(" YYN").end, RunEnd::WaitingForKey);
    expectKeptObjective(1, 1);
    expectKeptObjective(2, 2);
    expectEmptyPlace(3);
    // Objective 2 stands in the upper block (one scroll, for the third review); the
    // lower block is blank in objective 3's colour and takes its entry without a scroll.
    const ScreenAt s = now();
    expectProductObjectiveAt(s, 2, 6, kEven);
    expectMarkers(s, 6, kEvenMarker);
    for (int r = 14; r <= 21; ++r) {
        EXPECT_EQ(text(r, 31, 20), pad("")) << r;
        EXPECT_EQ(text(r, 57, 20), pad("")) << r;
        for (int c : {5, 31, 57}) EXPECT_EQ(background(r, c), kOdd) << r << "," << c;
    }
    EXPECT_EQ(text(14, 5, 20), kUnderscores);
    EXPECT_EQ(attr(14, 3), kOddHighlight);  // the new objective's markers, as entry draws them
    EXPECT_EQ(attr(14, 29), kOddMarker);
    EXPECT_EQ(attr(20, 55), kOddMarker);
    EXPECT_EQ(text(24), pad(kBypass, 80));
    EXPECT_EQ(machine->display.cursorRow(), 14);
    EXPECT_EQ(machine->display.cursorColumn(), 5);
}

TEST_F(CustomerChartTest, OtherKeysAtTheReviewQuestionBeep) {
    giveProductChart(2);
    ASSERT_EQ(runCustomer(" {snap:asked}x{F1}{Enter}1{snap:after}y").end, RunEnd::WaitingForKey);
    const ScreenAt &asked = snaps.at("asked"), &after = snaps.at("after");
    EXPECT_EQ(after.beeps - asked.beeps, 4u);
    EXPECT_EQ(after.cells, asked.cells);  // nothing shown, the question waits
    EXPECT_EQ(after.row, 24);
    EXPECT_EQ(after.column, 62);
    // "y" answers as "Y": objective 2 is asked about next.
    EXPECT_EQ(text(14, 5, 20), pad("Objective 2"));
    EXPECT_EQ(text(24), pad(kQuestion, 80));
}

TEST_F(CustomerChartTest, WithoutAProductChartEntryStartsAtObjectiveOne) {
    for (Number count : {0.f, -1.f}) {
        restart();
        state.chartRowCount = count;
        ASSERT_EQ(runCustomer(" ").end, RunEnd::WaitingForKey);
        EXPECT_EQ(text(23), pad(kObjectivePrompt, 80)) << count;  // no review question
        EXPECT_EQ(text(24), pad(kKeyLine, 80));
        EXPECT_EQ(text(6, 5, 20), kUnderscores);
        EXPECT_EQ(background(6, 5), kOdd);
        EXPECT_EQ(attr(6, 3), kOddHighlight);
        EXPECT_EQ(attr(6, 55), kOddMarker);
        EXPECT_EQ(machine->display.cursorRow(), 6);
        EXPECT_EQ(machine->display.cursorColumn(), 5);
        EXPECT_EQ(beeps(), 0u);
    }
    // The new objectives take the same block colours and scrolls as the product chart's.
    restart();
    state.chartRowCount = 0;
    const HandBack end = runCustomer(" " + objectiveKeys(1) + objectiveKeys(2) + objectiveKeys(3) + "{Enter} ");
    ASSERT_TRUE(end.handedBack) << end.error;
    EXPECT_EQ(state.chartRowCount, 3);
    EXPECT_EQ(state.chartObjectives[3], pad("Objective 3") + pad("line two 3"));
}

TEST_F(CustomerChartTest, ObjectiveTwoAfterAKeptFirstTakesTheLowerBlock) {
    giveProductChart(1);
    ASSERT_EQ(runCustomer(" Y").end, RunEnd::WaitingForKey);
    // Objective 1's markers lose their highlight; objective 2 is asked for below it.
    const ScreenAt s = now();
    expectProductObjectiveAt(s, 1, 6, kOdd);
    expectMarkers(s, 6, kOddMarker);
    EXPECT_EQ(text(14, 5, 20), kUnderscores);
    EXPECT_EQ(attr(14, 3), kEvenHighlight);
    EXPECT_EQ(attr(20, 55), kEvenMarker);
    EXPECT_EQ(text(23), pad(kObjectivePrompt, 80));
    EXPECT_EQ(text(24), pad(kBypass, 80));
}

TEST_F(CustomerChartTest, TheProductChartReachesTheCustomerChartThroughTheBlock) {
    // obfprod builds a chart of two objectives and shows it; obfcust, run next on
    // the same block, reviews that chart.
    ASSERT_TRUE(run(" " + objectiveKeys(1) + objectiveKeys(2) + "{Enter} ").handedBack);
    ASSERT_EQ(state.chartRowCount, 2);
    const HandBack end = runCustomer(" {snap:first}N{snap:second}Y{Enter} ");
    ASSERT_TRUE(end.handedBack) << end.error;
    const ScreenAt &first = snaps.at("first"), &second = snaps.at("second");
    EXPECT_EQ(shown(first, 6, 5, 20), pad("Objective 1"));
    EXPECT_EQ(shown(first, 7, 5, 20), pad("line two 1"));
    EXPECT_EQ(shown(first, 6, 31, 20), pad("Benefit 1a"));
    EXPECT_EQ(shown(first, 8, 57, 20), pad("Feature 1b"));
    EXPECT_EQ(shown(first, 23, 1, 80), pad(kReviewLine, 80));
    // After N objective 2 moved into place 1 and is shown there.
    EXPECT_EQ(shown(second, 6, 5, 20), pad("Objective 2"));
    EXPECT_EQ(shown(second, 10, 31, 20), pad("Benefit 2b"));
    // The customer chart now holds the product chart's second objective alone.
    EXPECT_EQ(state.chartRowCount, 1);
    EXPECT_EQ(state.chartObjectives[1], pad("Objective 2") + pad("line two 2"));
    EXPECT_EQ(state.chartFeatures[featureIndex(1, 2)], pad("Feature 2b") + pad(""));
    EXPECT_EQ(state.chartObjectives[2], "");
    EXPECT_EQ(state.promptPos, "2579");
}

TEST(DeleteObjective, MovesTheLaterObjectivesUpAndEmptiesTheLastPlace) {
    CourseState state;
    for (int k = 1; k <= 4; ++k) {
        state.chartObjectives[k] = "O" + std::to_string(k);
        for (int j = 1; j <= 2; ++j) state.chartBenefits[benefitIndex(k, j)] = "B" + std::to_string(k * 10 + j);
        for (int j = 1; j <= 4; ++j) state.chartFeatures[featureIndex(k, j)] = "F" + std::to_string(k * 10 + j);
    }
    state.chartRowCount = 4;
    EXPECT_EQ(deleteObjective(state, 2, 4), 3);
    EXPECT_EQ(state.chartObjectives[2], "O3");
    EXPECT_EQ(state.chartObjectives[3], "O4");
    EXPECT_EQ(state.chartBenefits[benefitIndex(3, 2)], "B42");
    EXPECT_EQ(state.chartFeatures[featureIndex(2, 4)], "F34");
    EXPECT_EQ(state.chartFeatures[featureIndex(3, 1)], "F41");
    EXPECT_EQ(state.chartObjectives[4], "");
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(state.chartFeatures[featureIndex(4, j)], "");
    EXPECT_EQ(state.chartObjectives[1], "O1");  // objectives before it stay
    EXPECT_EQ(state.chartRowCount, 4);           // the count is the caller's
    // The last of the objectives still in the chart: only its place is emptied.
    EXPECT_EQ(deleteObjective(state, 3, 3), 2);
    EXPECT_EQ(state.chartObjectives[3], "");
    EXPECT_EQ(state.chartBenefits[benefitIndex(3, 2)], "");
    EXPECT_EQ(state.chartObjectives[2], "O3");
}

}  // namespace
}  // namespace sc::test
