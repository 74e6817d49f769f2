// Screen block operations of the chart programs: rectangles moved by one row,
// text written in place, the screen kept and restored, the rising box; each
// moved row and each step of the box is one animation frame.
#include <gtest/gtest.h>

#include <string>

#include "obf/screen_blocks.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace {

class ScreenBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.display.setTextMode(80);
        // Every cell tells its place: the character is 'A' + row - 1, the attribute the column.
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                machine.display.putCell(r, c, Cell{static_cast<std::uint8_t>('A' + r - 1), static_cast<std::uint8_t>(c)});
            }
        }
        machine.display.locate(3, 7);
    }
    Cell at(int r, int c) const { return machine.display.cellAt(r, c); }
    // The cell that SetUp put at (r, c).
    static Cell original(int r, int c) { return Cell{static_cast<std::uint8_t>('A' + r - 1), static_cast<std::uint8_t>(c)}; }
    long frames() const { return static_cast<long>(machine.clock.elapsed() / Clock::kFrame); }
    void expectCursorUnmoved() const {
        EXPECT_EQ(machine.display.cursorRow(), 3);
        EXPECT_EQ(machine.display.cursorColumn(), 7);
    }

    Machine machine;
};

TEST_F(ScreenBlocksTest, ScrollUpMovesRowsUpAndLeavesTheBottomRowForTheCaller) {
    scrollRegionUp(machine, 6, 2, 21, 78);
    for (int r = 6; r <= 20; ++r) {
        EXPECT_EQ(at(r, 2), original(r + 1, 2)) << "row " << r;
        EXPECT_EQ(at(r, 78), original(r + 1, 78)) << "row " << r;
        EXPECT_EQ(at(r, 1), original(r, 1)) << "row " << r << ": the column left of the rectangle moved";
        EXPECT_EQ(at(r, 79), original(r, 79)) << "row " << r << ": the column right of the rectangle moved";
    }
    EXPECT_EQ(at(21, 40), original(21, 40));  // row 21 keeps its old content
    EXPECT_EQ(at(5, 40), original(5, 40));
    EXPECT_EQ(at(22, 40), original(22, 40));
    expectCursorUnmoved();
    EXPECT_EQ(frames(), 1);
}

TEST_F(ScreenBlocksTest, ScrollDownLeavesTheBoxBordersAndTheTopRow) {
    scrollRegionDown(machine, 2, 21, 23, 58);
    for (int r = 3; r <= 23; ++r) {
        EXPECT_EQ(at(r, 21), original(r - 1, 21)) << "row " << r;
        EXPECT_EQ(at(r, 58), original(r - 1, 58)) << "row " << r;
        EXPECT_EQ(at(r, 20), original(r, 20)) << "row " << r;
        EXPECT_EQ(at(r, 59), original(r, 59)) << "row " << r;
    }
    EXPECT_EQ(at(2, 30), original(2, 30));
    EXPECT_EQ(at(24, 30), original(24, 30));
    expectCursorUnmoved();
    EXPECT_EQ(frames(), 1);
}

TEST_F(ScreenBlocksTest, ARectangleOffTheScreenIsACourseError) {
    EXPECT_THROW(scrollRegionUp(machine, 0, 2, 21, 78), CourseError);
    EXPECT_THROW(scrollRegionDown(machine, 2, 2, 26, 78), CourseError);
    EXPECT_THROW(scrollRegionUp(machine, 2, 2, 10, 81), CourseError);
}

