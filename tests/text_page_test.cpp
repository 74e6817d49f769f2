// Text pages: headings, 80-column pairing, colour codes, fill-ins, the plain
// flag and the wrapped layout with its carry, merge and insert rules.
#include <gtest/gtest.h>

#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

// Runs one-page lessons through the course and checks the cells left on the display. Each test
// fills in a Page and passes it to showPage, which writes the text file and a script, runs it and
// leaves the machine in place, so cells and foregroundAt are meaningful only after that call. Text
// areas are written as two digits each for first row, first column, last row and last column.
class TextPage : public CourseFixture {
protected:
    // Shows one page of `lines` (records 3 onwards of the text file) with the
    // page values `page` (its record range is filled in); the run stops after it.
    void showPage(const std::vector<std::string>& lines, Page page,
                  const std::string& header1 = "FIRST HEADER LINE OF THE FILE",
                  const std::string& header2 = "SECOND HEADER LINE OF THE FILE") {
        std::vector<std::string> records = {header1, header2};
        records.insert(records.end(), lines.begin(), lines.end());
        writeText("LESN.DAT", records);
        char range[16];
        // The two headers are records 1 and 2, so the last line is record lines.size() + 2: five
        // lines give "00030007". The range must be set before the page goes into the script.
        std::snprintf(range, sizeof range, "%04zu%04zu", std::size_t{3}, lines.size() + 2);
        page.records = range;
        writeScript(lesson({openText("LESN"), defineLayout(0, std::string(38, '0')), textPage(page), stop()}));
        const RunResult r = run();
        // The run is expected to end in this error, which shows that it got past the page to
        // stop(). A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(r.error.find("record 9999"), std::string::npos) << r.error;
    }
    // Rows and columns count from 1 as on the screen, hence the step back by one for the string
    // index.
    std::string cells(int r, int from, int count) const { return row(r).substr(from - 1, count); }
    int foregroundAt(int r, int c) const { return machine->display.cellAt(r, c).attr & 15; }
};

// "05031012" spans rows 5 to 10 and columns 3 to 12, so the sixth line lands on row 10 and the
// seventh would need row 11.
TEST_F(TextPage, LinesAreShownAsTheyAreInTheTextArea) {
    Page p;
    p.textArea = "05031012";  // ten columns wide, six rows
    p.pause = "05";
    showPage({"line one is long", "line two", "", "4", "5", "6", "7 is cut away"}, p);
    EXPECT_EQ(cells(5, 1, 14), "  line one i  ") << "cut to the text area's width";
    EXPECT_EQ(cells(6, 3, 10), "line two  ");
    EXPECT_EQ(cells(10, 3, 1), "6");
    EXPECT_EQ(cells(11, 3, 1), " ") << "lines beyond the area's rows are not shown";
    EXPECT_EQ(state->keyMode, -5) << "no prompt: the next wait pauses for the page's pause count";
}

TEST_F(TextPage, HeadingIShowsTheHeaderLinesCutToTheRoomLeft) {
    Page p;
    p.heading = "I";
    p.headingPlace = "0230";
    p.textArea = "05012540";
    showPage({"body"}, p);
    // Column 30 on a 40-column screen leaves 11 characters.
    EXPECT_EQ(cells(2, 30, 11), "FIRST HEADE");
    EXPECT_EQ(cells(3, 30, 11), "SECOND HEAD");
    EXPECT_EQ(cells(5, 1, 4), "body");
}

// The body starts with the third line at the area's own first row, row 4; the two heading lines
// use up none of the area's rows.
TEST_F(TextPage, AnyOtherHeadingKindTakesTheFirstTwoLinesOfThePage) {
    Page p;
    p.heading = "T";
    p.headingPlace = "0105";
    p.textArea = "04012540";
    showPage({"Title of the page", "Subtitle", "first body line"}, p);
    EXPECT_EQ(cells(1, 5, 17), "Title of the page");
    EXPECT_EQ(cells(2, 5, 8), "Subtitle");
    EXPECT_EQ(cells(4, 1, 15), "first body line");
}

// The second record of a pair starts at column 41, so five records fill three rows and the last
// has no partner.
TEST_F(TextPage, EightyColumnPagesJoinRecordsInPairs) {
    Page p;
    p.kind = "C";
    p.textArea = "01018080";
    showPage({"one", "two", "three", "four", "five"}, p);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
    EXPECT_EQ(cells(1, 1, 3), "one");
    EXPECT_EQ(cells(1, 41, 3), "two");
    EXPECT_EQ(cells(2, 1, 5), "three");
    EXPECT_EQ(cells(2, 41, 4), "four");
    EXPECT_EQ(cells(3, 1, 4), "five");
    EXPECT_EQ(cells(3, 5, 76), std::string(76, ' ')) << "record 5 and 40 blanks";
    EXPECT_EQ(cells(4, 1, 80), std::string(80, ' '));
}

