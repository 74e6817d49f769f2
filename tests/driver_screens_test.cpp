// The driver's screens: set-screen, layouts with backdrops, shadow boxes and
// dividers, pictures from image files, and the draw command.
#include <gtest/gtest.h>

#include "platform/memory_image.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

// The fields of a layout definition, preset to a layout without boxes or dividers, so a test sets
// only what it is about. Boxes are top, left, bottom, right with two digits each. A horizontal
// divider is row, first and last column; a vertical one is first row, column and last row.
struct Layout {
    std::string backdrop = "0", boxes = "0", style = "S";
    std::string box1 = "00000000", box2 = "00000000", horizontal = "000000", vertical = "000000";
    std::string picture = "H", place = "000000";
    // The fields are joined without separators, so a value has to keep the length of its default
    // or everything after it shifts.
    std::string text() const {
        return backdrop + boxes + style + box1 + box2 + horizontal + vertical + picture + place;
    }
};

class DriverScreens : public CourseFixture {
protected:
    void SetUp() override {
        CourseFixture::SetUp();
        writeText("LESN.DAT", {"HEADER ONE", "HEADER TWO", "first line", "second line"});
    }
    // Runs the commands after an open-text; the run stops at a goto past the script.
    void show(std::vector<std::string> commands) {
        // The text file has to be open before a page can show its records, so this goes in front
        // of the test's commands.
        commands.insert(commands.begin(), openText("LESN"));
        commands.push_back(stop());
        writeScript(lesson(commands));
        const RunResult r = run();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_EQ(r.end, RunEnd::CourseError);
        ASSERT_NE(r.error.find("record 9999"), std::string::npos) << r.error;
    }
    // A page of no lines that recalls the layout in slot 1 on a screen of `kind`.
    std::string layoutPage(const std::string& kind, const std::string& palette = "G") {
        Page p;
        p.kind = kind;
        p.palette = palette;
        p.slot = "1";
        p.records = "00010000";    // no lines
        p.textArea = "25012501";   // and a text area that clears one cell only
        return textPage(p);
    }
    // Row first and counted from 1, while pixel() below takes x first and counts from 0.
    std::uint8_t at(int r, int c) const { return machine->display.charAt(r, c); }
    int pixel(int x, int y) const { return machine->display.graphics().pixel(x, y); }
};

TEST_F(DriverScreens, SetScreenChoosesTheTextScreenAndItsColours) {
    show({setScreen("B", "G", "070301", "01", "04")});
    const Display& d = machine->display;
    EXPECT_EQ(d.mode(), ScreenMode::Text40);
    EXPECT_EQ(d.border(), 4);
    EXPECT_EQ(d.cellAt(12, 20).attr, 0x17) << "background 1, foreground unchanged (7)";
    EXPECT_EQ(state->displayKind, "A") << "the prompt step after the wait sets the kind of a code 0";

    // A run of its own, now in graphics: the letter F selects Palette1, and the background number
    // 09 becomes the screen's background.
    show({setScreen("A", "F", "000000", "09", "00")});
    EXPECT_EQ(machine->display.mode(), ScreenMode::Graphics);
    EXPECT_EQ(machine->display.graphics().palette(), GraphicsPalette::Palette1);
    EXPECT_EQ(machine->display.graphics().background(), 9);
}

TEST_F(DriverScreens, SetScreenDOnlyClearsTheScreen) {
    Page p;
    p.kind = "D";
    p.records = "00030003";
    p.textArea = "05052040";
    // The page writes its line at row 5 so that there is something to clear. The D that follows
    // keeps the 80-column mode set by C, but its border 06 still takes effect.
    show({setScreen("C", "G", "070301", "00", "00"), textPage(p), setScreen("D", "F", "000000", "05", "06")});
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_EQ(machine->display.border(), 6);
}

TEST_F(DriverScreens, DisplayFlagsTurnBackgroundsAndBordersBlack) {
    // Written before show(), since the setting must be there when the run starts.
    writeFile(courseDir / "course.toml", "displayFlagB = true\n");
    show({setScreen("C", "G", "070301", "01", "04")});
    EXPECT_EQ(machine->display.border(), 0);
    // The background asked for is 1, so the attribute would be 0x17 without the flag. The
    // foreground 7 stays.
    EXPECT_EQ(machine->display.cellAt(1, 1).attr, 0x07);
}

