/*
 * Lends the chart screen to two overlays until the space bar ends them. A help box is read,
 * checked and turned into screen cells before anything is drawn, so a bad file costs a log entry
 * and not the typing in progress. The typical list reads a record as its row comes into view, so
 * scrolling needs just the indexes of the first and last lines shown. Both overlays may keep the
 * covered screen in ctx.saveBuffer, so one has to be closed before the other opens.
 */
#include "obf/help_lists.hpp"

#include <string>

#include "frame/frame.hpp"
#include "obf/obf_programs.hpp"
#include "platform/course_error.hpp"
#include "platform/memory_image.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

// The help buffer's 3082 bytes less 4 for the two counts, at 2 bytes a cell: (3082 - 4) / 2 =
// 1539.
constexpr int kMaxBoxCells = 1539;

constexpr int kListRows = 22;  // shown on rows 2 to 23
// Must equal the width of the scrolled region, 58 - 21 + 1 = 38, so that a full line ends just
// inside the right border at column 59.
constexpr int kListTextLength = 38;
constexpr int kListTop = 2, kListLeft = 21, kListBottom = 23, kListRight = 58;

// Low byte first: the bytes 20 and 1 give 20 + 256 = 276. The caller makes sure that at + 1 lies
// inside the data.
int word(const std::vector<std::uint8_t>& data, std::size_t at) { return data[at] | data[at + 1] << 8; }

struct ListLine {
    int colour;
    std::string text;
};

// List line n: its colour from the record's two leading digits, its text from character 3.
ListLine listLine(ChartContext& ctx, int n) {
    const std::string record = ctx.machine.files.read(kTextFile, kTypicalListFirst + n);
    std::string text(columns(record, 3, kListTextLength));
    // The padding wipes what the row held before; after a scroll the edge row still shows its old
    // line.
    text.resize(kListTextLength, ' ');
    return {static_cast<int>(numberAt(record, 1, 2)), text};
}

void drawListLine(ChartContext& ctx, int row, int n) {
    const ListLine line = listLine(ctx, n);
    ctx.setColours(line.colour, ChartContext::colour(ctx.state.palette0));
    ctx.printAt(row, kListLeft, line.text);
}

}  // namespace

// Kinds count from 1. One outside the table makes at() throw ahead of the try block, so it is not
// logged as a missing box.
std::optional<BoxImage> loadHelpBox(ChartContext& ctx, int kind) {
    const std::string name = ctx.state.courseDir + std::string(ctx.differences.helpFiles.at(static_cast<std::size_t>(kind - 1)));
    const std::string shortName = ctx.machine.folder.localName(name);
    auto noBox = [&](const std::string& why) -> std::optional<BoxImage> {
        ctx.machine.log.warning("no help box is shown: " + why);
        return std::nullopt;
    };
    std::vector<std::uint8_t> data;
    try {
        const auto path = ctx.machine.folder.find(name);
        if (!path) return noBox(shortName + ": no such file in the course folder");
        data = loadMemoryImage(*path, shortName, kHelpBufferBytes);
    } catch (const CourseError& e) {
        return noBox(e.what());
    }
    // The two counts take bytes 0 to 3, which word() reads unchecked.
    if (data.size() < 4) return noBox(shortName + ": too short to hold the box's row and column counts");
    BoxImage box;
    box.rows = word(data, 0);
    box.columns = word(data, 2);
    // The screen limits alone would let too much through: 20 rows of 80 columns are 1600 cells,
    // over the limit, while 19 rows are 1520 and pass.
    if (box.rows < 1 || box.rows > Display::kRows || box.columns < 1 || box.columns > 80 ||
        box.rows * box.columns > kMaxBoxCells) {
        return noBox(shortName + ": a box of " + std::to_string(box.rows) + " rows and " +
                     std::to_string(box.columns) + " columns does not fit the screen and the help buffer");
    }
    const auto cells = static_cast<std::size_t>(box.rows * box.columns);
    if (data.size() < 4 + 2 * cells) {
        return noBox(shortName + ": its box of " + std::to_string(box.rows) + " rows and " +
                     std::to_string(box.columns) + " columns needs " + std::to_string(2 * cells) +
                     " bytes of cells, the file holds " + std::to_string(data.size() - 4));
    }
    box.cells.resize(cells);
    // A cell is its character byte, then its attribute byte, row by row from byte 4; bytes after
    // the last cell are ignored.
    for (std::size_t i = 0; i < cells; ++i) box.cells[i] = Cell{data[4 + 2 * i], data[5 + 2 * i]};
    return box;
}

