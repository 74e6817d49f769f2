// worksheet: the banner's large letters from the course's font laid over the
// picture, descender letters one pixel lower, the text lines, the hand-back.
#include <gtest/gtest.h>

#include <map>

#include "display/display_programs.hpp"
#include "display_images.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

using Glyph = std::vector<std::string>;  // 4 pixels by 8 rows

// A font file's payload: 601 words, a glyph of six words for each code 32 to
// 131; codes without a drawing get a blank 4x8 glyph.
std::vector<std::uint8_t> fontPayload(const std::map<unsigned char, Glyph>& drawn) {
    // The 100 codes from 32 to 131 are appended in order, so a glyph is found by its code alone:
    // code 33 begins at byte 12 and code 131 at byte 1188.
    std::vector<std::uint8_t> font;
    for (unsigned code = 32; code <= 131; ++code) {
        const auto it = drawn.find(static_cast<unsigned char>(code));
        const auto glyph = pixelBlock(it != drawn.end() ? it->second : Glyph(8, "...."));
        EXPECT_EQ(glyph.size(), 12u);
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    // The glyphs fill 100 x 12 = 1200 bytes; two zero bytes bring the payload to 1202, the 601
    // words of a whole font.
    font.resize(1202, 0);
    return font;
}

// Every character drawn the same: a dot at its top left and at its bottom right.
const Glyph kMarker = {"2...", "....", "....", "....", "....", "....", "....", "...2"};

class Worksheet : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        std::map<unsigned char, Glyph> font;
        // Code 32 is left out on purpose, so a space has no marker and letterAt() can tell a gap
        // from a letter.
        for (unsigned c = 33; c <= 131; ++c) font[static_cast<unsigned char>(c)] = kMarker;
        writeImage(courseDir / "CFNT.SCR", fontPayload(font));
        // Colour 1 under the whole banner, from (11, 21) to (130, 60).
        writeImage(courseDir / "CALC.SCR", solidBlock(120, 40, '1'));
        state.endPromptNarrow = 32;
        state.endPromptBase = 64;
        state.endPromptKey = 3;
        state.params[1] = "";
        text({"A line"});
    }

    // Two header records always come first, so the text starts at record 3 and n lines end at
    // record 2 + n: two lines give records 3 to 4. This overload would hide the fixture's text()
    // that reads the screen, hence the using declaration further down.
    void text(const std::vector<std::string>& lines) {
        std::vector<std::string> all = {"HEADER ONE", "HEADER TWO"};
        all.insert(all.end(), lines.begin(), lines.end());
        openText(all);
        state.textFirstRecord = 3;
        state.textLastRecord = static_cast<Number>(2 + lines.size());
    }

    // With prompt code 0 the run needs no key, so the key string is empty. Tests that are about
    // the prompt set their own code and call runProgram directly.
    HandBack run() {
        state.promptCode = 0;
        return runProgram(&runWorksheet, "");
    }

    using ProgramFixture::text;
    int pixel(int x, int y) const { return machine->display.graphics().pixel(x, y); }
    // A marker letter laid over the picture: its dots show colour 2 OR 1.
    bool letterAt(int x, int y) const {
        // Works only where the picture shows colour 1 around the letter. The two dots fix both
        // ends of the glyph, and the pixels beside and above the first dot must still be 1, which
        // shows that empty glyph pixels leave the picture alone.
        return pixel(x, y) == 3 && pixel(x + 3, y + 7) == 3 && pixel(x + 1, y) == 1 && pixel(x, y - 1) == 1;
    }
};

TEST_F(Worksheet, WorksheetAndTheNameInLargeLettersOverThePicture) {
    machine->display.setGraphicsMode();
    // A background other than black beforehand, so that the 0 expected below must come from the
    // program.
    machine->display.graphics().setBackground(5);
    state.params[1] = "12";
    ASSERT_TRUE(run().handedBack);
    const GraphicsScreen& g = machine->display.graphics();
    EXPECT_EQ(g.background(), 0) << "colour value 16 gives black";
    EXPECT_EQ(g.palette(), GraphicsPalette::Palette1);
    EXPECT_EQ(pixel(11, 21), 1) << "the picture's corner";
    EXPECT_EQ(pixel(10, 21), 0);
    EXPECT_EQ(pixel(11, 20), 0);
    // Letters stand five pixels apart, four of glyph and one of space: W at 35, the last T at 75,
    // the gap at 80 and the name from 85.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(letterAt(35 + 5 * i, 32)) << "letter " << i << " of WORKSHEET";
    EXPECT_FALSE(letterAt(80, 32)) << "the gap";
    EXPECT_EQ(pixel(80, 32), 1);
    EXPECT_TRUE(letterAt(85, 32));
    EXPECT_TRUE(letterAt(90, 32));
    EXPECT_EQ(pixel(95, 32), 1);
}

TEST_F(Worksheet, AnEmptyNameShowsWorksheetAlone) {
    ASSERT_TRUE(run().handedBack);
    EXPECT_TRUE(letterAt(75, 32)) << "the last T";
    // The last T ends at column 78, so from 80 to the picture's right edge at 130 every pixel must
    // be the plain picture.
    for (int x = 80; x < 131; ++x) {
        for (int y = 21; y < 61; ++y) ASSERT_EQ(pixel(x, y), 1) << x << ", " << y;
    }
}

TEST_F(Worksheet, DescenderLettersAreDrawnOnePixelLower) {
    // The first seven characters go lower and the other six stay on row 32. Checking the other row
    // as well makes sure the letter is not on both.
    for (const char c : std::string(",gjpqy;aGJY.:")) {
        state.params[1] = std::string(1, c);
        ASSERT_TRUE(run().handedBack);
        const bool descender = std::string(",gjpqy;").find(c) != std::string::npos;
        EXPECT_TRUE(letterAt(85, descender ? 33 : 32)) << c;
        EXPECT_FALSE(letterAt(85, descender ? 32 : 33)) << c;
    }
}