TEST_F(ScreenBlocksTest, PutTextAtWritesInTheCurrentColourWithoutMovingTheCursor) {
    machine.display.setColours(0, 6);
    putTextAt(machine.display, std::string(25, ' '), 6, 28);
    for (int c = 28; c <= 52; ++c) EXPECT_EQ(at(6, c), (Cell{' ', 0x60})) << "column " << c;
    EXPECT_EQ(at(6, 27), original(6, 27));
    EXPECT_EQ(at(6, 53), original(6, 53));
    expectCursorUnmoved();

    putTextAt(machine.display, "", 6, 1);  // nothing at all
    EXPECT_EQ(at(6, 1), original(6, 1));
    // Past the row's end the text runs on into the next row, as in screen memory.
    putTextAt(machine.display, "XYZ", 7, 79);
    EXPECT_EQ(at(7, 80).ch, 'Y');
    EXPECT_EQ(at(8, 1).ch, 'Z');
    // ... and stops at the screen's end.
    putTextAt(machine.display, "PQR", 25, 79);
    EXPECT_EQ(at(25, 80).ch, 'Q');
    EXPECT_EQ(at(1, 1), original(1, 1));
    EXPECT_EQ(frames(), 0);
}

TEST_F(ScreenBlocksTest, SaveAndRestoreThroughPageOneOrTheBuffer) {
    ScreenSave buffer{};
    for (Number flag : {kTrue, kFalse}) {
        SetUp();
        saveScreen(machine.display, buffer, flag);
        machine.display.setColours(7, 0);
        machine.display.clear();
        machine.display.locate(3, 7);
        restoreScreen(machine.display, buffer, flag);
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) ASSERT_EQ(at(r, c), original(r, c)) << "flag " << flag << " " << r << "," << c;
        }
        expectCursorUnmoved();
    }
    // The page flag keeps the screen on page 1, out of sight.
    SetUp();
    saveScreen(machine.display, buffer, kTrue);
    EXPECT_EQ(machine.display.page(1)[0], original(1, 1));
    EXPECT_EQ(machine.display.visiblePage(), 0);
}

TEST_F(ScreenBlocksTest, SlideInBoxRisesFromTheBottomEdgeCentred) {
    BoxImage box;
    box.rows = 20;
    box.columns = 31;  // 49 spare columns: 24 on the left, 25 on the right
    for (int r = 1; r <= box.rows; ++r) {
        for (int c = 1; c <= box.columns; ++c) box.cells.push_back(Cell{static_cast<std::uint8_t>('a' + r - 1), 0x4F});
    }
    ScreenSave buffer{};
    slideInBox(machine, box, buffer);
    EXPECT_EQ(frames(), 20);  // one frame a step
    for (int r = 6; r <= 25; ++r) {
        EXPECT_EQ(at(r, 25), (Cell{static_cast<std::uint8_t>('a' + r - 6), 0x4F})) << "row " << r;
        EXPECT_EQ(at(r, 55), (Cell{static_cast<std::uint8_t>('a' + r - 6), 0x4F})) << "row " << r;
        EXPECT_EQ(at(r, 24), original(r, 24)) << "row " << r;
        EXPECT_EQ(at(r, 56), original(r, 56)) << "row " << r;
    }
    EXPECT_EQ(at(5, 30), original(5, 30));
    expectCursorUnmoved();

    restoreSavedScreen(machine.display, buffer);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(at(r, c), original(r, c)) << r << "," << c;
    }
}

TEST_F(ScreenBlocksTest, EachPassOfTheBoxShowsItsTopRowsAtTheBottom) {
    BoxImage box{3, 2, {Cell{'1', 7}, Cell{'1', 7}, Cell{'2', 7}, Cell{'2', 7}, Cell{'3', 7}, Cell{'3', 7}}};
    // Each frame presents the screen as the pass before left it.
    std::string seen;
    machine.clock.setPresenter([&] {
        seen += std::string(1, static_cast<char>(at(23, 40).ch)) + static_cast<char>(at(24, 40).ch) +
                static_cast<char>(at(25, 40).ch) + "|";
    });
    ScreenSave buffer{};
    slideInBox(machine, box, buffer);
    // Before pass 1 the screen; before pass 2 row 1 at row 25; before pass 3 rows 1-2 at 24-25.
    EXPECT_EQ(seen, "WXY|WX1|W12|");
    EXPECT_EQ(at(23, 40).ch, '1');
    EXPECT_EQ(at(25, 40).ch, '3');
}

}  // namespace
}  // namespace sc
