// The example-chart viewer: the chart read from the lesson's text file before the
// prompt wait, the chart screen, the cells with their marker, PgUp/PgDn by eight
// lines with the block colours alternating, and the space bar's hand-back.
#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

constexpr long kFirst = 5;  // the chart's first record in the text file

// The record of line n in column c (1 objectives, 2 benefits, 3 features): every
// objective line starts with the marker, line 5's benefit is a blank record.
std::string cellRecord(int c, int n) {
    const std::string number = std::to_string(n);
    switch (c) {
        case 1: return "* Objective line " + number + " and more past 24";
        case 2: return n == 5 ? std::string(40, ' ') : "  Benefit " + number + " a*b*c";
        default: return "Feature " + number;
    }
}

// The text on the screen of a cell whose record is `record`: 24 characters, the first "*" the marker.
std::string cellShown(std::string record) {
    record.resize(24, ' ');
    if (const auto star = record.find('*'); star != std::string::npos) record[star] = '\x10';
    return record;
}

class ViewerTest : public ChartProgramTest {
protected:
    // A text file with the example chart of `lines` lines a column at record 5.
    void exampleChart(int lines, int recordsMissing = 0) {
        std::vector<std::string> records = {"VIEW LESSON", "HEADER", "record 3", "record 4"};
        records.push_back("      EXAMPLE OBF CHART FOR A PRINTER");
        records.push_back("Customer: Acme Stores");
        records.push_back("Product: Laser 9");
        for (int c = 1; c <= 3; ++c) {
            for (int n = 1; n <= lines; ++n) records.push_back(cellRecord(c, n));
        }
        records.resize(records.size() - static_cast<std::size_t>(recordsMissing));
        openText(records, "VIEW.DAT");
        state.textFirstRecord = kFirst;
        state.params[1] = " " + std::to_string(lines);
    }

    HandBack view(const std::string& keys) { return run(keys, &runObfview); }

    // Rows 6..21 show lines top..top+15: each cell's marker area in palette14 and
    // its text in black on its block's colour; the blank benefit record is not drawn.
    void expectLines(const ScreenAt& s, int top, int lines) {
        for (int row = 6; row <= 21; ++row) {
            const int n = top + row - 6;
            const int block = (n - 1) / 8;  // blocks of eight lines alternate from palette5
            const int colour = block % 2 == 0 ? kOdd : kEven;
            SCOPED_TRACE("line " + std::to_string(n) + " on row " + std::to_string(row));
            for (int c = 1; c <= 3; ++c) {
                const int column = 2 + 26 * (c - 1);
                const bool drawn = n <= lines && !(c == 2 && n == 5);
                EXPECT_EQ(shown(s, row, column, 24), drawn ? cellShown(cellRecord(c, n)) : std::string(24, ' ')) << c;
                EXPECT_EQ(shownAttr(s, row, column), (colour << 4) | (drawn ? kRetype : 0)) << c;
                EXPECT_EQ(shownAttr(s, row, column + 1), (colour << 4) | (drawn ? kRetype : 0)) << c;
                EXPECT_EQ(shownAttr(s, row, column + 2), colour << 4) << c;
                EXPECT_EQ(shownAttr(s, row, column + 24), colour << 4) << c;  // the cell's last column stays painted
                EXPECT_EQ(shown(s, row, column + 24, 1), " ");
            }
            for (int border : {1, 27, 53, 79}) {
                EXPECT_EQ(shown(s, row, border, 1), "\xBA") << border;
                EXPECT_EQ(shownAttr(s, row, border), kLines) << border;
            }
        }
    }

    ScreenAt now() const {
        const Display& d = machine->display;
        return ScreenAt{d.page(0), d.cursorRow(), d.cursorColumn(), d.cursorVisible(), beeps(), false, {}};
    }
};

TEST_F(ViewerTest, TheChartScreen) {
    exampleChart(16);
    state.chartObjectives[1] = "the customer chart";
    ASSERT_EQ(view("").end, RunEnd::WaitingForKey);  // promptCode 0: no wait, straight to the chart
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
    EXPECT_EQ(text(1), pad(std::string(19, ' ') + pad("      EXAMPLE OBF CHART FOR A PRINTER", 40), 80));
    EXPECT_EQ(text(2), pad(" Customer: Acme Stores", 80));
    EXPECT_EQ(text(3), pad(" Product: Laser 9", 80));
    EXPECT_EQ(attr(1, 26), kPlain);
    const std::string run25(25, '\xCD');
    EXPECT_EQ(text(4), pad("\xC9" + run25 + "\xCB" + run25 + "\xCB" + run25 + "\xBB", 80));
    EXPECT_EQ(text(5),
              pad("\xBA   CUSTOMER OBJECTIVES   \xBA        BENEFITS         \xBA        FEATURES         \xBA", 80));
    for (int c : {2, 26, 28, 52, 54, 78}) EXPECT_EQ(attr(5, c), kLines << 4 | kPlain) << c;  // palette6 on palette0
    EXPECT_EQ(attr(5, 27), kLines);
    EXPECT_EQ(text(22), pad("\xC8" + run25 + "\xCA" + run25 + "\xCA" + run25 + "\xBC", 80));
    expectLines(now(), 1, 16);
    EXPECT_EQ(text(23), pad(std::string(43, ' ') + "Use PgUp/PgDn Keys to scroll chart.", 80));
    EXPECT_EQ(text(24), pad(std::string(47, ' ') + "Press the SPACE BAR to continue.", 80));
    EXPECT_EQ(attr(23, 44), kPlain);
    EXPECT_EQ(attr(24, 48), kPlain);
    EXPECT_EQ(text(25), pad("", 80));
    EXPECT_FALSE(machine->display.cursorVisible());
    EXPECT_TRUE(machine->keyboard.numLock());
    EXPECT_EQ(state.chartObjectives[1], "the customer chart");
}

