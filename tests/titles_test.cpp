// titles: the title page's look by its parameters, the one-time title, the
// fill-ins, the bullet lines with their cut column, and the hand-back.
#include <gtest/gtest.h>

#include "display/display_programs.hpp"
#include "display_images.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

// Each test puts lesson lines and parameters into the shared state, runs the titles program, then
// reads pixels and character cells back from the display. The state lives through the whole test,
// so a second run sees what the first one left in it. The name text has two uses: given lines it
// writes the lesson file, and given a row, a column and a length it reads the screen.
class Titles : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The bullet image must lie in the course folder before a run; the fault test takes it
        // away and later puts in one that is too big.
        writeImage(courseDir / "CHNK.SCR", bulletBlock());
        // framed() looks for this same colour 2, so the two must change together.
        state.palette2 = 2;  // the frame's colour
        // Tests pass 01 or another number as the background parameter, so a 5 on the screen can
        // only have come from here.
        state.palette7 = 5;  // the background with a display flag
        // These three numbers add up to the prompt code a run leaves behind: 32 + 64 + 3 = 99.
        state.endPromptNarrow = 32;
        state.endPromptBase = 64;
        state.endPromptKey = 3;
        // The index is the digit after the "&" in a line: "&1" becomes product and "&3" becomes
        // Dana Reyes.
        state.fillIns[1] = "product";
        state.fillIns[3] = "Dana Reyes";
    }

    // A bullet of five by four pixels in colour 2.
    static std::vector<std::uint8_t> bulletBlock() { return solidBlock(5, 4, '2'); }

    // A logo of rings in colours 3, 2 and 1.
    static std::vector<std::uint8_t> logoBlock() {
        std::vector<std::string> rows;
        for (int y = 0; y < 40; ++y) {
            std::string row;
            for (int x = 0; x < 48; ++x) {
                // The distance to the nearest edge, divided by 4, gives rings four pixels thick.
                // At x 5, y 10 the distance is 5, so the ring is 1.
                const int ring = std::min({x, y, 47 - x, 39 - y}) / 4;
                // Rings 0, 1 and 2 take colours 3, 2 and 1, ring 3 takes 0 and ring 4 takes 2. The
                // distance is at most 19, so there is no ring 5.
                row += static_cast<char>('0' + (ring < 3 ? 3 - ring : (ring % 2 ? 0 : 2)));
            }
            rows.push_back(row);
        }
        return pixelBlock(rows);
    }

    // The text from record 3 on; records 1 and 2 are the file's header lines.
    void text(const std::vector<std::string>& lines) {
        std::vector<std::string> all = {"HEADER ONE", "HEADER TWO"};
        all.insert(all.end(), lines.begin(), lines.end());
        openText(all);
        state.textFirstRecord = 3;
        // The two header records count too: three lines are records 3 to 5.
        state.textLastRecord = static_cast<Number>(2 + lines.size());
    }

    // Every call sets all five parameters, so it also puts back a title word that an earlier run
    // changed. A test that wants to see that change runs again without calling this.
    void params(const std::string& screen, const std::string& title, const std::string& row,
                const std::string& background = "01", const std::string& palette = "1") {
        state.params[1] = screen;
        state.params[2] = title;
        state.params[3] = row;
        state.params[4] = background;
        state.params[5] = palette;
    }

    // The tests that answer a prompt call runProgram themselves, with a blank or a q.
    HandBack run() { return runProgram(&runTitles, ""); }

    using ProgramFixture::text;
    int pixel(int x, int y) const { return machine->display.graphics().pixel(x, y); }
    // The frame's four lines where no logo covers them, hollow between.
    bool framed() const {
        // The logo ends at x 51 and y 40, so samples at 100 and beyond hold with and without it.
        // The lines lie at 10 and 12, with 11 and 13 empty, along the top and down the left side.
        return pixel(100, 10) == 2 && pixel(319, 10) == 2 && pixel(100, 12) == 2 && pixel(319, 12) == 2 &&
               pixel(10, 100) == 2 && pixel(10, 199) == 2 && pixel(12, 100) == 2 && pixel(12, 199) == 2 &&
               pixel(100, 11) == 0 && pixel(11, 100) == 0 && pixel(100, 13) == 0 && pixel(13, 100) == 0;
    }
};