// A colour code takes up a cell of its own, shown as a blank: "a", a blank and the code put "word"
// at columns 4 to 7 and the first tilde at column 8. Text without a code has entry 3's colour, 7.
TEST_F(TextPage, ColourCodesColourOneWordAndTheTildeIsAQuote) {
    Page p;
    p.colours = "040207";  // entry 1 red, entry 2 green, entry 3 light grey
    p.textArea = "01012540";
    showPage({"a \xE6word~s~ end \"q\" \xE5x"}, p);
    EXPECT_EQ(cells(1, 1, 20), "a  word\"s\" end \"q\"  ");
    EXPECT_EQ(foregroundAt(1, 1), 7);
    EXPECT_EQ(foregroundAt(1, 4), 2) << "code 230 selects colour table entry 2";
    EXPECT_EQ(foregroundAt(1, 8), 2) << "the tilde does not end the colour";
    EXPECT_EQ(foregroundAt(1, 10), 2);
    EXPECT_EQ(foregroundAt(1, 12), 7) << "the blank does";
    EXPECT_EQ(foregroundAt(1, 21), 4) << "code 229 selects entry 1";
}

TEST_F(TextPage, ThePlainFlagPrintsColourCodesAndTildesAsTheyAre) {
    Page p;
    p.plain = "X";
    p.textArea = "01012540";
    showPage({"a \xE6word~s"}, p);
    EXPECT_EQ(cells(1, 1, 9), "a \xE6word~s");
    EXPECT_EQ(foregroundAt(1, 4), 1) << "no colour change: entry 3 of 070301";
}

// An ampersand with no digit after it stays. In "&&1" the first one stays and "&1" is replaced,
// giving "&service"; the check ends after its first four letters.
TEST_F(TextPage, FillInsReplaceAnAmpersandAndADigit) {
    writeFile(courseDir / "course.toml", "[learner]\nofferingKind = \"service\"\n");
    Page p;
    p.format = "0140";
    p.textArea = "01012540";
    showPage({"Our &1 & &x &&1."}, p);
    EXPECT_EQ(cells(1, 1, 22), "Our service & &x &serv");
}

// The line has no blank to break at, so it is cut at the width of 38. The blank record keeps its
// own row below the inserted one, so three records take four rows.
TEST_F(TextPage, AFullLineWrapsOntoANewLineWhenTheNextLineIsBlank) {
    Page p;
    p.format = "0338";  // indent 3, width 38
    p.textArea = "01012540";
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab";  // 38, then two more
    showPage({full + "cd", "", "  next paragraph"}, p);
    EXPECT_EQ(cells(1, 1, 40), full + "  ");
    EXPECT_EQ(cells(2, 1, 6), "   cd ") << "two blanks, the blank of the break, the carried text";
    EXPECT_EQ(cells(3, 1, 10), std::string(10, ' '));
    EXPECT_EQ(cells(4, 1, 16), "  next paragraph");
}

// "one two three four" is 18 characters and "five" would make it 23, so "five six" is carried.
// With the indent, "five six seven" ends at column 16 and "eight" would reach 22, so it is carried
// in turn and gets a row of its own before the blank record.
TEST_F(TextPage, CarriedWordsMergeIntoAParagraphThatGoesOn) {
    Page p;
    p.format = "0320";  // indent 3, width 20
    p.textArea = "01012540";
    showPage({"one two three four five six", "  seven eight", "", "     indented more"}, p);
    EXPECT_EQ(cells(1, 1, 20), "one two three four  ");
    EXPECT_EQ(cells(2, 1, 20), "   five six seven   ") << "merged into the next line at the indent";
    EXPECT_EQ(cells(3, 1, 20), "   eight            ");
    EXPECT_EQ(cells(4, 1, 20), std::string(20, ' '));
    EXPECT_EQ(cells(5, 1, 18), "     indented more");
}

TEST_F(TextPage, AGraphicsPageReadsBackAsTextInTheSnapshot) {
    Page p;
    p.kind = "A";
    p.palette = "F";
    p.textArea = "03052540";
    showPage({"Graphics page text"}, p);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Graphics);
    EXPECT_EQ(cells(3, 5, 18), "Graphics page text");
    // Cells are 8 by 8 pixels, so column 5 of row 3 starts at x 32, y 16, and this tests pixel
    // (33, 19) inside the G. The text check alone would not show that anything was drawn.
    EXPECT_EQ(machine->display.graphics().pixel(8 * 4 + 1, 8 * 2 + 3) != 0, true) << "the G is drawn in pixels";
}

}  // namespace
}  // namespace sc