TEST_F(DriverScreens, BackdropsFillRowsOneToTwentyThree) {
    // The numbers are code page 437 characters: 219 is the full block, 177 the medium shade.
    for (const auto& [pattern, character] : {std::pair{"0", 219}, std::pair{"2", 177}}) {
        Layout l;
        l.backdrop = pattern;
        l.boxes = "1";
        l.box1 = "05051010";
        // Slot 1 links the two commands: the first stores the layout, and the page then recalls
        // and draws it.
        show({defineLayout(1, l.text()), layoutPage("B")});
        EXPECT_EQ(at(1, 1), character) << pattern;
        EXPECT_EQ(at(23, 40), character) << pattern;
        EXPECT_EQ(at(24, 1), ' ') << pattern;
        EXPECT_EQ(at(7, 7), ' ') << "inside the box";
    }
}

TEST_F(DriverScreens, BoxesAreClampedToTheScreenAndCastAShadow) {
    Layout l;
    l.boxes = "1";
    l.box1 = "03052445";  // right 45 on a 40-column screen, bottom 24
    show({defineLayout(1, l.text()), layoutPage("B")});
    // The box is drawn to column 39 and row 22: its shadow is column 40 and row 23.
    EXPECT_EQ(at(10, 39), ' ');
    EXPECT_EQ(at(10, 40), 219);
    // The backdrop and the shadow both use character 219, so only the colour in the low four bits
    // tells them apart.
    EXPECT_EQ(machine->display.cellAt(10, 40).attr & 15, 0) << "the shadow is black";
    EXPECT_EQ(at(23, 6), 219);
    EXPECT_EQ(at(23, 39), 219);
    // The shadow is the box moved by one row and one column. It begins at row 4 and column 6,
    // which leaves column 5 and row 3 to the backdrop.
    EXPECT_EQ(at(23, 5), 219) << "the backdrop left of the shadow";
    EXPECT_EQ(at(3, 40), 219) << "backdrop above the shadow's first row";
    EXPECT_EQ(at(22, 20), ' ');
}

TEST_F(DriverScreens, DividerCrossingsGetTheirJunctions) {
    struct Case {
        const char* vertical;
        std::uint8_t crossing;
    };
    // Where the vertical line starts on the horizontal one, at row 5, the crossing is a T open
    // downwards (194). Started at row 1 it passes through, which needs the full cross (197).
    for (const Case c : {Case{"052010", 194}, Case{"012010", 197}}) {
        Layout l;
        l.style = "S";
        l.horizontal = "050140";
        l.vertical = c.vertical;
        show({defineLayout(1, l.text()), layoutPage("B")});
        EXPECT_EQ(at(5, 20), c.crossing) << c.vertical;
        EXPECT_EQ(at(5, 1), 196);
        EXPECT_EQ(at(5, 40), 196);
        EXPECT_EQ(at(7, 20), 179);
    }
    Layout l;
    l.style = "D";
    l.horizontal = "050140";
    l.vertical = "052010";
    show({defineLayout(1, l.text()), layoutPage("B")});
    // The double-line counterparts: 203 is the T and 186 the vertical.
    EXPECT_EQ(at(5, 20), 203);
    EXPECT_EQ(at(6, 20), 186);
}

TEST_F(DriverScreens, NoBoxesAndStyleHDrawOnlyTheClearedScreen) {
    Layout l;
    l.style = "H";
    // A divider is given on purpose: style H has to leave it out, and the default backdrop is not
    // painted either.
    l.horizontal = "050140";
    show({defineLayout(1, l.text()), layoutPage("B")});
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(40, ' ')) << r;
}

TEST_F(DriverScreens, APageOnTheCurrentScreenClearsOnlyItsClearWindow) {
    Layout l;
    l.backdrop = "1";
    l.boxes = "1";
    l.box1 = "10101520";
    Page clearing;
    clearing.kind = "D";
    clearing.records = "00010000";
    // Rows 2 to 4, columns 2 to 4: the cell at 3, 3 lies inside, and the one at 5, 3 is just
    // below.
    clearing.clearWindow = "02020404";
    clearing.textArea = "25012501";
    Page upsideDown = clearing;
    upsideDown.clearWindow = "06020404";  // bottom above top: nothing is cleared
    show({defineLayout(1, l.text()), layoutPage("B"), textPage(upsideDown)});
    // Row 5 lies between the swapped edges 6 and 4, so a window put in order before clearing would
    // have wiped this cell.
    EXPECT_EQ(at(5, 3), 176);
    show({defineLayout(1, l.text()), layoutPage("B"), textPage(clearing)});
    EXPECT_EQ(at(3, 3), ' ');
    EXPECT_EQ(at(5, 3), 176);
}

// A picture block of 2x2 pixels, all of value 1.
std::vector<std::uint8_t> smallPicture() { return {4, 0, 2, 0, 0x50, 0x50}; }

