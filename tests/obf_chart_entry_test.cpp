// The product chart's entry: the start-up wait, the chart screen, the order of
// objective, features and benefits with their prompts, the block colours and the
// scroll before objectives 3 and 4, and the entry editor's keys.
#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

using ChartEntryTest = ChartProgramTest;

// Objective 1 shows this line in row 24. From objective 2 on, where ENTER can end the chart,
// kBypass takes row 24 and this line moves down to row 25.
const std::string kKeyLine = "Press F1 for Help, F2 for Typical Objective List.";
const std::string kObjectivePrompt = "Type a customer objective, then press ENTER.";
const std::string kFeaturePrompt = "Type a related feature of your product, then press ENTER.";
const std::string kBenefitPrompt = "Type a benefit produced, then press ENTER.";
const std::string kBypass = "To by-pass an entry sequence, press ENTER.";

// Comparing with a row filled out to 80 characters also proves that nothing stands to the right of
// the expected text; rowOf("") demands a wholly blank row.
std::string rowOf(const std::string& s, std::size_t width = 80) { return pad(s, width); }

// The wait comes before any chart work, so quitting there must leave the stored chart and the
// screen as they were, while the hand-back fields are still filled in.
TEST_F(ChartEntryTest, QAtTheStartUpWaitHandsBackAtOnce) {
    for (const char* key : {"q", "Q"}) {
        // These values are planted again for each key because the loop does not restart: the chart
        // text and the Z must survive the run, whereas promptCode has to go from 3 to 0.
        state.chartObjectives[1] = "the chart left before";
        state.promptCode = 3;
        machine->display.putCell(1, 1, Cell{'Z', 7});
        const HandBack end = run(std::string("xF") + key);  // other keys are ignored
        EXPECT_TRUE(end.handedBack) << key;
        EXPECT_EQ(end.startedFile, "DRIV");
        EXPECT_EQ(state.quitRequested, kTrue);
        EXPECT_EQ(state.promptCode, 0);
        EXPECT_EQ(state.promptPos, "2501");
        // The fixture sets customerName to this text, so finding it here although the learner quit
        // shows that the copy does not depend on the wait being passed.
        EXPECT_EQ(state.fillIns[7], "Acme Stores");  // copied before the wait
        EXPECT_EQ(state.chartObjectives[1], "the chart left before");
        EXPECT_EQ(machine->display.charAt(1, 1), 'Z');  // nothing drawn
        EXPECT_EQ(beeps(), 0u);
    }
}