TEST_F(Titles, AnotherScreenWordClearsTheScreenAndDrawsTheFrameWithoutTheLogo) {
    // The buffer holds a logo although the page asks for none, so an empty corner shows that the
    // screen word decides.
    setPictureBuffer(state, logoBlock());
    machine->display.setGraphicsMode();
    machine->display.graphics().fillBox(100, 100, 120, 120, 3);
    text({"Hello"});
    params("PLAIN", "", "10", "01", "1");
    const auto r = run();
    ASSERT_TRUE(r.handedBack) << r.error;
    const GraphicsScreen& g = machine->display.graphics();
    EXPECT_EQ(machine->display.mode(), ScreenMode::Graphics);
    EXPECT_EQ(pixel(110, 110), 0) << "cleared";
    EXPECT_TRUE(framed());
    // With the logo drawn from (4, 1), this would be its pixel (16, 19), which lies in ring 4 and
    // has colour 2.
    EXPECT_EQ(pixel(20, 20), 0) << "no logo";
    EXPECT_EQ(g.background(), 1);
    EXPECT_EQ(g.palette(), GraphicsPalette::Palette1);
    EXPECT_EQ(text(10, 8, 5), "Hello");
}

TEST_F(Titles, YeslogoPutsThePictureBufferInTheTopLeftCorner) {
    setPictureBuffer(state, logoBlock());
    text({"Hello"});
    params("YESLOGO", "", "10");
    ASSERT_TRUE(run().handedBack);
    // The logo is 48 by 40 pixels from (4, 1), so its last pixel is at 4 + 47 = 51 and 1 + 39 =
    // 40.
    EXPECT_EQ(pixel(4, 1), 3) << "the logo's corner";
    EXPECT_EQ(pixel(3, 1), 0);
    EXPECT_EQ(pixel(4, 0), 0);
    EXPECT_EQ(pixel(51, 40), 3) << "its other corner";
    EXPECT_EQ(pixel(52, 40), 0);
    EXPECT_EQ(pixel(319, 10), 2) << "the frame goes on beside it";
}

TEST_F(Titles, SameDrawsOverThePresentPageAndStillSetsTheColours) {
    Display& d = machine->display;
    d.setGraphicsMode();
    d.graphics().fillBox(200, 150, 210, 160, 1);
    // The text colour starts as 1, so that finding colour 3 below proves the program sets it.
    d.setGraphicsTextColour(1);
    text({"Over it"});
    params("SAME", "", "12", "04", "0");
    ASSERT_TRUE(run().handedBack);
    EXPECT_EQ(pixel(205, 155), 1) << "nothing cleared";
    EXPECT_EQ(pixel(10, 10), 0) << "no frame";
    EXPECT_EQ(d.graphics().background(), 4);
    EXPECT_EQ(d.graphics().palette(), GraphicsPalette::Palette0) << "an even palette number";
    EXPECT_EQ(text(12, 8, 7), "Over it");
    bool colour3 = false;
    // This is the character cell of row 12, column 8: x from 7 * 8 = 56 and y from 11 * 8 = 88,
    // eight pixels each way.
    for (int x = 56; x < 64; ++x) {
        for (int y = 88; y < 96; ++y) colour3 = colour3 || pixel(x, y) == 3;
    }
    EXPECT_TRUE(colour3) << "text in the normal colour 3";
}

TEST_F(Titles, NodrawAfterALogoPageKeepsTheFrameAndTheLogoAndErasesTheRest) {
    setPictureBuffer(state, logoBlock());
    text({"First page text", "More first page"});
    params("YESLOGO", "", "10");
    ASSERT_TRUE(run().handedBack);
    machine->display.graphics().fillBox(20, 60, 25, 65, 1);  // something left of the text, below the logo
    ASSERT_EQ(text(11, 8, 15), "More first page");

    text({"Second"});
    params("NODRAW", "", "20", "06", "0");
    // The first run left its own prompt code in the state. Zero lets the second run start with no
    // prompt to answer.
    state.promptCode = 0;
    ASSERT_TRUE(run().handedBack);
    EXPECT_TRUE(framed());
    EXPECT_EQ(pixel(4, 1), 3) << "the logo stays";
    EXPECT_EQ(pixel(51, 40), 3);
    // Both old lines are 15 characters long, so 15 blanks cover each of them whole.
    EXPECT_EQ(text(10, 8, 15), std::string(15, ' ')) << "the old text is erased";
    EXPECT_EQ(text(11, 8, 15), std::string(15, ' '));
    EXPECT_EQ(pixel(22, 62), 0) << "the area below the logo corner is erased";
    EXPECT_EQ(text(20, 8, 6), "Second");
    EXPECT_EQ(machine->display.graphics().background(), 6);
    EXPECT_EQ(machine->display.graphics().palette(), GraphicsPalette::Palette0);
}