TEST_F(DriverScreens, PicturesArePutFromTheirBuffers) {
    // The size is passed because the image contains zero bytes, at which a plain C string would
    // end. The temporary behind the pointer lives until the whole statement is done.
    writeFile(courseDir / "LOGO.SCR", std::string(reinterpret_cast<const char*>(makeMemoryImage(smallPicture()).data()),
                                                  makeMemoryImage(smallPicture()).size()));
    auto load = [](const std::string& buffer) { return placed({{1, "09"}, {11, "LOGO"}, {15, buffer}}); };
    auto put = [](const std::string& x, const std::string& y, const std::string& buffer, const std::string& action) {
        return placed({{1, "10"}, {11, x}, {14, y}, {17, buffer}, {19, action}});
    };
    auto draw = [](const std::string& corners, const std::string& colour, const std::string& shape) {
        return placed({{1, "11"}, {11, corners}, {23, colour}, {25, shape}});
    };
    // The draw command first fills the screen with colour 2, so each put meets a 2 under the
    // picture's 1: replacing gives 1, OR gives 3, XOR gives 3 and AND gives 0.
    show({setScreen("A", "G", "000000", "00", "00"), load("00"), draw("000000319199", "02", "P"),
          put("010", "010", "04", "Z"),    // buffer 4 means buffer 0; letter Z the replacing put
          put("020", "010", "-1", "K"),    // buffer -1 is buffer 0 too; K ORs: 2 | 1
          load("02"), put("030", "010", "02", "M"),  // buffer 2, M XORs
          put("040", "010", "02", "N")});            // N ANDs: 2 & 1
    EXPECT_EQ(pixel(10, 10), 1);
    EXPECT_EQ(pixel(11, 11), 1);
    // The picture covers x 10 and 11 only, so the fill shows again at 12.
    EXPECT_EQ(pixel(12, 10), 2);
    EXPECT_EQ(pixel(20, 10), 3);
    EXPECT_EQ(pixel(30, 10), 3);
    EXPECT_EQ(pixel(40, 10), 0);
    EXPECT_EQ(state->pictureBuffer[0], 4) << "the picture buffer holds the block as 16-bit words";
    // The first two words are 4 and 2. The two row bytes, 0x50 each, form the third.
    EXPECT_EQ(state->pictureBuffer[2], 0x5050);
}

TEST_F(DriverScreens, AMissingOrOversizedImageIsACourseError) {
    // No such file is written. The command names only NONE, and the error shows the name with its
    // extension.
    writeScript(lesson({placed({{1, "09"}, {11, "NONE"}, {15, "00"}})}));
    RunResult r = run();
    EXPECT_NE(r.error.find("NONE.SCR"), std::string::npos) << r.error;
    const auto big = makeMemoryImage(std::vector<std::uint8_t>(1003, 0));
    writeFile(courseDir / "BIGG.SCR", std::string(big.begin(), big.end()));
    writeScript(lesson({placed({{1, "09"}, {11, "BIGG"}, {15, "00"}})}));
    r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("BIGG.SCR"), std::string::npos) << r.error;
}

TEST_F(DriverScreens, GraphicsLayoutsDrawShadowBoxesAndThePicture) {
    writeFile(courseDir / "LOGO.SCR", std::string(reinterpret_cast<const char*>(makeMemoryImage(smallPicture()).data()),
                                                  makeMemoryImage(smallPicture()).size()));
    Layout l;
    l.boxes = "1";
    l.box1 = "03031020";
    l.picture = "L";
    l.place = "300150";
    // The picture is loaded before the page, because drawing the layout puts what the buffer holds
    // at that moment.
    show({placed({{1, "09"}, {11, "LOGO"}, {15, "00"}}), defineLayout(1, l.text()), layoutPage("A", "F")});
    EXPECT_EQ(machine->display.mode(), ScreenMode::Graphics);
    EXPECT_EQ(pixel(0, 0), 1) << "the backdrop";
    // Row 25 starts at y = 24 * 8 = 192, the first line below the backdrop.
    EXPECT_EQ(pixel(0, 192), 0) << "rows 1 to 24 only";
    EXPECT_EQ(pixel(20, 20), 0) << "inside the box";
    // Column 20 ends at pixel 159 and row 10 at 79, so x = 161 and y = 85 lie just outside the
    // box. At y = 16, the box's top edge, the shadow has not yet begun.
    EXPECT_EQ(pixel(160 + 1, 20), 2) << "the shadow right of the box";
    EXPECT_EQ(pixel(160 + 1, 16), 1) << "the shadow's slanted start";
    EXPECT_EQ(pixel(30, 80 + 5), 2) << "the shadow below the box";
    EXPECT_EQ(pixel(300, 150), 1) << "the picture at its place";
}

}  // namespace
}  // namespace sc
