// obfview: shows an example OBF chart kept in the lesson's text file, in the frame
// of the chart exercises, sixteen lines at a time; PgUp and PgDn scroll it by
// eight lines, the space bar ends it. The chart in the course state block is not
// touched.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "obf/chart_context.hpp"
#include "obf/chart_model.hpp"
#include "obf/chart_screen.hpp"
#include "obf/obf_programs.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

using obfview::kChartColumns;
using obfview::kHeaderRecords;
using obfview::kLinesPerBlock;
using obfview::kLinesShown;
using obfview::kMostLines;

constexpr int kCellLength = 24;  // a cell: the marker area (2 characters) and its text
constexpr int kCellColumns[kChartColumns] = {2, 28, 54};
constexpr std::string_view kScrollNotice = "Use PgUp/PgDn Keys to scroll chart.";

// The viewer draws only the frame and the example chart: none of the chart
// exercises' wording applies.
const ChartDifferences kNoDifferences{};

// The example chart: three header lines and N lines of three cells (objectives,
// benefits, features), each cell the first 24 characters of its record with its
// first "*" made the marker character.
struct ExampleChart {
    std::array<std::string, kHeaderRecords> headers;
    int lines = 0;
    std::vector<std::array<std::string, kChartColumns>> cells;  // line n at n - 1

    // The cell of line n (from 1) in column c; lines beyond N are empty.
    std::string_view cell(int n, int c) const {
        if (n < 1 || n > lines) return {};
        return cells[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(c)];
    }
};

// Reads the chart from record `textFirstRecord` on; `params` element 1 gives N.
ExampleChart readExampleChart(Machine& machine, const CourseState& state) {
    const long first = whole(state.textFirstRecord);
    const long n = readNumber(state.params[1]);
    if (n > kMostLines) {
        throw CourseError("the example chart is to have " + std::to_string(n) + " lines a column; it can hold " +
                              std::to_string(kMostLines),
                          machine.files.name(kTextFile), first);
    }
    ExampleChart chart;
    chart.lines = static_cast<int>(std::max(0L, n));
    chart.cells.resize(static_cast<std::size_t>(chart.lines));
    for (int h = 0; h < kHeaderRecords; ++h) {
        chart.headers[static_cast<std::size_t>(h)] = machine.files.read(kTextFile, first + h);
    }
    long record = first + kHeaderRecords;
    for (std::size_t c = 0; c < kChartColumns; ++c) {
        for (auto& line : chart.cells) {
            std::string cell(columns(machine.files.read(kTextFile, record++), 1, kCellLength));
            if (const auto star = cell.find('*'); star != std::string::npos) cell[star] = static_cast<char>(kMarker);
            line[c] = cell;
        }
    }
    return chart;
}

class ChartViewer {
public:
    ChartViewer(ChartContext& ctx, const ExampleChart& chart) : ctx_(ctx), chart_(chart) {}

    // The frame with its headings, the painted blocks, the header lines, the first
    // sixteen lines and the two notices.
    void drawScreen() {
        CourseState& s = ctx_.state;
        Display& d = ctx_.display();
        d.setCursorVisible(false);
        // The mode switch blanks the screen in the current colours; the driver's
        // page left its own background there, and the chart stands on black.
        ctx_.setColours(0, 0);
        d.setTextMode(80);
        d.setActivePage(0);
        d.setVisiblePage(0);
        drawChartFrame(ctx_, ChartContext::colour(s.palette6), ChartContext::colour(s.palette0));

        ctx_.printAt(1, centredColumn(chart_.headers[0].size()), chart_.headers[0]);
        ctx_.printAt(2, 2, chart_.headers[1]);
        ctx_.printAt(3, 2, chart_.headers[2]);

        blockColour_ = ChartContext::colour(s.palette5);
        for (int n = 1; n <= kLinesShown; ++n) {
            if (n == kLinesPerBlock + 1) blockColour_ = 9 - blockColour_;
            drawLine(kBodyTop + n - 1, n);
        }

        ctx_.setColours(ChartContext::colour(s.palette6), 0);
        ctx_.printAt(23, 79 - static_cast<int>(kScrollNotice.size()), kScrollNotice);
        ctx_.printAt(24, 48, s.pressKeyText);
    }

    // PgUp and PgDn (the keypad's "9" and "3" with NumLock on) until the space bar;
    // every other key, and a move past either end, is ignored without a beep.
    void scrollUntilSpace() {
        Keyboard& keys = ctx_.keyboard();
        for (;;) {
            keys.setNumLock(true);
            keys.discardTypeahead();
            const std::string key = waitForKey(keys);
            if (key == " ") return;
            if (key == "9" && top_ > kLinesPerBlock) back();
            if (key == "3" && top_ + kLinesShown < chart_.lines) forward();
        }
    }

private:
    // Eight lines forward: they come in at the bottom in the colour of their block.
    void forward() {
        blockColour_ = blockColourAt(top_);
        top_ += kLinesPerBlock;
        for (int n = top_ + kLinesPerBlock; n < top_ + kLinesShown; ++n) {
            scrollRegionUp(ctx_.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
            blankRow(kBodyBottom);
            drawLine(kBodyBottom, n);
        }
    }

    // Eight lines back: they come in at the top, the last of them first.
    void back() {
        top_ -= kLinesPerBlock;
        blockColour_ = blockColourAt(top_);
        for (int n = top_ + kLinesPerBlock - 1; n >= top_; --n) {
            scrollRegionDown(ctx_.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
            blankRow(kBodyTop);
            drawLine(kBodyTop, n);
        }
    }

    // Blocks of eight lines alternate: lines 1..8, 17..24, ... in palette5.
    int blockColourAt(int top) const {
        return ChartContext::colour(top % 16 == 1 ? ctx_.state.palette5 : ctx_.state.palette2);
    }

    // A chart row of three empty cells; the cursor-right character steps over the
    // column borders.
    void blankRow(int row) {
        const std::string blanks(25, ' ');
        const std::string right(1, static_cast<char>(Display::kCursorRight));
        ctx_.setColours(0, blockColour_);
        ctx_.printAt(row, kBodyLeft, blanks + right + blanks + right + blanks);
    }

    // The three cells of line n on a row: the marker area in palette14, the text in
    // black; a blank cell is not drawn, so the painted row shows.
    void drawLine(int row, int n) {
        Display& d = ctx_.display();
        for (int c = 0; c < kChartColumns; ++c) {
            const std::string_view cell = chart_.cell(n, c);
            if (cell.find_first_not_of(' ') == std::string_view::npos) continue;
            const int column = kCellColumns[c];
            ctx_.setColours(ChartContext::colour(ctx_.state.palette14), blockColour_);
            putTextAt(d, cell.substr(0, 2), row, column);
            ctx_.setColours(0, blockColour_);
            putTextAt(d, cell.substr(std::min<std::size_t>(2, cell.size())), row, column + 2);
        }
    }

    ChartContext& ctx_;
    const ExampleChart& chart_;
    int top_ = 1;  // the first line shown
    int blockColour_ = 0;
};

}  // namespace

void runObfview(Machine& machine, CourseState& state) {
    const ExampleChart chart = readExampleChart(machine, state);
    Frame frame(machine, state);
    frame.promptWaitOrQuit();

    ChartContext ctx(machine, state, kNoDifferences);
    ChartViewer viewer(ctx, chart);
    viewer.drawScreen();
    viewer.scrollUntilSpace();
    // The learner has just pressed the space bar: no prompt for the driver.
    frame.handBack(std::nullopt, 0);
}

}  // namespace sc
