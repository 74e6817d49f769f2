// Reading what changed on the screen, for listeners: a table of screens drawn on
// the platform Display as the course draws them (a text page in a box, a
// 40-column page, a graphics page with text, a menu whose highlight moves, an
// OBF chart while typing, a page that only scrolled), each read against the
// screen before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontends/reading/screen_reading.hpp"
#include "frontends/reading/spoken_text.hpp"
#include "platform/display.hpp"

namespace sc {
namespace {

using reading::ScreenText;
using Lines = std::vector<std::string>;

// Draws a first screen, takes a ScreenText snapshot, draws over the same Display and checks the
// spoken lines that the difference gives. The helpers put up boxes, prompts, menus and chart
// fields; the table pairs a first drawing with a second, and one loop runs the pairs. The snapshot
// must come before the second drawing, as both go to one Display. Later tests use a Listener,
// which carries what it heard from call to call, so the order of calls matters there. The last
// test needs no screen and checks how lines are split to a width.
void printAt(Display& d, int row, int column, const std::string& bytes) {
    d.locate(row, column);
    d.print(bytes);
}

// A double-line box (rows top-bottom, columns left-right inclusive), as the course's layouts frame a page.
void drawBox(Display& d, int top, int left, int bottom, int right) {
    // The rule fills the columns between the corners: left 5 and right 60 give 54 characters, for
    // columns 6 to 59. Right must be greater than left, as equal values give -1, which the cast
    // turns into a huge length.
    const std::string rule(static_cast<std::size_t>(right - left - 1), '\xCD');
    printAt(d, top, left, "\xC9" + rule + "\xBB");
    for (int r = top + 1; r < bottom; ++r) {
        printAt(d, r, left, "\xBA");
        printAt(d, r, right, "\xBA");
    }
    printAt(d, bottom, left, "\xC8" + rule + "\xBC");
}

// The driver's prompt, the cursor left after it, hidden.
void prompt(Display& d, int row, int column, const std::string& text) {
    printAt(d, row, column, text);
    d.setCursorVisible(false);
}

// Three items of a menu at rows 10-12, `chosen` in the highlight (yellow on red), the others white on blue.
void drawMenu(Display& d, int chosen) {
    const char* items[] = {"1 Seldom", "2 Sometimes", "3 Often"};
    for (int i = 1; i <= 3; ++i) {
        // Item texts and places stay the same whichever is chosen, so a second call with another
        // number changes colours alone. Going from 1 to 2 must name the newly lit item and stay
        // silent about the one that lost its highlight.
        d.setColours(i == chosen ? 14 : 15, i == chosen ? 4 : 1);
        printAt(d, 9 + i, 4, items[i - 1]);
    }
    // Without this, a call with item 3 chosen would leave the highlight colours set for the prompt
    // drawn next.
    d.setColours(15, 1);
}

// The product chart's frame with its first objective's field: the marker and two rows of underscores.
void drawChart(Display& d) {
    drawBox(d, 4, 1, 22, 27);
    printAt(d, 5, 5, "CUSTOMER OBJECTIVES");
    printAt(d, 23, 2, "Type a customer objective.");
}
// Being apart from drawChart, the field can appear on a frame that is already there. Its size is
// read from the underscores: two rows of 20 are heard as 2 lines of 20 characters, labelled by the
// heading on row 5.
void drawChartField(Display& d) {
    printAt(d, 6, 3, "\x10 " + std::string(20, '_'));
    printAt(d, 7, 5, std::string(20, '_'));
    // The second row of underscores left the cursor at row 7, column 25. It goes back to the first
    // underscore so that a character printed next replaces that one.
    d.locate(6, 5);
    d.setCursorVisible(true);
}

// Three box columns under their headings, as the OBF chart draws them.
void drawChartColumns(Display& d) {
    // Upright lines at columns 1, 24, 47 and 70 leave 22 cells for each of three columns. Entries
    // start right after a line, at 2, 25 and 48, and the headings one cell further in.
    drawBox(d, 4, 1, 22, 70);
    for (int r = 5; r <= 21; ++r) {
        printAt(d, r, 24, "\xB3");
        printAt(d, r, 47, "\xB3");
    }
    printAt(d, 5, 3, "CUSTOMER OBJECTIVES");
    printAt(d, 5, 26, "BENEFITS");
    printAt(d, 5, 49, "FEATURES");
}

// The test checks `before` for null but calls `after` unguarded, so a case must supply it. An
// empty `heard` means that nothing may be read.
struct Case {
    const char* what;
    std::function<void(Display&)> before;  // nothing: the screen the run starts with
    std::function<void(Display&)> after;   // drawn on the screen before
    Lines heard;
};

const Case kCases[] = {
    {"a text page in a box: its text read, its frame not, the prompt last",
     nullptr,
     [](Display& d) {
         d.setColours(15, 1);
         d.clear();
         prompt(d, 24, 48, "Press the SPACE BAR to continue.");
         drawBox(d, 2, 5, 8, 60);
         printAt(d, 4, 8, "A sale starts from the customer's");
         printAt(d, 5, 8, "objectives, not from the product.");
         // The prompt was drawn first, so the box and text moved the cursor away. This puts it
         // back where the prompt left it: column 48 plus 32 characters is 80.
         d.locate(24, 80);
     },
     {"A sale starts from the customer's", "objectives, not from the product.", "Press the SPACE BAR to continue."}},
    {"a 40-column page: its lines as they are, gaps of a layout made three blanks",
     [](Display& d) { d.setTextMode(40); },
     [](Display& d) {
         printAt(d, 3, 2, "RATE YOURSELF, 1 (seldom) to");
         printAt(d, 4, 4, "5 (always):");
         printAt(d, 6, 2, "Name:");
         // The label ends in column 6, so 13 blanks lie before the name; they are heard as three,
         // which keeps label and value apart without the full gap.
         printAt(d, 6, 20, "Dana Reyes");
         prompt(d, 24, 5, "Press SPACE to continue, Q to quit.");
     },
     {"RATE YOURSELF, 1 (seldom) to", "5 (always):", "Name:   Dana Reyes", "Press SPACE to continue, Q to quit."}},
    {"a graphics page: the font's characters read, the picture and its box not",
     [](Display& d) { d.setGraphicsMode(); },
     [](Display& d) {
         GraphicsScreen& g = d.graphics();
         g.box(8, 8, 300, 100, 1);
         g.fillBox(200, 20, 280, 90, 2);  // a picture: shades, never text
         printAt(d, 4, 3, "Our product helps");
         printAt(d, 5, 3, "your team sell more.");
         prompt(d, 25, 5, "Press SPACE to continue, Q to quit.");
     },
     {"Our product helps", "your team sell more.", "Press SPACE to continue, Q to quit."}},
    {"a menu whose highlight moves: the item now chosen, the prompt not again",
     [](Display& d) {
         d.setColours(15, 1);
         d.clear();
         printAt(d, 4, 4, "I ask about the customer's goals.");
         drawMenu(d, 1);
         prompt(d, 25, 8, "Type a number, then press ENTER.");
     },
     [](Display& d) { drawMenu(d, 2); },
     {"chosen: 2 Sometimes"}},
    {"a graphics menu whose arrow moves: the item it points at now",
     [](Display& d) {
         d.setGraphicsMode();
         for (int i = 1; i <= 3; ++i) printAt(d, 9 + i, 6, std::string(1, static_cast<char>('0' + i)) + " Choice");
         d.graphics().fillBox(32, 72, 36, 79, 2);  // the arrow beside item 1 (row 10, column 5)
         prompt(d, 25, 5, "Type a number, then press ENTER.");
     },
     [](Display& d) {
         // The old mark is wiped with colour 0 before the new one is filled. Cells are 8 pixels
         // high, so row 12 starts at (12 - 1) * 8 = 88. No letter changes, and the choice can be
         // told from the pixels beside the items alone.
         d.graphics().fillBox(32, 72, 36, 79, 0);
         d.graphics().fillBox(32, 88, 36, 95, 2);  // beside item 3 (row 12)
     },
     {"chosen: 3 Choice"}},
    {"an OBF chart when typing is asked: the field's row, then where the cursor is",
     [](Display& d) { drawChart(d); },
     [](Display& d) { drawChartField(d); },
     {"blank, 2 lines of 20 characters", "typing: CUSTOMER OBJECTIVES, 20 characters"}},
    {"typing into the chart: the characters typed",
     [](Display& d) { drawChart(d); drawChartField(d); },
     [](Display& d) { d.print("C"); },
     {"C"}},
    {"a full line, then ENTER: where typing goes on, though no text changed",
     [](Display& d) { drawChart(d); drawChartField(d); d.print("Cut late deliveries!"); },
     [](Display& d) { d.locate(7, 5); },
     {"typing: CUSTOMER OBJECTIVES, 20 characters"}},
    {"typing a blank",
     [](Display& d) { drawChart(d); drawChartField(d); d.print("Cut"); },
     [](Display& d) { d.print(" "); },
     {"space"}},
    {"Backspace in the chart: the character erased",
     [](Display& d) { drawChart(d); drawChartField(d); d.print("Cu"); },
     [](Display& d) {
         // Printing the underscore over the u moves the cursor on, hence the second locate. The
         // erased letter is gone from the new screen, so its name can come only from the snapshot
         // before.
         d.locate(6, 6);
         d.print("_");
         d.locate(6, 6);
     },
     {"erased u"}},
    {"a form's field: its label and width, what is typed already counted",
     [](Display& d) { printAt(d, 8, 6, "\x10 Market Segment:"); },
     [](Display& d) {
         // Three typed letters and 27 underscores make a field of 30. The changed row reports the
         // 27 still blank, while the typing line gives the whole width; the cursor at 35 + 3 = 38
         // stands after the letters.
         printAt(d, 8, 35, "Reg" + std::string(27, '_'));
         d.locate(8, 38);
         d.setCursorVisible(true);
     },
     {"Market Segment:   Reg, blank, 27 characters", "typing: Market Segment, 30 characters"}},
    {"a page that only scrolled: the new line alone, then the prompt",
     [](Display& d) {
         for (int r = 1; r <= 23; ++r) printAt(d, r, 3, "Line " + std::to_string(r));
         prompt(d, 25, 20, "Press SPACE to continue, Q to quit.");
     },
     [](Display& d) {
         // Rows 1 to 23 move up by one, so nearly all their cells differ although one line is new.
         // The reader has to recognise the shift, or it would read the whole page again. The
         // prompt on row 25 lies outside the scrolled window.
         d.scrollUp(1, 1, 1, 23, 80, 0x07);
         printAt(d, 23, 3, "Line 24");
         d.locate(25, 55);
     },
     {"Line 24", "Press SPACE to continue, Q to quit."}},
    {"a screen that did not change: nothing",
     [](Display& d) { prompt(d, 25, 20, "Press SPACE to continue, Q to quit."); },
     [](Display& d) { d.setColours(7, 0); },
     {}},
    {"the same prompt under a new page: read again, last",
     [](Display& d) {
         printAt(d, 3, 3, "First page.");
         prompt(d, 25, 20, "Press SPACE to continue.");
     },
     [](Display& d) {
         // Both texts are 11 characters long, so the new one covers the old with nothing left
         // over. The prompt's cells do not change, yet it is expected again because the page above
         // it did.
         printAt(d, 3, 3, "Second page");
         d.locate(25, 44);
     },
     {"Second page", "Press SPACE to continue."}},
    {"a chart drawn anew: entry by entry, each with the entries beside it, not row by row",
     [](Display& d) { drawChartColumns(d); },
     [](Display& d) {
         // The marker byte 0x10 starts an entry, and a row without it continues the entry above in
         // the same column. Rows 6 and 7 of the first column thus give one sentence, "Cut late
         // deliveries from 6% to 2%".
         printAt(d, 6, 2, "\x10 Cut late deliveries");
         printAt(d, 7, 2, "from 6% to 2%");
         printAt(d, 6, 25, "\x10 Dispatch sees late");
         printAt(d, 7, 25, "loads in time");
         printAt(d, 6, 48, "\x10 GPS unit in each cab");
         printAt(d, 7, 48, "\x10 Late-load alarm");
         // This entry starts on row 8, below "Late-load alarm" on row 7, so it is heard after it
         // and the heading BENEFITS is said again. The next first-column entry, on row 9, opens a
         // new spoken line.
         printAt(d, 8, 25, "\x10 Fewer calls");
         printAt(d, 8, 48, "\x10 Tracking page");
         printAt(d, 9, 2, "\x10 Lower fuel cost");
         printAt(d, 9, 25, "\x10 Less idling");
         prompt(d, 24, 2, "Press the SPACE BAR to continue.");
     },
     {"CUSTOMER OBJECTIVES: Cut late deliveries from 6% to 2%. BENEFITS: Dispatch sees late loads in time. "
      "FEATURES: GPS unit in each cab. FEATURES: Late-load alarm. BENEFITS: Fewer calls. FEATURES: Tracking page.",
      "CUSTOMER OBJECTIVES: Lower fuel cost. BENEFITS: Less idling.", "Press the SPACE BAR to continue."}},
    {"a chart's entry chosen: read whole, with its second line",
     [](Display& d) {
         drawChartColumns(d);
         printAt(d, 6, 2, "\x10 Cut late deliveries");
         printAt(d, 7, 2, "from 6% to 2%");
         printAt(d, 9, 2, "\x10 Lower fuel cost");
         prompt(d, 24, 2, "Use the arrow keys to take you to an entry.");
     },
     [](Display& d) {
         // The highlight covers row 6 alone. The continuation on row 7 changes in neither text nor
         // colour, but must still be heard as part of the chosen entry.
         d.setColours(14, 4);
         printAt(d, 6, 2, "\x10 Cut late deliveries");
         d.setColours(7, 0);
         d.locate(24, 45);
     },
     {"chosen: Cut late deliveries from 6% to 2%"}},
    {"a check list, a spaced-out title and key names: in words",
     nullptr,
     [](Display& d) {
         // Two blanks separate letters and three separate words, which is how the reader can tell
         // CHECK from LIST.
         printAt(d, 2, 2, "C  H  E  C  K   L  I  S  T");
         printAt(d, 4, 2, "[\xFB] Read up on the customer");
         printAt(d, 5, 2, "[ ] Sent a note");
         prompt(d, 24, 2, "Use PgUp/PgDn to scroll. Any changes (Y/N)?");
     },
     {"CHECK LIST", "ticked: Read up on the customer", "not ticked: Sent a note",
      "Use Page Up/Page Down to scroll. Any changes (Y or N)?"}},
    {"a picture with the course's words for it: read in its place among the rows, once",
     [](Display& d) { d.setGraphicsMode(); },
     [](Display& d) {
         printAt(d, 2, 3, "The chain");
         d.describePicture(10, "Three boxes joined by lines.");
         // Repeating the same description for the same row must not produce a second line. Row 10
         // places it between the texts on rows 2 and 15.
         d.describePicture(10, "Three boxes joined by lines.");
         printAt(d, 15, 3, "Objective, benefit, feature");
         prompt(d, 25, 5, "Press SPACE to continue.");
     },
     {"The chain", "Picture: Three boxes joined by lines.", "Objective, benefit, feature", "Press SPACE to continue."}},
    {"a box over a chart row: each changed piece of the row, left to right",
     [](Display& d) { printAt(d, 10, 1, "\xBA Cut late deliveries \xBA Dispatch sees late \xBA"); },
     [](Display& d) {
         // The padding after "Fewer calls" wipes the rest of the longer old text and keeps the
         // next bar in its column. The first piece is unchanged and stays unread; the other two
         // are joined by three blanks.
         printAt(d, 10, 1, "\xBA Cut late deliveries \xBA Fewer calls        \xBA Late-load alarm");
         d.locate(25, 1);
     },
     {"Fewer calls   Late-load alarm"}},
};

TEST(ScreenReading, ReadsWhatChangedInReadingOrder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh Display for each case keeps mode, colours and cursor from leaking into the next
        // one.
        Display d;
        if (c.before) c.before(d);
        const ScreenText before = ScreenText::of(d);
        c.after(d);
        EXPECT_EQ(reading::readChanges(before, ScreenText::of(d)), c.heard);
    }
}

TEST(ScreenReading, TheWholeScreenAgainAndAnotherModeReadFromTheTop) {
    Display d;
    printAt(d, 2, 3, "Objectives come first.");
    prompt(d, 25, 20, "Press SPACE to continue.");
    const ScreenText text80 = ScreenText::of(d);
    const Lines whole = {"Objectives come first.", "Press SPACE to continue."};
    EXPECT_EQ(reading::readWhole(text80), whole);

    // The same text on a 40-column screen is a new screen, all of it read.
    d.setTextMode(40);
    printAt(d, 2, 3, "Objectives come first.");
    // Started at column 20 as before, the 24 characters would run to column 43, past the edge of a
    // 40-column screen.
    prompt(d, 25, 5, "Press SPACE to continue.");
    EXPECT_EQ(reading::readChanges(text80, ScreenText::of(d)), whole);
}

TEST(ScreenReading, NoControlCodeReachesTheLines) {
    // Course bytes below 32 show as their glyphs: a listener's terminal never gets a control code.
    Display d;
    d.putCell(3, 3, Cell{0x1B, 0x07});
    d.putCell(3, 4, Cell{0x07, 0x07});
    d.putCell(3, 5, Cell{0x0D, 0x07});
    const Lines heard = reading::readWhole(ScreenText::of(d));
    // ASSERT stops the test here when no line came back, since reading heard[0] below would then
    // be undefined.
    ASSERT_EQ(heard.size(), 1u);
    // The cast matters where char is signed: the UTF-8 bytes of the glyphs would be negative there
    // and count as below 0x20.
    for (char ch : heard[0]) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << int(ch);
    EXPECT_EQ(heard[0], "\u2190\u2022\u266A");
}

TEST(ScreenReading, AHeadingDrawnAgainAfterAnotherScreenIsReadOnceALesson) {
    Display d;
    reading::Listener listener;
    // Both lambdas capture the Display and the Listener by reference, so the calls form one
    // continuing session. The picture screen takes the heading away; when it returns, its rows
    // have changed again, and only what the Listener remembers keeps them silent.
    auto page = [&](const std::string& body) {
        d.clear();
        printAt(d, 2, 3, "SELLING WITH OBJECTIVES");
        printAt(d, 3, 3, "A demonstration course");
        printAt(d, 6, 3, body);
        prompt(d, 24, 2, "Press SPACE to continue.");
        return listener.readNext(d);
    };
    auto picture = [&] {
        d.clear();
        printAt(d, 10, 3, "The chain");
        prompt(d, 24, 2, "Press SPACE to continue.");
        return listener.readNext(d);
    };
    EXPECT_EQ(page("First page."),
              (Lines{"SELLING WITH OBJECTIVES", "A demonstration course", "First page.", "Press SPACE to continue."}));
    EXPECT_EQ(picture(), (Lines{"The chain", "Press SPACE to continue."}));
    EXPECT_EQ(page("Second page."), (Lines{"Second page.", "Press SPACE to continue."}));
    // The result is not needed, but the call is: it removes the heading from the last screen
    // heard. Otherwise the heading would be unchanged text in the next comparison, whether
    // forgotten or not.
    picture();
    listener.forgetHeading();  // a new lesson
    EXPECT_EQ(page("Lesson 2."),
              (Lines{"SELLING WITH OBJECTIVES", "A demonstration course", "Lesson 2.", "Press SPACE to continue."}));
}

TEST(ScreenReading, TheListenerHearsACursorThatAloneMovedToTheNextLineOfAField) {
    Display d;
    reading::Listener listener;
    drawChart(d);
    drawChartField(d);
    d.print("Cut late deliveries!");
    // This first call makes the full line the state to compare with; its lines are dropped.
    listener.readNext(d);
    d.locate(7, 5);  // ENTER after a full line: no cell changes
    EXPECT_EQ(listener.readNext(d), (Lines{"typing: CUSTOMER OBJECTIVES, 20 characters"}));
    // The call before must have stored the new cursor place as well, or the same move would be
    // announced twice.
    EXPECT_EQ(listener.readNext(d), Lines{});
}

TEST(SpokenText, LinesBrokenAtWordsForABrailleDisplay) {
    const Lines lines{"Type a customer objective, then press ENTER to go on with the chart.", "Short line.",
                      "A \u25BA mark counts as one character: \u00E9\u00E9\u00E9\u00E9\u00E9 done",
                      std::string(45, 'x')};
    // The first line breaks after 37 characters, as " ENTER" would make 43. The line with the
    // marks holds 39 characters before "done" but 46 bytes in UTF-8, so counting bytes would break
    // it too early. A word longer than the width is cut: 45 gives 40 and 5.
    const Lines broken = reading::brokenForBraille(lines, 40);
    EXPECT_EQ(broken, (Lines{"Type a customer objective, then press", "ENTER to go on with the chart.", "Short line.",
                             "A \u25BA mark counts as one character: \u00E9\u00E9\u00E9\u00E9\u00E9", "done",
                             std::string(40, 'x'), std::string(5, 'x')}));
    // A width of 0 turns splitting off.
    EXPECT_EQ(reading::brokenForBraille(lines, 0), lines);
}

}  // namespace
}  // namespace sc