TEST_F(ChartEntryTest, TheChartScreen) {
    // Slot 16 is the last one, objective 4's fourth feature: (4 - 1) * 4 + 4. A leftover there
    // shows whether the clearing reaches the end of the array.
    state.chartFeatures[16] = "left by an earlier run";
    ASSERT_EQ(run(" ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
    EXPECT_TRUE(state.chartFeatures[16].empty());  // the chart is emptied for the entry
    // The prompts are kept in two parts. The 26 characters of objectivePrompt and the 18 of
    // enterSuffix make the 44 of kObjectivePrompt, which row 23 must show below.
    EXPECT_EQ(state.objectivePrompt, "Type a customer objective,");
    EXPECT_EQ(state.benefitPrompt, "Type a benefit produced,");
    EXPECT_EQ(state.featurePrompt, "Type a related feature of your product,");
    EXPECT_EQ(state.enterSuffix, " then press ENTER.");

    EXPECT_EQ(text(1), rowOf(std::string(31, ' ') + "PRODUCT OBF CHART"));
    EXPECT_EQ(text(2), rowOf(""));
    EXPECT_EQ(text(3), rowOf(" Product: Quill Pen"));
    // Three columns of 25 cells and four border characters make 79, so the borders stand in
    // columns 1, 27, 53 and 79 and rowOf expects column 80 to be blank.
    const std::string run25(25, '\xCD');
    EXPECT_EQ(text(4), rowOf("\xC9" + run25 + "\xCB" + run25 + "\xCB" + run25 + "\xBB"));
    EXPECT_EQ(text(5), rowOf("\xBA   CUSTOMER OBJECTIVES   \xBA        BENEFITS         \xBA        FEATURES         \xBA"));
    EXPECT_EQ(text(22), rowOf("\xC8" + run25 + "\xCA" + run25 + "\xCA" + run25 + "\xBC"));
    // These six columns are the first and last cells of the three chart columns, so paint that
    // stops one cell short of a border is noticed. The same set is used for the blocks below.
    for (int c : {2, 26, 28, 52, 54, 78}) EXPECT_EQ(attr(5, c), 0x17) << "heading column " << c;
    for (int r = 5; r <= 21; ++r) {
        for (int c : {1, 27, 53, 79}) {
            EXPECT_EQ(machine->display.charAt(r, c), 0xBA) << r << "," << c;
            EXPECT_EQ(attr(r, c), kLines) << r << "," << c;
        }
    }
    EXPECT_EQ(attr(4, 40), kLines);
    EXPECT_EQ(attr(22, 40), kLines);
    // The two painted blocks; objective 1's block is 9 - palette2, the starting paint.
    for (int r = 6; r <= 21; ++r) {
        // Each block is eight rows high: 6 to 13 for the upper one and 14 to 21 for the lower.
        // With palette2 at 3, the upper block's colour is 9 - 3 = 6.
        for (int c : {2, 26, 28, 52, 54, 78}) EXPECT_EQ(background(r, c), r <= 13 ? 6 : 3) << r << "," << c;
    }
    // Columns 32 and 2 hold the first letters of the title and of the product line, after 31
    // blanks and one blank.
    EXPECT_EQ(attr(1, 32), kPlain);
    EXPECT_EQ(attr(3, 2), kPlain);

    // Objective 1 is asked for: its prompt and the key line, the markers, the field.
    EXPECT_EQ(text(23), rowOf(" " + kObjectivePrompt));
    EXPECT_EQ(text(24), rowOf(" " + kKeyLine));
    EXPECT_EQ(text(25), rowOf(""));
    EXPECT_EQ(attr(23, 2), kPrompt);
    // Six of the seven markers are plain; the seventh, at row 6 column 3, is checked apart because
    // it belongs to the entry being typed and has the typing colour.
    for (auto [r, c] : {std::pair{6, 29}, {10, 29}, {6, 55}, {8, 55}, {10, 55}, {12, 55}}) {
        EXPECT_EQ(machine->display.charAt(r, c), 16) << r << "," << c;
        EXPECT_EQ(attr(r, c), 0x60 | kPlain) << r << "," << c;
    }
    EXPECT_EQ(machine->display.charAt(6, 3), 16);
    EXPECT_EQ(attr(6, 3), 0x60 | kTyping);
    // A field is two rows of 20 underscores and starts two columns right of its marker, here
    // columns 5 to 24.
    EXPECT_EQ(text(6, 5, 20), std::string(20, '_'));
    EXPECT_EQ(text(7, 5, 20), std::string(20, '_'));
    EXPECT_EQ(attr(6, 5), 0x60 | kPlain);
    EXPECT_EQ(machine->display.cursorRow(), 6);
    EXPECT_EQ(machine->display.cursorColumn(), 5);
    EXPECT_TRUE(machine->display.cursorVisible());
}

TEST_F(ChartEntryTest, AServiceUsesTheServiceWording) {
    state.fillIns[1] = "service";
    // An objective has to be entered first, because the objective prompt has no product or service
    // word; the feature prompt is the first one that does.
    ASSERT_EQ(run(" " + entry("Obj")).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(1), rowOf(std::string(31, ' ') + "SERVICE OBF CHART"));
    EXPECT_EQ(text(3), rowOf(" Service: Quill Pen"));
    EXPECT_EQ(text(23, 2, 57), "Type a related feature of your service, then press ENTER.");
}

// Each step's keys are added to those before, and the row texts and cursor are what the program
// shows when it has used them up. Feature j starts at row 6 + 2 * (j - 1), giving 6, 8, 10 and 12;
// benefit j at 6 + 4 * (j - 1), giving 6 and 10; the next objective lies 8 rows lower, at 14.
TEST_F(ChartEntryTest, ObjectiveThenFeaturesThenBenefitsThenTheChangeQuestion) {
    struct Step {
        std::string keys;
        std::string row23, row24, row25;
        int cursorRow, cursorColumn;
    } steps[] = {
        {"", kObjectivePrompt, kKeyLine, "", 6, 5},
        {entry("Lower costs", "of stock"), kFeaturePrompt, kKeyLine, "", 6, 57},
        {entry("Bar codes"), kFeaturePrompt, kKeyLine, "", 8, 57},
        {entry("Scanner"), kFeaturePrompt, kKeyLine, "", 10, 57},
        {entry("Reports"), kFeaturePrompt, kKeyLine, "", 12, 57},
        {entry("Audit trail"), kBenefitPrompt, kKeyLine, "", 6, 31},  // a fourth feature ends the features
        {entry("Less waste"), kBenefitPrompt, kKeyLine, "", 10, 31},
        {entry("Faster count"), "Do you want to make any changes (Y/N)?", "", "", 23, 40},
        {"N", kObjectivePrompt, kBypass, kKeyLine, 14, 5},
    };
    // The leading blank answers the start-up wait; without it the first entry's keys would be
    // spent there.
    std::string keys = " ";
    for (const Step& step : steps) {
        keys += step.keys;
        ASSERT_EQ(run(keys).end, RunEnd::WaitingForKey) << keys;
        EXPECT_EQ(text(23), rowOf(" " + step.row23)) << keys;
        EXPECT_EQ(text(24), rowOf(step.row24.empty() ? "" : " " + step.row24)) << keys;
        EXPECT_EQ(text(25), rowOf(step.row25.empty() ? "" : " " + step.row25)) << keys;
        EXPECT_EQ(machine->display.cursorRow(), step.cursorRow) << keys;
        EXPECT_EQ(machine->display.cursorColumn(), step.cursorColumn) << keys;
        // The next pass replays the whole script from the start, so it needs a fresh machine and
        // an empty state.
        restart();
    }
    // The last pass ended with a restart that wiped the state, so the full script runs once more
    // before the stored entries are checked.
    ASSERT_EQ(run(keys).end, RunEnd::WaitingForKey);
    EXPECT_EQ(state.chartObjectives[1], pad("Lower costs") + pad("of stock"));
    for (int j = 1; j <= 4; ++j) EXPECT_FALSE(state.chartFeatures[j].empty()) << j;
    EXPECT_EQ(state.chartFeatures[4], pad("Audit trail") + pad(""));
    EXPECT_EQ(state.chartBenefits[1], pad("Less waste") + pad(""));
    EXPECT_EQ(state.chartBenefits[2], pad("Faster count") + pad(""));
    // The entered texts stand in their fields, black on the block colour.
    EXPECT_EQ(text(6, 5, 20), pad("Lower costs"));
    EXPECT_EQ(text(7, 5, 20), pad("of stock"));
    EXPECT_EQ(text(12, 57, 20), pad("Audit trail"));
    EXPECT_EQ(text(10, 31, 20), pad("Faster count"));
    EXPECT_EQ(attr(6, 5), 0x60);
}

TEST_F(ChartEntryTest, EnterFirstAtObjectiveOneAsksForItAgain) {
    // The snapshot is taken after the refused ENTER and before the retry, so it shows the field
    // drawn afresh, while the checks on state cover the entry that was then accepted.
    ASSERT_EQ(run(" {Enter}{snap:again}" + entry("Given")).end, RunEnd::WaitingForKey);
    const ScreenAt& again = snaps.at("again");
    EXPECT_EQ(shown(again, 6, 5, 20), std::string(20, '_'));
    EXPECT_EQ(shown(again, 7, 5, 20), std::string(20, '_'));
    EXPECT_EQ(shown(again, 23, 2, 44), kObjectivePrompt);
    EXPECT_EQ(again.row, 6);
    EXPECT_EQ(again.column, 5);
    EXPECT_EQ(again.beeps, 0u);
    EXPECT_EQ(state.chartObjectives[1], pad("Given") + pad(""));
    EXPECT_EQ(text(23, 2, 57), kFeaturePrompt);
}

TEST_F(ChartEntryTest, EnterFirstAtObjectiveThreeEndsTheChartWithTwo) {
    // ENTER at the empty objective 3 ends the entry, and the final blank leaves the chart display
    // that follows; only then does the program hand back.
    const HandBack end = run(" " + objectiveKeys(1) + objectiveKeys(2) + "{Enter} ");
    EXPECT_TRUE(end.handedBack);
    EXPECT_EQ(state.chartRowCount, 2);
    EXPECT_EQ(state.chartObjectives[2], pad("Objective 2") + pad("line two 2"));
    EXPECT_TRUE(state.chartObjectives[3].empty());
    // An objective owns two benefit slots and four feature slots, used or not. Objective 2's
    // second benefit is therefore (2 - 1) * 2 + 2 = 4 and its second feature (2 - 1) * 4 + 2 = 6;
    // slot 7 is the third feature, which the script leaves empty.
    EXPECT_EQ(state.chartBenefits[4], pad("Benefit 2b") + pad(""));
    EXPECT_EQ(state.chartFeatures[6], pad("Feature 2b") + pad(""));
    EXPECT_TRUE(state.chartFeatures[7].empty());
}

TEST_F(ChartEntryTest, AllFourObjectivesEndTheEntryByThemselves) {
    // No ENTER follows objective 4's keys, unlike the shorter charts: there is no fifth objective
    // to decline, so the N at the change question is the last key needed.
    ASSERT_EQ(run(" " + objectiveKeys(1) + objectiveKeys(2) + objectiveKeys(3) + objectiveKeys(4)).end,
              RunEnd::WaitingForKey);
    EXPECT_EQ(state.chartRowCount, 4);
    EXPECT_EQ(state.chartObjectives[4], pad("Objective 4") + pad("line two 4"));
    EXPECT_EQ(state.chartFeatures[featureIndex(4, 2)], pad("Feature 4b") + pad(""));
    EXPECT_EQ(state.chartBenefits[benefitIndex(4, 2)], pad("Benefit 4b") + pad(""));
    // The chart display follows at once.
    EXPECT_EQ(text(23, 1, 20), "Refer to Worksheet 1");
}

TEST_F(ChartEntryTest, AnEmptySecondFeatureEndsTheFeatures) {
    ASSERT_EQ(run(" " + entry("Obj") + entry("Feature one") + "{Enter}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 42), kBenefitPrompt);
    EXPECT_EQ(machine->display.cursorRow(), 6);
    EXPECT_EQ(machine->display.cursorColumn(), 31);
    EXPECT_EQ(state.chartFeatures[1], pad("Feature one") + pad(""));
    // Feature 2's field is blanked, features 3 and 4 were never drawn.
    EXPECT_EQ(text(8, 57, 22), std::string(22, ' '));
    EXPECT_EQ(text(9, 57, 20), std::string(20, ' '));
    EXPECT_EQ(text(10, 57, 20), std::string(20, ' '));
    for (int j = 2; j <= 4; ++j) EXPECT_TRUE(state.chartFeatures[j].empty());
    // The first feature is asked again when it is left empty.
    restart();
    ASSERT_EQ(run(" " + entry("Obj") + "{Enter}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 57), kFeaturePrompt);
    EXPECT_EQ(machine->display.cursorRow(), 6);
    EXPECT_EQ(machine->display.cursorColumn(), 57);
}

TEST_F(ChartEntryTest, BenefitTwoMayBeEmptyBenefitOneMayNot) {
    // The last ENTER here declines feature 2, which brings the program to benefit 1; what each run
    // adds after it is an answer to a benefit.
    const std::string start = " " + entry("Obj") + entry("Feat") + "{Enter}";
    ASSERT_EQ(run(start + "{Enter}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(machine->display.cursorRow(), 6);  // benefit 1 asked again
    EXPECT_EQ(machine->display.cursorColumn(), 31);
    restart();
    ASSERT_EQ(run(start + entry("Ben") + "{Enter}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(23, 2, 38), "Do you want to make any changes (Y/N)?");
    EXPECT_TRUE(state.chartBenefits[2].empty());
}

struct EditorCase {
    const char* name;
    std::string keys;          // typed into objective 1's field
    std::string line1, line2;  // what rows 6 and 7 show in the field afterwards
    // The cursor stands just after the typed text, at column 5 plus the number of characters in
    // the line: 9 after "Ab c", and 25 when all 20 places are full.
    int cursorRow, cursorColumn;
    std::uint64_t beeps;
};

// GoogleTest finds this function by its name and argument type; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class ChartEditorKeys : public ChartProgramTest, public ::testing::WithParamInterface<EditorCase> {};

// The script stops inside the field, so the screen is read while the editor still waits: the line
// in use keeps its underscores, and a line closed with ENTER has lost them.
TEST_P(ChartEditorKeys, ShowTheFieldAndTheCursor) {
    const EditorCase& c = GetParam();
    ASSERT_EQ(run(" " + c.keys).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(6, 5, 20), pad(c.line1, 20));
    EXPECT_EQ(text(7, 5, 20), pad(c.line2, 20));
    EXPECT_EQ(machine->display.cursorRow(), c.cursorRow);
    EXPECT_EQ(machine->display.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(beeps(), c.beeps);
}

const std::string kLine = std::string(20, '_');
// Refused keys cost one beep each and change nothing: a 21st character in either line, a backspace
// at the start of a line, and keys the editor does not know. In otherKeysBeep the two escaped
// bytes are one UTF-8 character, so with the four named keys they make five beeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartEditorKeys,
    ::testing::Values(
        EditorCase{"typed", "Ab c", "Ab c" + kLine.substr(4), kLine, 6, 9, 0},
        EditorCase{"twentyFirstCharacterBeeps", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", kLine, 6, 25, 1},
        EditorCase{"backspaceRestoresTheUnderscore", "ABC{Bksp}", "AB" + kLine.substr(2), kLine, 6, 7, 0},
        EditorCase{"backspaceAtTheFirstPositionBeeps", "{Bksp}", kLine, kLine, 6, 5, 1},
        EditorCase{"backspaceNeverGoesBackIntoLineOne", "ABC{Enter}{Bksp}", "ABC", kLine, 7, 5, 1},
        EditorCase{"enterBlanksTheRestOfLineOne", "ABC{Enter}x", "ABC", "x" + kLine.substr(1), 7, 6, 0},
        EditorCase{"otherKeysBeep", "{F5}{Esc}{Up}{Tab}\xC3\xA9", kLine, kLine, 6, 5, 5},
        EditorCase{"lineTwoHoldsTwentyToo", "A{Enter}BCDEFGHIJKLMNOPQRSTUV", "A", "BCDEFGHIJKLMNOPQRSTU", 7, 25, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartEntryTest, KeysTypedAheadOfAFieldAreDiscarded) {
    // The start-up wait takes the space typed ahead; the field throws away the rest.
    for (char c : std::string(" ab")) machine->keyboard.press(Key::character(static_cast<std::uint8_t>(c)));
    ASSERT_EQ(run("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(6, 5, 20), kLine);
    EXPECT_EQ(machine->display.cursorColumn(), 5);
}

TEST_F(ChartEntryTest, WhatTheEditorStores) {
    struct {
        std::string keys;
        std::string stored;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTU{Enter}{Enter}", "ABCDEFGHIJKLMNOPQRST" + std::string(20, ' ')},
        {"ABC{Enter}{Bksp}D{Enter}", pad("ABC") + pad("D")},
        {"ABC{Bksp}X{Enter}{Enter}", pad("ABX") + pad("")},
        {"mixed Case{Enter}{Enter}", pad("mixed Case") + pad("")},
        {"   {Enter}  {Enter}" + entry("After blanks"), pad("After blanks") + pad("")},   // blanks only: asked again
        {"AB{Bksp}{Bksp}{Enter}" + entry("After delete"), pad("After delete") + pad("")},  // emptied: asked again
    };
    for (const auto& c : cases) {
        restart();
        ASSERT_EQ(run(" " + c.keys).end, RunEnd::WaitingForKey) << c.keys;
        EXPECT_EQ(state.chartObjectives[1], c.stored) << c.keys;
        // The feature prompt shows that the program accepted the objective and moved on, so the
        // stored text is the final one and not that of a refused try.
        EXPECT_EQ(text(23, 2, 57), kFeaturePrompt) << c.keys;
    }
}

TEST_F(ChartEntryTest, AnEmptiedFirstLineSkipsTheSecond) {
    // At feature 2: the entry is empty, so the features end and line 2 is never read.
    ASSERT_EQ(run(" " + entry("Obj") + entry("Feat") + "AB{Bksp}{Bksp}{Enter}{snap:after}").end, RunEnd::WaitingForKey);
    // Row 9 is the second line of feature 2's field, which starts at row 8; it must be blanked
    // along with the first even though it was never edited.
    EXPECT_EQ(shown(snaps.at("after"), 9, 57, 20), std::string(20, ' '));
    EXPECT_EQ(text(23, 2, 42), kBenefitPrompt);
    EXPECT_TRUE(state.chartFeatures[2].empty());
}

TEST_F(ChartEntryTest, BlanksOnlyAtObjectiveTwoEndTheChart) {
    // Both lines get blanks, so both ENTERs are used by objective 2's field; the last blank is the
    // key that leaves the chart display.
    const HandBack end = run(" " + objectiveKeys(1) + "  {Enter}   {Enter} ");
    EXPECT_TRUE(end.handedBack);
    EXPECT_EQ(state.chartRowCount, 1);
    EXPECT_TRUE(state.chartObjectives[2].empty());
}

// The chart has room for two blocks, so before objective 3 everything moves up 8 rows: objective 2
// goes from rows 14 to 21 up to 6 to 13 and keeps its colour, which keeps neighbouring blocks
// different.
TEST_F(ChartEntryTest, ObjectiveThreeStartsWithTheChartScrolledUpOneBlock) {
    ASSERT_EQ(run(" " + objectiveKeys(1) + objectiveKeys(2)).end, RunEnd::WaitingForKey);
    // Objective 2 now fills rows 6..13 in its own colour (palette2) ...
    EXPECT_EQ(text(6, 5, 20), pad("Objective 2"));
    EXPECT_EQ(text(7, 5, 20), pad("line two 2"));
    EXPECT_EQ(text(6, 57, 20), pad("Feature 2a"));
    EXPECT_EQ(text(10, 31, 20), pad("Benefit 2b"));
    EXPECT_EQ(machine->display.charAt(6, 55), 16);
    // ... and rows 14..21 are objective 3's empty block in 9 - palette2.
    for (int r = 6; r <= 21; ++r) {
        for (int c : {2, 26, 28, 52, 54, 78}) EXPECT_EQ(background(r, c), r <= 13 ? kEven : 9 - kEven) << r << "," << c;
        for (int c : {27, 53}) {
            EXPECT_EQ(machine->display.charAt(r, c), 0xBA) << r << "," << c;
            EXPECT_EQ(attr(r, c), kLines) << r << "," << c;
        }
    }
    // The check starts at row 16 because rows 14 and 15 already hold objective 3's two-line field.
    for (int r = 16; r <= 21; ++r) EXPECT_EQ(text(r, 2, 25), std::string(25, ' ')) << r;
    EXPECT_EQ(text(14, 5, 20), kLine);  // objective 3's field
    EXPECT_EQ(attr(14, 3), 0x60 | kTyping);
    // Row 18 is the second benefit's marker, row 10 in the upper block, moved down by the block
    // height of 8.
    EXPECT_EQ(attr(18, 29), 0x60 | kPlain);
    EXPECT_EQ(text(25, 2, 49), kKeyLine);
    EXPECT_EQ(text(24, 2, 42), kBypass);

    // Objective 4: objective 3 moves up in its colour, objective 4's block is palette2.
    restart();
    ASSERT_EQ(run(" " + objectiveKeys(1) + objectiveKeys(2) + objectiveKeys(3)).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(6, 5, 20), pad("Objective 3"));
    // The colours have changed places compared with the previous run: odd objectives carry 9 - 3 =
    // 6 and even ones 3, whichever block they stand in.
    EXPECT_EQ(background(6, 5), 9 - kEven);
    EXPECT_EQ(background(14, 5), kEven);
    EXPECT_EQ(text(16, 31, 20), std::string(20, ' '));
}

TEST_F(ChartEntryTest, ObjectiveTwoTakesTheLowerBlockInPaletteTwo) {
    ASSERT_EQ(run(" " + objectiveKeys(1)).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(6, 5, 20), pad("Objective 1"));
    EXPECT_EQ(attr(6, 5), 0x60);  // typed text: black on the block colour
    // The typing colour marks only the entry being asked for, so objective 1's marker has to drop
    // from 0x6C to 0x6E once its entry is done, and objective 2's takes the highlight as 0x3C.
    EXPECT_EQ(attr(6, 3), 0x60 | kPlain);  // objective 1's marker no longer highlighted
    EXPECT_EQ(text(14, 5, 20), kLine);
    EXPECT_EQ(attr(14, 5), (kEven << 4) | kPlain);
    EXPECT_EQ(attr(14, 3), (kEven << 4) | kTyping);
    EXPECT_EQ(attr(20, 55), (kEven << 4) | kPlain);
}

}  // namespace
}  // namespace sc::test
