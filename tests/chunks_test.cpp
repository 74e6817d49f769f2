// chunks: the fixed layout of seven lines, a skipped row, five bulleted lines
// and the rest; the colours; the hand-back.
#include <gtest/gtest.h>

#include <cstdio>

#include "display/display_programs.hpp"
#include "display_images.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

// Each test runs the chunks program on a small course and then reads back the screen, the cursor
// or the state it left. SetUp writes the bullet picture and sets the colours and end-prompt
// numbers. text() or openText() then supplies the lesson text and its record range, and promptCode
// must have its value before runProgram starts. The results are read as characters by row and
// column, both counted from 1, or as pixels counted from 0.
class Chunks : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        writeImage(courseDir / "CHNK.SCR", pixelBlock({".22.", "2112", "2112", ".22."}));
        state.palette2 = 3;  // the frame
        state.palette6 = 6;  // an even palette number: palette 0
        state.palette8 = 1;  // the background
        state.endPromptNarrow = 32;
        state.endPromptBase = 64;
        state.endPromptKey = 3;
    }

    // Records 3 onwards: "Line NN" with a long tail, bullet lines from record 3 + 7 to 3 + 11 "- Bullet NN".
    void text(int count, int last) {
        std::vector<std::string> lines = {"HEADER ONE", "HEADER TWO"};
        for (int i = 0; i < count; ++i) {
            char line[48];
            if (i >= 7 && i <= 11) {
                // The text before the tail is 12 characters, and with 22 dots and six letters the
                // line fills a 40-character record. The last letter on the screen therefore shows
                // where the program cuts the line.
                std::snprintf(line, sizeof line, "- Bullet %02d ......................abcdef", i);
            } else {
                std::snprintf(line, sizeof line, "Line %02d .........................uvwxyz", i);
            }
            lines.push_back(line);
        }
        openText(lines);
        state.textFirstRecord = 3;
        // Two headers come first, so line i is record 3 + i, and `last` is the index of the last
        // line in the range, not a count.
        state.textLastRecord = static_cast<Number>(3 + last);
    }

    using ProgramFixture::text;
    int pixel(int x, int y) const { return machine->display.graphics().pixel(x, y); }
    // Text rows are eight pixels high, so row 12 starts at y = 88. At x = 36 the picture must show
    // its top edge (2) and, one pixel lower, its inside (1).
    bool bulletOn(int row) const { return pixel(36, 8 * row - 8) == 2 && pixel(36, 8 * row - 7) == 1; }
};

TEST_F(Chunks, SevenLinesASkippedRowFiveBulletedLinesThenTheRest) {
    machine->display.setGraphicsMode();
    // This leaves a box from before the run, so the check at (305, 192) proves that the program
    // clears the screen.
    machine->display.graphics().fillBox(300, 190, 310, 195, 2);
    text(16, 15);
    const auto r = runProgram(&runChunks, "");
    ASSERT_TRUE(r.handedBack) << r.error;
    const GraphicsScreen& g = machine->display.graphics();
    EXPECT_EQ(g.background(), 1);
    EXPECT_EQ(g.palette(), GraphicsPalette::Palette0);
    EXPECT_EQ(pixel(305, 192), 0) << "cleared";
    EXPECT_EQ(pixel(100, 10), 3) << "the frame";
    EXPECT_EQ(pixel(12, 150), 3);
    EXPECT_EQ(pixel(11, 150), 0);

    for (int i = 0; i <= 6; ++i) EXPECT_EQ(text(4 + i, 4, 9), " Line 0" + std::to_string(i) + " ") << i;
    // Column 2 still holds the frame character, so the skipped row is blank only inside the frame.
    EXPECT_EQ(text(11), std::string(40, ' ').replace(1, 1, "\xB1")) << "row 11 is skipped";
    for (int i = 7; i <= 11; ++i) {
        const int row = 5 + i;
        char shown[16];
        std::snprintf(shown, sizeof shown, " Bullet %02d", i);
        EXPECT_EQ(text(row, 6, 10), shown) << "row " << row;
        EXPECT_TRUE(bulletOn(row)) << "row " << row;
    }
    for (int i = 12; i <= 15; ++i) EXPECT_EQ(text(5 + i, 4, 9), " Line " + std::to_string(i) + " ") << i;
    // These are the rows next to the bulleted block: the first and last plain lines, the skipped
    // row and the line after the bullets.
    for (int row : {4, 10, 11, 17}) EXPECT_FALSE(bulletOn(row)) << "row " << row;
    EXPECT_EQ(text(21, 5, 34), std::string(34, ' '));

    // 34 characters a line: from the first at column 5, from the third at column 7.
    EXPECT_EQ(text(4, 34, 6), "....u ");
    // The leading "- " is not shown. Characters 3 to 36 fill columns 7 to 40, so the tail ends at
    // "b".
    EXPECT_EQ(text(12, 35, 6), "....ab");
}

