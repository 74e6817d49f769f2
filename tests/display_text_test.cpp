// The text screens of the Display: printing at the cursor, wrapping and
// scrolling, rectangles, pages, attributes and the change counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/course_error.hpp"
#include "platform/display.hpp"

namespace sc {
namespace {

// A character that tells every cell of the screen apart from its neighbours.
std::uint8_t patternAt(int row, int column) { return static_cast<std::uint8_t>('A' + (row * 7 + column) % 26); }

// Fills the active page with the pattern, each row in its own attribute.
void fillPattern(Display& d) {
    // A step right changes the letter by one and a step down by seven, modulo 26, so content that
    // moves by a single row or column never matches by accident. The attribute is the row number,
    // 1 to 25, which tells the rows apart even where letters repeat. putCell leaves the cursor
    // alone, so it stays where it was before the fill.
    for (int r = 1; r <= Display::kRows; ++r) {
        for (int c = 1; c <= d.columns(); ++c) d.putCell(r, c, Cell{patternAt(r, c), static_cast<std::uint8_t>(r)});
    }
}

// Reads through charAt on the active page, so the string is as long as the current mode is wide:
// 40 or 80 characters.
std::string rowText(const Display& d, int row) {
    std::string s;
    for (int c = 1; c <= d.columns(); ++c) s += static_cast<char>(d.charAt(row, c));
    return s;
}

TEST(DisplayText, PrintsAtTheCursorInTheCurrentColoursAndSkipsCharacter28) {
    Display d;
    // A cell with its own letter and attribute lies in the path of the print, so a skip can be
    // told from writing a blank and from recolouring the cell.
    d.putCell(3, 12, Cell{'q', 0x4E});
    d.setColours(14, 1);
    d.locate(3, 10);
    d.print(std::string("ab") + char(Display::kCursorRight) + "c\xDB");

    EXPECT_EQ(d.cellAt(3, 10), (Cell{'a', 0x1E}));
    EXPECT_EQ(d.cellAt(3, 11), (Cell{'b', 0x1E}));
    EXPECT_EQ(d.cellAt(3, 12), (Cell{'q', 0x4E})) << "character 28 moves the cursor without writing";
    EXPECT_EQ(d.cellAt(3, 13), (Cell{'c', 0x1E}));
    EXPECT_EQ(d.cellAt(3, 14), (Cell{0xDB, 0x1E}));
    // Five characters from column 10 end with the cursor on column 15, and that cell must still
    // hold the blank of a new display.
    EXPECT_EQ(d.cellAt(3, 15), (Cell{' ', 0x07}));
    EXPECT_EQ(d.cursorRow(), 3);
    EXPECT_EQ(d.cursorColumn(), 15);
}

TEST(DisplayText, WritingTheLastColumnMovesToTheNextRow) {
    for (int columns : {40, 80}) {
        SCOPED_TRACE(columns);
        Display d;
        d.setTextMode(columns);
        // Starting one column short puts 'x' next to the edge and 'y' on it. The cursor must wrap
        // as soon as the edge is written, not when the next character arrives; the 'z' then shows
        // that printing goes on from there.
        d.locate(5, columns - 1);
        d.print("xy");
        EXPECT_EQ(d.charAt(5, columns - 1), 'x');
        EXPECT_EQ(d.charAt(5, columns), 'y');
        EXPECT_EQ(d.cursorRow(), 6);
        EXPECT_EQ(d.cursorColumn(), 1);
        d.print("z");
        EXPECT_EQ(d.charAt(6, 1), 'z');

        // Character 28 at the last column wraps the same way.
        d.locate(7, columns);
        d.print(std::string(1, char(Display::kCursorRight)));
        EXPECT_EQ(d.cursorRow(), 8);
        EXPECT_EQ(d.cursorColumn(), 1);
        EXPECT_EQ(d.charAt(7, columns), ' ');
    }
}

TEST(DisplayText, PassingTheLastRowScrollsTheWholeScreenUp) {
    // By printing past the last column of row 25, and by a new line on row 25.
    const std::vector<std::function<void(Display&)>> passLastRow = {
        [](Display& d) {
            d.locate(25, d.columns());
            d.print("!");
        },
        [](Display& d) {
            d.locate(25, 3);
            d.newLine();
        },
    };
    for (int columns : {40, 80}) {
        for (std::size_t way = 0; way < passLastRow.size(); ++way) {
            SCOPED_TRACE(std::to_string(columns) + " columns, way " + std::to_string(way));
            Display d;
            d.setTextMode(columns);
            fillPattern(d);
            // Set after the fill, so the scrolled-in row must take the current colours: 5 * 16 + 2
            // = 0x52, a value that none of the pattern's attributes 1 to 25 has.
            d.setColours(2, 5);
            passLastRow[way](d);

            for (int r = 1; r <= 23; ++r) {
                for (int c = 1; c <= columns; ++c) {
                    ASSERT_EQ(d.cellAt(r, c), (Cell{patternAt(r + 1, c), static_cast<std::uint8_t>(r + 1)}))
                        << "row " << r << ", column " << c;
                }
            }
            // Row 24 is the old row 25, with the printed character when one was printed.
            for (int c = 1; c <= columns; ++c) {
                const Cell old{patternAt(25, c), 25};
                // The '!' lands on row 25 before the scroll and is carried up with it, so it is
                // found at the end of row 24 in the new colours. A new line writes nothing, so the
                // old row arrives whole.
                const Cell expected = way == 0 && c == columns ? Cell{'!', 0x52} : old;
                ASSERT_EQ(d.cellAt(24, c), expected) << "column " << c;
            }
            for (int c = 1; c <= columns; ++c) ASSERT_EQ(d.cellAt(25, c), (Cell{' ', 0x52})) << "column " << c;
            EXPECT_EQ(d.cursorRow(), 25);
            EXPECT_EQ(d.cursorColumn(), 1);
        }
    }
}

TEST(DisplayText, NewLineGoesToColumnOneOfTheNextRow) {
    Display d;
    d.locate(4, 30);
    d.newLine();
    EXPECT_EQ(d.cursorRow(), 5);
    EXPECT_EQ(d.cursorColumn(), 1);
    EXPECT_EQ(rowText(d, 4), std::string(80, ' '));
}

TEST(DisplayText, ClearBlanksTheActivePageInTheCurrentColoursAndHomesTheCursor) {
    Display d;
    fillPattern(d);
    // Both pages hold the same pattern before the clear, so afterwards page 0 shows whether the
    // clear reached beyond the active page.
    d.copyPage(0, 1);
    d.setActivePage(1);
    d.setColours(15, 4);
    d.locate(12, 40);
    d.clear();

    for (int r = 1; r <= Display::kRows; ++r) {
        for (int c = 1; c <= Display::kMaxColumns; ++c) ASSERT_EQ(d.cellAt(r, c), (Cell{' ', 0x4F}));
    }
    EXPECT_EQ(d.cursorRow(), 1);
    EXPECT_EQ(d.cursorColumn(), 1);
    d.setActivePage(0);
    EXPECT_EQ(d.charAt(12, 40), patternAt(12, 40)) << "the other page keeps its cells";
}

TEST(DisplayText, PutCellWritesWithoutMovingTheCursor) {
    Display d;
    d.locate(7, 8);
    d.putCell(20, 70, Cell{0xC9, 0x1F});
    EXPECT_EQ(d.cellAt(20, 70), (Cell{0xC9, 0x1F}));
    EXPECT_EQ(d.charAt(20, 70), 0xC9);
    EXPECT_EQ(d.cursorRow(), 7);
    EXPECT_EQ(d.cursorColumn(), 8);
}

// What a rectangle of the pattern screen holds after a scroll of `lines` rows
// (positive up, negative down), with the vacated rows blank in `attr`.
Cell expectedAfterScroll(int r, int c, int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
    const Cell original{patternAt(r, c), static_cast<std::uint8_t>(r)};
    // Cells outside the rectangle keep their letter and attribute; all four edges belong to the
    // rectangle.
    if (r < top || r > bottom || c < left || c > right) return original;
    // The row whose content ends up here. With rows 5 to 10 and a shift of 2, row 8 shows old row
    // 10, while row 9 would need row 11 and is blank. With a shift of -3, row 8 shows old row 5
    // and rows 5 to 7 are blank.
    const int from = r + lines;
    if (from < top || from > bottom) return Cell{' ', attr};
    return Cell{patternAt(from, c), static_cast<std::uint8_t>(from)};
}

TEST(DisplayText, ScrollsARectangleAndLeavesTheRestAlone) {
    struct Case {
        bool up;
        int lines;
        int expectedShift;  // rows the content moves up (negative: down); 0 with a clear
        bool clears;
    };
    const int top = 5, left = 10, bottom = 10, right = 20;  // 6 rows
    // Zero lines clears the rectangle, and so does any count that reaches its height of 6. Five
    // lines up is the largest shift that still keeps a row: old row 10 ends on row 5.
    const std::vector<Case> cases = {
        {true, 1, 1, false},  {true, 2, 2, false},   {true, 5, 5, false},  {true, 0, 0, true},
        {true, 6, 0, true},   {true, 9, 0, true},    {false, 1, -1, false}, {false, 3, -3, false},
        {false, 0, 0, true},  {false, 6, 0, true},   {false, 40, 0, true},
    };
    // Differs from the pattern's attributes and from the default 0x07, so vacated rows must take
    // the attribute passed to the scroll, not the current colours.
    const std::uint8_t attr = 0x3A;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.up ? "up " : "down ") + std::to_string(k.lines));
        Display d;
        fillPattern(d);
        // Inside the rectangle, where a scroll that carried the cursor along would show.
        d.locate(7, 15);
        if (k.up) d.scrollUp(k.lines, top, left, bottom, right, attr);
        else d.scrollDown(k.lines, top, left, bottom, right, attr);