void showHelp(ChartContext& ctx, int kind) {
    Display& d = ctx.display();
    d.setCursorVisible(false);
    const auto box = loadHelpBox(ctx, kind);
    if (!box) {
        d.setCursorVisible(true);
        return;
    }
    slideInBox(ctx.machine, *box, ctx.saveBuffer);
    // Drops keys typed while the box was rising; a space among them would close it at once.
    ctx.keyboard().discardTypeahead();
    while (waitForKey(ctx.keyboard()) != " ") {
    }
    restoreSavedScreen(d, ctx.saveBuffer);
    ctx.setColours(0, ctx.blockColour);
    d.setCursorVisible(true);
}

void showTypicalList(ChartContext& ctx) {
    Display& d = ctx.display();
    const CourseState& s = ctx.state;
    const int lines = ChartContext::colour(s.palette5);
    const int paper = ChartContext::colour(s.palette0);
    // Drawing the list moves the cursor, so its place in the entry is kept and set again at the
    // end.
    const int keptRow = d.cursorRow(), keptColumn = d.cursorColumn();

    ctx.setColours(lines, paper);
    // restoreScreen must get the same flag, which decides whether the copy lies in display page 1
    // or in the buffer.
    saveScreen(d, ctx.saveBuffer, s.trueValue);
    ctx.keyboard().setNumLock(true);

    d.setCursorVisible(false);
    const std::string rule(kListTextLength, '\xC4');
    ctx.printAt(1, 20, '\xDA' + rule + '\xBF');
    for (int n = 0; n < kListRows; ++n) {
        const int row = kListTop + n;
        ctx.setColours(lines, paper);
        ctx.printAt(row, 20, "\xB3");
        const ListLine line = listLine(ctx, n);
        d.setForeground(line.colour);
        d.print(line.text);
        d.setForeground(lines);
        d.print("\xB3");
    }
    ctx.setColours(lines, paper);
    ctx.printAt(24, 20, '\xC0' + rule + '\xD9');
    ctx.setColours(ChartContext::colour(s.palette14), 0);
    ctx.printAt(25, 1, ctx.differences.listHelpLine);
    ctx.setColours(0, paper);

    // Indexes of the lines on rows 2 and 23; they move together, so last - first stays 21.
    int first = 0, last = kListRows - 1;
    auto back = [&] {
        if (first < 1) return;
        scrollRegionDown(ctx.machine, kListTop, kListLeft, kListBottom, kListRight);
        --first;
        --last;
        drawListLine(ctx, kListTop, first);
    };
    auto forward = [&] {
        if (last > kTypicalListLines - 2) return;
        scrollRegionUp(ctx.machine, kListTop, kListLeft, kListBottom, kListRight);
        ++first;
        ++last;
        drawListLine(ctx, kListBottom, last);
    };
    for (;;) {
        const std::string key = waitForKey(ctx.keyboard());
        if (key == " ") break;
        if (key == "8") back();
        if (key == "2") forward();
        // A page is 22 single steps, each with its own end check: from first = 5, five steps
        // scroll and the rest do nothing.
        if (key == "9") for (int step = 0; step < kListRows; ++step) back();
        if (key == "3") for (int step = 0; step < kListRows; ++step) forward();
    }

    ctx.setColours(ChartContext::colour(s.palette6), 0);
    d.locate(keptRow, keptColumn);
    restoreScreen(d, ctx.saveBuffer, s.trueValue);
    ctx.setColours(0, ctx.blockColour);
}

}  // namespace sc