TEST_F(Chunks, TheBulletedLinesAndTheLineAfterThemAreReadWhateverTheLastRecordSays) {
    struct Case {
        int last;         // textLastRecord - textFirstRecord
        int lastRowShown;
    };
    // With last = 7 the range ends at the first bulleted line, yet rows 12 to 17 are all filled.
    // With last = 4 the text stops on row 8, before the block.
    for (const Case c : {Case{8, 17}, Case{7, 17}, Case{4, 8}}) {
        text(16, c.last);
        // A hand-back leaves the end-prompt sum in promptCode, so it goes back to 0 before each
        // run, which gets no keys.
        state.promptCode = 0;
        ASSERT_TRUE(runProgram(&runChunks, "").handedBack) << c.last;
        EXPECT_NE(text(c.lastRowShown, 5, 4), "    ") << c.last;
        EXPECT_EQ(text(c.lastRowShown + 1, 5, 4), "    ") << c.last;
        EXPECT_EQ(bulletOn(12), c.last >= 7) << c.last;
    }
    // A text of eight records in a file that ends there: the bulleted lines run past its end.
    text(8, 7);
    state.promptCode = 0;
    const auto r = runProgram(&runChunks, "");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("LESN.DAT"), std::string::npos) << r.error;
    // Two headers and eight lines make ten records. The first bulleted line is record 10, so the
    // second one asks for record 11.
    EXPECT_NE(r.error.find("record 11"), std::string::npos) << r.error;
}

TEST_F(Chunks, HandsBackWithTheCursorHiddenAtTheStartOfRowTwo) {
    state.promptCode = 1;
    text(3, 2);
    const auto r = runProgram(&runChunks, " ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.promptPos, "2539");
    EXPECT_EQ(state.promptCode, 32 + 64 + 3);
    const Display& d = machine->display;
    EXPECT_FALSE(d.cursorVisible());
    EXPECT_EQ(d.cursorRow(), 2);
    EXPECT_EQ(d.cursorColumn(), 1);
}

TEST_F(Chunks, AQuitDrawsNothing) {
    state.promptCode = 3;
    text(3, 2);
    const auto r = runProgram(&runChunks, "Q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    // The screen is still in text mode, so the quit was taken before the program switched to
    // graphics.
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
}

TEST_F(Chunks, AMissingBulletFileEndsTheCourse) {
    std::filesystem::remove(courseDir / "CHNK.SCR");
    // Three lines never reach the bulleted block, so the picture file is required even when no
    // bullet is due.
    text(3, 2);
    const auto r = runProgram(&runChunks, "");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("CHNK.SCR"), std::string::npos) << r.error;
}

TEST_F(Chunks, AChunksPage) {
    state.palette6 = 1;
    openText({"HEADER ONE", "HEADER TWO", "Every call has a purpose.", "Before you pick up the phone,",
              "ask yourself what the customer", "should do when you hang up.", "", "Write it down in one line,",
              "then plan the call around it:", "- Open with the customer's need", "- Ask two questions",
              "- Listen more than you talk", "- Offer one benefit", "- Agree the next step",
              "A call without a purpose is", "a visit, not a sale."});
    // The blank line at record 7 counts as one of the seven plain lines, which puts the first "- "
    // line at record 10, where the bullets begin.
    state.textFirstRecord = 3;
    state.textLastRecord = 16;
    ASSERT_TRUE(runProgram(&runChunks, "").handedBack);
    expectGoldenScreen(machine->display, "chunks-page.png");
}

}  // namespace
}  // namespace sc