        const int shift = k.clears ? 100 : k.expectedShift;  // a shift past the rectangle leaves only blanks
        for (int r = 1; r <= Display::kRows; ++r) {
            for (int c = 1; c <= Display::kMaxColumns; ++c) {
                ASSERT_EQ(d.cellAt(r, c), expectedAfterScroll(r, c, shift, top, left, bottom, right, attr))
                    << "row " << r << ", column " << c;
            }
        }
        EXPECT_EQ(d.cursorRow(), 7);
        EXPECT_EQ(d.cursorColumn(), 15);
    }
}

TEST(DisplayText, ScrollsTheWholeScreenAsARectangle) {
    Display d;
    d.setTextMode(40);
    fillPattern(d);
    // The rectangle covers the 40-column screen exactly, so both far edges count as valid
    // positions and only row 1 is vacated.
    d.scrollDown(1, 1, 1, 25, 40, 0x07);
    EXPECT_EQ(rowText(d, 1), std::string(40, ' '));
    for (int r = 2; r <= 25; ++r) {
        for (int c = 1; c <= 40; ++c) ASSERT_EQ(d.charAt(r, c), patternAt(r - 1, c));
    }
}

TEST(DisplayText, APositionOffTheScreenIsACourseErrorNamingRowAndColumn) {
    struct Case {
        int columns;
        int row;
        int column;
    };
    // Each limit is missed by one, and some by more. Column 41 exists on 80 columns but not on 40,
    // so the check must follow the current mode.
    const std::vector<Case> cases = {
        {80, 0, 1}, {80, 26, 1}, {80, 1, 0}, {80, 1, 81}, {80, -3, 5}, {40, 1, 41}, {40, 25, 80},
    };
    using Use = std::function<void(Display&, int, int)>;
    // The scrolls get the bad position at one corner while the other corner is valid, so each
    // corner needs its own check. The last use scrolls by 0 lines, so the clearing form must check
    // its corners too.
    const std::vector<std::pair<std::string, Use>> uses = {
        {"locate", [](Display& d, int r, int c) { d.locate(r, c); }},
        {"putCell", [](Display& d, int r, int c) { d.putCell(r, c, Cell{'x', 7}); }},
        {"charAt", [](Display& d, int r, int c) { (void)d.charAt(r, c); }},
        {"cellAt", [](Display& d, int r, int c) { (void)d.cellAt(r, c); }},
        {"scrollUp top-left", [](Display& d, int r, int c) { d.scrollUp(1, r, c, 25, d.columns(), 7); }},
        {"scrollUp bottom-right", [](Display& d, int r, int c) { d.scrollUp(1, 1, 1, r, c, 7); }},
        {"scrollDown top-left", [](Display& d, int r, int c) { d.scrollDown(1, r, c, 25, d.columns(), 7); }},
        {"scrollDown bottom-right", [](Display& d, int r, int c) { d.scrollDown(0, 1, 1, r, c, 7); }},
    };
    for (const Case& k : cases) {
        for (const auto& [name, use] : uses) {
            SCOPED_TRACE(name + " at " + std::to_string(k.row) + "," + std::to_string(k.column) + " on " +
                         std::to_string(k.columns) + " columns");
            Display d;
            d.setTextMode(k.columns);
            fillPattern(d);
            try {
                use(d, k.row, k.column);
                ADD_FAILURE() << "no error";
            } catch (const CourseError& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find("row " + std::to_string(k.row)), std::string::npos) << what;
                EXPECT_NE(what.find("column " + std::to_string(k.column)), std::string::npos) << what;
            }
            // Neither the mode switch nor the fill leaves the cursor away from row 1, so a refused
            // locate must not have moved it.
            EXPECT_EQ(d.cursorRow(), 1);
            EXPECT_EQ(d.charAt(1, 1), patternAt(1, 1)) << "a refused scroll changes nothing";
        }
    }
}