TEST_F(ViewerTest, TheChartStandsOnBlackWhateverColoursTheDriverLeft) {
    // The driver's page before the launch left white on blue as the current colours.
    exampleChart(16);
    machine->display.setColours(15, 1);
    ASSERT_EQ(view("").end, RunEnd::WaitingForKey);
    // Cells the chart screen does not write are blank black: beside and after the
    // header lines, under the frame, around the notices.
    for (auto [row, column] : {std::pair{1, 1}, {1, 70}, {2, 60}, {3, 79}, {4, 80}, {23, 1}, {24, 20}, {25, 1}}) {
        EXPECT_EQ(attr(row, column), 0) << row << "," << column;
        EXPECT_EQ(text(row, column, 1), " ") << row << "," << column;
    }
}

TEST_F(ViewerTest, SixteenLinesDoNotScroll) {
    exampleChart(16);
    ASSERT_EQ(view("{snap:start}{PgDn}3{PgUp}9x{F1}{Enter}{snap:after}").end, RunEnd::WaitingForKey);
    EXPECT_EQ(snaps.at("after").cells, snaps.at("start").cells);
    EXPECT_EQ(beeps(), 0u);  // ignored keys do not beep
}

TEST_F(ViewerTest, TwentyFourLinesScrollOneBlockOfEightEachWay) {
    exampleChart(24);
    ASSERT_EQ(view("{snap:start}{PgDn}{snap:down}{PgDn}{snap:again}{PgUp}{snap:up}9{snap:top}").end,
              RunEnd::WaitingForKey);
    const ScreenAt &start = snaps.at("start"), &down = snaps.at("down");
    expectLines(start, 1, 24);
    // One PgDn: lines 9..24, the block of lines 9..16 in palette2, 17..24 in palette5.
    expectLines(down, 9, 24);
    EXPECT_GT(down.elapsed, start.elapsed);  // eight single-row steps, each a frame
    // A second PgDn does nothing; PgUp brings lines 1..16 back exactly as they were.
    EXPECT_EQ(snaps.at("again").cells, down.cells);
    EXPECT_EQ(snaps.at("up").cells, start.cells);
    EXPECT_EQ(snaps.at("top").cells, start.cells);  // no line before the first
    EXPECT_EQ(beeps(), 0u);
    // The frame, headings and notices are untouched by the scrolling.
    for (int r : {1, 2, 3, 4, 5, 22, 23, 24}) EXPECT_EQ(shown(down, r, 1, 80), shown(start, r, 1, 80)) << r;
}

TEST_F(ViewerTest, LinesPastTheEndOfAColumnShowBlank) {
    // 40 lines: three PgDn reach lines 25..40; line 33 starts a palette5 block again.
    exampleChart(40);
    ASSERT_EQ(view("{PgDn}{PgDn}{PgDn}{snap:last}{PgDn}{snap:still}").end, RunEnd::WaitingForKey);
    expectLines(snaps.at("last"), 25, 40);
    EXPECT_EQ(snaps.at("still").cells, snaps.at("last").cells);
    // 20 lines: one PgDn is allowed and shows lines 9..24, the last four blank.
    restart();
    exampleChart(20);
    ASSERT_EQ(view("{PgDn}").end, RunEnd::WaitingForKey);
    expectLines(now(), 9, 20);
}

TEST_F(ViewerTest, TheSpaceBarEndsTheViewWithoutAPrompt) {
    exampleChart(24);
    state.promptCode = 1;  // the driver's pending prompt: space bar
    const HandBack end = view(" {PgDn} ");
    ASSERT_TRUE(end.handedBack) << end.error;
    EXPECT_EQ(end.startedFile, "DRIV");
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2501");  // unchanged
    EXPECT_EQ(state.quitRequested, kFalse);
    EXPECT_EQ(text(6, 4, 22), cellShown(cellRecord(1, 9)).substr(2, 22));  // the PgDn was taken
}

TEST_F(ViewerTest, QAtThePromptWaitDrawsNothing) {
    exampleChart(16);
    state.promptCode = 3;  // continue or quit
    machine->display.putCell(1, 1, Cell{'Z', 7});
    const HandBack end = view("xq");
    ASSERT_TRUE(end.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2501");
    EXPECT_EQ(machine->display.charAt(1, 1), 'Z');
    EXPECT_NE(machine->display.charAt(4, 1), 0xC9);  // no frame
}

TEST_F(ViewerTest, TheChartIsReadBeforeThePromptWait) {
    // A chart whose last feature record is missing fails before any key is read.
    exampleChart(16, 1);
    state.promptCode = 3;
    machine->display.putCell(1, 1, Cell{'Z', 7});
    HandBack end = view("");
    ASSERT_EQ(end.end, RunEnd::CourseError);
    EXPECT_NE(end.error.find("VIEW.DAT"), std::string::npos) << end.error;
    EXPECT_EQ(machine->display.charAt(1, 1), 'Z');
    EXPECT_EQ(machine->keyboard.waitCount(), 0u);

    // More lines than the example chart can hold is a course error too.
    restart();
    exampleChart(16);
    state.params[1] = "57";
    end = view(" ");
    ASSERT_EQ(end.end, RunEnd::CourseError);
    EXPECT_NE(end.error.find("57 lines"), std::string::npos) << end.error;
    EXPECT_NE(end.error.find("VIEW.DAT"), std::string::npos) << end.error;
}

}  // namespace
}  // namespace sc::test