TEST_F(Titles, WithADisplayFlagTheBackgroundIsTheCoursesColour) {
    // Each flag is set alone, so either one must be enough to replace the background parameter 01
    // with palette7.
    for (const auto& [flagA, flagB] : {std::pair{kTrue, kFalse}, std::pair{kFalse, kTrue}}) {
        state.displayFlagA = flagA;
        state.displayFlagB = flagB;
        text({"x"});
        // Palette 3 is odd and gives Palette1, just as 1 does.
        params("PLAIN", "", "10", "01", "3");
        state.promptCode = 0;
        ASSERT_TRUE(run().handedBack);
        EXPECT_EQ(machine->display.graphics().background(), 5);
        EXPECT_EQ(machine->display.graphics().palette(), GraphicsPalette::Palette1);
    }
}

TEST_F(Titles, TheTitleIsShownOnceThenTheWordIsNotitle) {
    // With YESTITLE the first two records are the title, on rows 4 and 5, and only the third
    // belongs to the body that starts at row 10.
    text({"&3 is here", " Second &1 and &2 title line that runs long", "Body line"});
    params("PLAIN", "YESTITLE", "10");
    ASSERT_TRUE(run().handedBack);
    EXPECT_EQ(state.params[2], "NOTITLE");
    EXPECT_EQ(text(4, 8, 18), "Dana Reyes is here") << "the marker at the start of a title line";
    // The fill-in, then the first 31 characters, then the one leading blank dropped.
    EXPECT_EQ(text(5, 8, 31), std::string("Second product and &2 title li") + " ") << "only the first marker";
    EXPECT_EQ(text(10, 8, 9), "Body line") << "the body starts after the title's records";
    EXPECT_EQ(text(11, 8, 9), std::string(9, ' '));

    // Started again by a command that gives no new title word.
    state.promptCode = 0;
    // params() is not called again, so the word is still NOTITLE and all three records go to rows
    // 10 to 12.
    ASSERT_TRUE(run().handedBack);
    EXPECT_EQ(text(4, 8, 10), std::string(10, ' ')) << "no title the second time";
    EXPECT_EQ(text(10, 8, 10), "Dana Reyes") << "the title's records are body lines now";
    EXPECT_EQ(text(12, 8, 9), "Body line");
}