TEST(DisplayText, CopyPageCopiesEveryCellBetweenThePages) {
    Display d;
    fillPattern(d);
    d.copyPage(0, 1);
    EXPECT_EQ(d.page(1), d.page(0));

    d.setActivePage(1);
    d.putCell(25, 80, Cell{'#', 0x70});
    d.clear();
    // Makes page 1 differ from the pattern on page 0, so the copy back has something to change.
    d.putCell(1, 1, Cell{'@', 0x0C});
    d.copyPage(1, 0);
    EXPECT_EQ(d.page(0), d.page(1));
    d.setActivePage(0);
    EXPECT_EQ(d.cellAt(1, 1), (Cell{'@', 0x0C}));
    EXPECT_EQ(d.cellAt(2, 1), (Cell{' ', 0x07}));

    // One bad destination and one bad source: the pages are numbered 0 and 1, and both arguments
    // are checked.
    EXPECT_THROW(d.copyPage(0, 2), CourseError);
    EXPECT_THROW(d.copyPage(-1, 0), CourseError);
}

TEST(DisplayText, TheAttributeIsBackgroundTimesSixteenPlusForeground) {
    struct Case {
        int foreground;
        int background;
        std::uint8_t attr;
    };
    // Foregrounds 16 to 31 set the top bit and keep their low four bits: 20 on 1 gives 0x80 + 1 *
    // 16 + 4 = 0x94. Backgrounds above 7 reach the same bit, as 14 on 9 gives 0x9E.
    const std::vector<Case> cases = {
        {7, 0, 0x07},  {15, 1, 0x1F}, {0, 7, 0x70},  {14, 9, 0x9E},  {1, 15, 0xF1},
        {16, 0, 0x80}, {20, 1, 0x94}, {31, 7, 0xFF}, {23, 0, 0x87},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.foreground) + " on " + std::to_string(k.background));
        EXPECT_EQ(Display::attributeOf(k.foreground, k.background), k.attr);
        Display d;
        d.setColours(k.foreground, k.background);
        EXPECT_EQ(d.currentAttribute(), k.attr);
        d.print("x");
        EXPECT_EQ(d.cellAt(1, 1).attr, k.attr);
        // Setting the two colours one at a time must give the same attribute as setting them
        // together; in particular the top bit of a foreground from 16 up must survive the
        // background call. The clear then carries the attribute to the far corner.
        d.setForeground(k.foreground);
        d.setBackground(k.background);
        d.clear();
        EXPECT_EQ(d.cellAt(25, 80).attr, k.attr);
    }
}