TEST_F(Worksheet, ACharacterOutsideTheFontIsDrawnAsABlank) {
    // 31 and 132 lie just outside the font's 32 to 131, and 255 is the highest byte. Each still
    // takes its five pixels, so A lands at 90 and B at 100. The literal is split because A and B
    // are hex digits and would be read into the escapes.
    state.params[1] = "\x1F" "A\x84" "B\xFF";
    const auto r = run();
    ASSERT_TRUE(r.handedBack) << r.error;
    EXPECT_EQ(pixel(85, 32), 1);
    EXPECT_TRUE(letterAt(90, 32));
    EXPECT_EQ(pixel(95, 32), 1);
    EXPECT_TRUE(letterAt(100, 32));
    EXPECT_EQ(pixel(105, 32), 1);
}

TEST_F(Worksheet, TextLinesShowCharactersTwoToTwentyAndBlanksAboveCode128) {
    // The X in front must not appear. The 19 characters after it fill columns 19 to 37, and the
    // tail from character 21 on is cut off.
    text({"Xabcdefghijklmnopqrs" "TAIL OF THE RECORD", std::string("X\x80\x81\xFFY")});
    ASSERT_TRUE(run().handedBack);
    EXPECT_EQ(text(8, 18, 21), " abcdefghijklmnopqrs ");
    EXPECT_EQ(text(9, 18, 6), " \x80  Y ") << "128 as it is, 129 and above as blanks";
    EXPECT_EQ(text(10, 19, 19), std::string(19, ' '));
}

TEST_F(Worksheet, HandsBackWithTheKeyPromptOnlyAndTheCursorWhereTheTextLeftIt) {
    text({"A line", "B line"});
    state.promptCode = 1;
    const auto r = runProgram(&runWorksheet, " ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.promptPos, "2539");
    EXPECT_EQ(state.promptCode, 3);
    // Two lines fill rows 8 and 9, and the cursor rests at column 38, just past the 19 columns of
    // the second, though "B line" is far shorter.
    EXPECT_EQ(machine->display.cursorRow(), 9);
    EXPECT_EQ(machine->display.cursorColumn(), 38);
}

TEST_F(Worksheet, TheImageFilesAreLoadedBeforeThePromptWait) {
    state.promptCode = 1;
    std::filesystem::remove(courseDir / "CALC.SCR");
    // No key is supplied, so a program that asked for the key first could not end with the missing
    // file's error.
    auto r = runProgram(&runWorksheet, "");
    EXPECT_EQ(r.end, RunEnd::CourseError) << "not waiting for the key";
    EXPECT_NE(r.error.find("CALC.SCR"), std::string::npos) << r.error;

    // The picture is put back so that only the font can fail the second run.
    writeImage(courseDir / "CALC.SCR", solidBlock(120, 40, '1'));
    writeImage(courseDir / "CFNT.SCR", std::vector<std::uint8_t>(1204, 0));  // one word more than the font's 601
    r = runProgram(&runWorksheet, "");
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("CFNT.SCR"), std::string::npos) << r.error;
}

TEST_F(Worksheet, AQuitDrawsNothing) {
    state.promptCode = 3;
    const auto r = runProgram(&runWorksheet, "q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    // Still in text mode, so the quit was acted on before the switch to graphics.
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
}

TEST_F(Worksheet, AWorksheetBanner) {
    const std::map<unsigned char, Glyph> font = {
        {'W', {"2..2", "2..2", "2..2", "2..2", "2..2", "2222", "2..2", "...."}},
        {'O', {".22.", "2..2", "2..2", "2..2", "2..2", "2..2", ".22.", "...."}},
        {'R', {"222.", "2..2", "2..2", "222.", "2.2.", "2..2", "2..2", "...."}},
        {'K', {"2..2", "2.2.", "22..", "22..", "2.2.", "2..2", "2..2", "...."}},
        {'S', {".222", "2...", "2...", ".22.", "...2", "...2", "222.", "...."}},
        {'H', {"2..2", "2..2", "2..2", "2222", "2..2", "2..2", "2..2", "...."}},
        {'E', {"2222", "2...", "2...", "222.", "2...", "2...", "2222", "...."}},
        {'T', {"2222", ".2..", ".2..", ".2..", ".2..", ".2..", ".2..", "...."}},
        {'2', {".22.", "2..2", "...2", "..2.", ".2..", "2...", "2222", "...."}},
        {'y', {"....", "....", "2..2", "2..2", "2..2", ".222", "...2", ".22."}},
    };
    writeImage(courseDir / "CFNT.SCR", fontPayload(font));
    // A band of colour 1 with an edge of colour 3 behind the letters.
    std::vector<std::string> band;
    for (int y = 0; y < 28; ++y) {
        std::string row;
        // Colour 3 already contains both bits, so a letter laid over the edge would not show; the
        // letters stay well inside the band.
        for (int x = 0; x < 100; ++x) row += (y == 0 || y == 27 || x == 0 || x == 99) ? '3' : '1';
        band.push_back(row);
    }
    writeImage(courseDir / "CALC.SCR", pixelBlock(band));
    state.params[1] = "2y";
    // Each line begins with a space because the first character of a record is not shown.
    text({" Worksheet 2 is on", " page 14 of your", " Program Guide."});
    ASSERT_TRUE(run().handedBack);
    expectGoldenScreen(machine->display, "worksheet-banner.png");
}

}  // namespace
}  // namespace sc