TEST_F(Titles, BodyLinesFillInTheFirstMarkerAndAreCutAfterTheirBullet) {
    text({
        "Plain &3 first, &1 stays",                  // row 5
        "a&xb",                                      // row 6: no digit after "&": plain text
        "0123456789012345678901234567890123456789",  // row 7: 33 characters
        " * Bullet item words",                      // row 8: a bullet; cut column 3
        "   continued words",                        // row 9: cut at column 3 too
        "&3 and more",                               // row 10: cut after the fill-in
        "Tail *end",                                 // row 11: a later star moves the cut column
    });
    params("PLAIN", "", "5");
    ASSERT_TRUE(run().handedBack);
    // The filled-in part up to the comma and its blank is 24 characters, so the rest of the line
    // begins at column 8 + 24 = 32.
    EXPECT_EQ(text(5, 8, 24), "Plain Dana Reyes first, ");
    EXPECT_EQ(text(5, 32, 9), "&1 stays ") << "only the first marker";
    EXPECT_EQ(text(6, 8, 5), "a&xb ") << "an \"&\" without a digit stays";
    // Text starts at column 8, and 33 characters reach column 40, the last one; the other seven
    // digits are dropped.
    EXPECT_EQ(text(7, 8, 33), "012345678901234567890123456789012");
    // The star is character 2, so the line is drawn from character 3 on. One leading blank is
    // dropped, which puts the B at column 8.
    EXPECT_EQ(text(8, 7, 18), " Bullet item words");
    EXPECT_EQ(text(9, 7, 16), " continued words") << "the follower's words line up";
    // The marker is filled in first: Dana Reyes loses its first two characters to the cut set on
    // row 8.
    EXPECT_EQ(text(10, 8, 18), "na Reyes and more ") << "the cut column applies to the filled-in line";
    // Here the star is character 6, so the text begins with character 7.
    EXPECT_EQ(text(11, 8, 4), "end ");

    // Bullets at x 35 on the rows of lines with a star, and nowhere else.
    for (int row = 5; row <= 11; ++row) {
        // The top pixel line of a text row: row 8 starts at y 56, row 11 at y 80.
        const int y = 8 * row - 8;
        const bool bullet = row == 8 || row == 11;
        // The bullet covers x 35 to 39 and y to y + 3. Two opposite corners are checked, then the
        // pixels just outside it.
        EXPECT_EQ(pixel(35, y), bullet ? 2 : 0) << "row " << row;
        EXPECT_EQ(pixel(39, y + 3), bullet ? 2 : 0) << "row " << row;
        EXPECT_EQ(pixel(40, y), 0) << "row " << row;
        EXPECT_EQ(pixel(34, y), 0) << "row " << row;
        EXPECT_EQ(pixel(35, y + 4), 0) << "row " << row;
    }
}

TEST_F(Titles, HandsBackWithTheNarrowPromptAtTheBottomRight) {
    state.promptCode = 1;
    state.promptText = "Press";
    text({"x"});
    params("PLAIN", "", "10");
    const auto r = runProgram(&runTitles, " ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.promptPos, "2539");
    // The code 1 that asked for the blank is replaced by the sum of the three values from SetUp.
    EXPECT_EQ(state.promptCode, 32 + 64 + 3);
    EXPECT_EQ(state.quitRequested, kFalse);
}

TEST_F(Titles, AQuitDrawsNothingAndKeepsTheTitleWord) {
    state.promptCode = 3;
    text({"x"});
    params("PLAIN", "YESTITLE", "10");
    const auto r = runProgram(&runTitles, "q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2501");
    EXPECT_EQ(state.params[2], "YESTITLE");
    // The display is still in text mode, so the q was taken before the page began.
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
}

TEST_F(Titles, FaultsEndTheCourseWithAClearMessage) {
    // The body starts at row 25, so "b", which is record 4, would fall on row 26, below the
    // screen.
    text({"a", "b"});
    params("PLAIN", "", "25");
    auto r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("LESN.DAT, record 4"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("row 26"), std::string::npos) << r.error;

    params("SAME", "", "10");
    // SAME draws on the page that is already there, so a text screen gives it nothing to draw on.
    machine->display.setTextMode(80);
    r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("text screen"), std::string::npos) << r.error;

    std::filesystem::remove(courseDir / "CHNK.SCR");
    params("PLAIN", "", "10");
    r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("CHNK.SCR"), std::string::npos) << r.error;

    // At two bits a pixel, 20 rows of 8 pixels take 40 bytes, and 4 more make 44; 21 words hold
    // only 42.
    writeImage(courseDir / "CHNK.SCR", solidBlock(8, 20, '1'));  // 44 bytes: too big for 21 words
    r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("CHNK.SCR"), std::string::npos) << r.error;
}

TEST_F(Titles, APageWithLogoTitleAndBullets) {
    setPictureBuffer(state, logoBlock());
    state.fillIns[4] = "FleetTrack";
    // Two title records, then five body lines on rows 9 to 13 with bullets on 10 and 12. Comparing
    // the whole image catches what single pixels miss.
    text({"Selling &4", " to the fleet manager", "What you will learn:", " * How to open a call",
          "   with a question", " * How to close it", "   Then we practise."});
    params("YESLOGO", "YESTITLE", "9", "01", "1");
    ASSERT_TRUE(run().handedBack);
    expectGoldenScreen(machine->display, "titles-logo.png");
}

}  // namespace
}  // namespace sc