TEST(DisplayText, EveryVisibleChangeMovesTheChangeCount) {
    // Several of these leave a new display's cells as they were, such as scrolling blanks or
    // copying one blank page over the other. They must count all the same, as must moves of the
    // cursor alone.
    const std::vector<std::pair<std::string, std::function<void(Display&)>>> changes = {
        {"print", [](Display& d) { d.print("a"); }},
        {"print 28", [](Display& d) { d.print(std::string(1, char(Display::kCursorRight))); }},
        {"newLine", [](Display& d) { d.newLine(); }},
        {"locate", [](Display& d) { d.locate(9, 9); }},
        {"clear", [](Display& d) { d.clear(); }},
        {"putCell", [](Display& d) { d.putCell(3, 3, Cell{'z', 0x21}); }},
        {"scrollUp", [](Display& d) { d.scrollUp(1, 1, 1, 5, 5, 7); }},
        {"scrollDown", [](Display& d) { d.scrollDown(1, 1, 1, 5, 5, 7); }},
        {"copyPage", [](Display& d) { d.copyPage(1, 0); }},
        {"setVisiblePage", [](Display& d) { d.setVisiblePage(1); }},
        {"setBorder", [](Display& d) { d.setBorder(4); }},
        {"cursor hidden", [](Display& d) { d.setCursorVisible(false); }},
        {"setTextMode", [](Display& d) { d.setTextMode(40); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Display d;
        const auto before = d.changeCount();
        change(d);
        // Only growth is required, since one operation may raise the count by more than one.
        EXPECT_GT(d.changeCount(), before);
    }
}

TEST(DisplayText, TextModeSwitchClearsBothPagesAndHomesTheCursor) {
    Display d;
    fillPattern(d);
    // Puts the pattern on the second page too, so finding it blank later proves that the switch
    // cleared it.
    d.copyPage(0, 1);
    d.locate(10, 10);
    // Chosen before the switch, which must keep the colours and clear with them: 1 * 16 + 7 =
    // 0x17.
    d.setColours(7, 1);
    d.setTextMode(40);
    EXPECT_EQ(d.mode(), ScreenMode::Text40);
    EXPECT_EQ(d.columns(), 40);
    EXPECT_EQ(d.cursorRow(), 1);
    EXPECT_EQ(d.cursorColumn(), 1);
    for (int p = 0; p < Display::kPages; ++p) {
        for (const Cell& cell : d.page(p)) ASSERT_EQ(cell, (Cell{' ', 0x17})) << "page " << p;
    }
}

}  // namespace
}  // namespace sc
