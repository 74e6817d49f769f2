/*
 * Draws the fixed parts of the chart screen: frame, headings, coloured cells, entry markers and
 * the rows scrolled in for later objectives. prepareChartScreen clears the display and stores the
 * prompt texts in the course state, so it has to run before the drawing and before the entry
 * prints those prompts. The frame and heading functions then fill the cleared screen, and
 * scrollChartUpOneBlock later renews the lower block. The column tables, the cell width and the
 * frame lines describe one layout and have to change together.
 */
#include "obf/chart_screen.hpp"

#include <string>

#include "obf/chart_model.hpp"

namespace sc {
namespace {

constexpr char kDoubleVertical = '\xBA';  // 186
constexpr char kDoubleHorizontal = '\xCD';  // 205
constexpr int kInnerBorders[] = {27, 53};
// Each cell starts just right of a border at column 1, 27 or 53; the last one ends at 78, next to
// the right edge at 79.
constexpr int kCellColumns[] = {2, 28, 54};
constexpr int kCellWidth = 25;

// A horizontal line of the frame: corner, three runs of 25 double lines joined by
// the two T pieces, corner.
std::string frameLine(char left, char join, char right) {
    // The result has 1 + 25 + 1 + 25 + 1 + 25 + 1 = 79 characters, which puts the joins at columns
    // 27 and 53 when it is printed from column 1.
    const std::string run(kCellWidth, kDoubleHorizontal);
    return std::string(1, left) + run + join + run + join + run + right;
}

struct Heading {
    int column;
    std::string_view text;
};
// Each text is exactly 25 characters long, so a heading's background fills the whole width of its
// cell.
constexpr Heading kHeadings[] = {
    {2, "   CUSTOMER OBJECTIVES   "},
    {28, "        BENEFITS         "},
    {54, "        FEATURES         "},
};

// Marker places of a block: rows below its top, and columns.
struct MarkerPlace {
    int rowOffset;
    int column;
};
// The row offsets mirror the loops in enterObjective, which step features by 2 rows and benefits
// by 4. The editor redraws a marker two columns left of its field, so these columns must stay in
// step with the field columns.
constexpr MarkerPlace kMarkers[] = {
    {0, 3},                                  // the objective
    {0, 29}, {4, 29},                        // benefits 1 and 2
    {0, 55}, {2, 55}, {4, 55}, {6, 55},      // features 1 to 4
};

// The starting colours of the two blocks: the first and 9 minus it.
constexpr int kUpperBlockPaint = 6;
constexpr int kLowerBlockPaint = 9 - kUpperBlockPaint;

}  // namespace

// This colours the finished chart. chartEntry works out its own colour for odd objectives as 9 -
// palette2, so both views match only while palette5 has that value.
int objectiveColour(const CourseState& state, int objective) {
    return ChartContext::colour(objective % 2 == 1 ? state.palette5 : state.palette2);
}

void prepareChartScreen(ChartContext& ctx) {
    Display& d = ctx.display();
    CourseState& s = ctx.state;
    d.setTextMode(80);
    d.setActivePage(0);
    d.setVisiblePage(0);
    d.clear();
    s.objectivePrompt = "Type a customer objective,";
    s.benefitPrompt = "Type a benefit produced,";
    // With "service" as the offering word this becomes "Type a related feature of your service,",
    // and enterSuffix is added when it is printed.
    s.featurePrompt = "Type a related feature of your " + s.fillIns[1] + ",";
    s.enterSuffix = " then press ENTER.";
    ctx.setColours(0, 0);
    d.clear();
}

void drawChartFrame(ChartContext& ctx, int headingForeground, int headingBackground) {
    Display& d = ctx.display();
    const int lines = ChartContext::colour(ctx.state.palette0);
    const std::string border(1, kDoubleVertical);
    d.setCursorVisible(false);

    ctx.setColours(lines, 0);
    ctx.printAt(4, 1, frameLine('\xC9', '\xCB', '\xBB'));
    for (const Heading& h : kHeadings) {
        ctx.setColours(headingForeground, headingBackground);
        ctx.printAt(5, h.column, h.text);
        ctx.setColours(lines, 0);
        // Columns 27 and 53 pass the test; the third cell would give 79, the outer border, which
        // the next loop draws.
        if (h.column + kCellWidth < 79) ctx.printAt(5, h.column + kCellWidth, border);
    }
    for (int row = 5; row <= 22; ++row) {
        ctx.printAt(row, 79, border);
        ctx.printAt(row, 1, border);
    }
    // Printed after the side borders so that its corners replace the bars already put on row 22.
    ctx.printAt(22, 1, frameLine('\xC8', '\xCA', '\xBC'));
    for (int row = kBodyTop; row <= kBodyBottom; ++row) {
        for (int column : kInnerBorders) ctx.printAt(row, column, border);
    }

    const std::string blanks(kCellWidth, ' ');
    for (int row = kBodyTop; row <= kBodyBottom; ++row) {
        // Row 13 is the last of the upper block, as the lower one starts at row 14, the block top
        // used from objective 2 on.
        ctx.setColours(0, row <= 13 ? kUpperBlockPaint : kLowerBlockPaint);
        for (int column : kCellColumns) putTextAt(d, blanks, row, column);
    }
    ctx.setColours(ChartContext::colour(ctx.state.palette6), 0);
}

void drawChartHeadings(ChartContext& ctx) {
    const CourseState& s = ctx.state;
    ctx.setColours(ChartContext::colour(s.palette6), 0);
    // title is called without a test, so every set of differences must supply it; secondHeader may
    // be nullptr.
    const std::string title = ctx.differences.title(s);
    ctx.printAt(1, centredColumn(title.size()), title);
    if (ctx.differences.secondHeader) ctx.printAt(2, 2, ctx.differences.secondHeader(s));
    ctx.printAt(3, 2, capitalisedWord(s.fillIns[1]) + ": " + s.offeringName);
}

void drawBlockMarkers(ChartContext& ctx, int top, int foreground, int background) {
    ctx.setColours(foreground, background);
    for (const MarkerPlace& m : kMarkers) ctx.printAt(top + m.rowOffset, m.column, std::string(1, char(kMarker)));
}

void scrollChartUpOneBlock(ChartContext& ctx, int blockColour) {
    Display& d = ctx.display();
    const int lines = ChartContext::colour(ctx.state.palette0);
    const std::string blanks(kCellWidth, ' ');
    const std::string border(1, kDoubleVertical);
    // Eight single-row scrolls move the lower block into the upper one. Each new bottom row is 25
    // + 1 + 25 + 1 + 25 = 77 characters, the cells in the new block colour and the two inner
    // borders in the line colour on background 0.
    for (int step = 0; step < 8; ++step) {
        scrollRegionUp(ctx.machine, kBodyTop, kBodyLeft, kBodyBottom, kBodyRight);
        d.locate(kBodyBottom, kBodyLeft);
        for (int cell = 0; cell < 3; ++cell) {
            if (cell > 0) {
                ctx.setColours(lines, 0);
                d.print(border);
            }
            ctx.setColours(0, blockColour);
            d.print(blanks);
        }
    }
}

}  // namespace sc
