#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/course_error.hpp"
#include "platform/font.hpp"
#include "platform/graphics_screen.hpp"

namespace sc {
namespace {

// A pixel block as the course's GET stores it: width in bits, height in rows, then
// the rows packed four pixels a byte, leftmost in the high bits. Unused low bits of
// a row's last byte are set, so a put that reads them shows it.
std::vector<std::uint8_t> block(const std::vector<std::vector<int>>& rows) {
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    const int bits = width * 2;
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8),
                                     static_cast<std::uint8_t>(rows.size() & 0xFF),
                                     static_cast<std::uint8_t>(rows.size() >> 8)};
    for (const auto& row : rows) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>((bits + 7) / 8), 0xFF);
        for (int i = 0; i < width; ++i) {
            auto& b = bytes[static_cast<std::size_t>(i / 4)];
            const int shift = 6 - 2 * (i % 4);
            b = static_cast<std::uint8_t>((b & ~(3 << shift)) | (row[static_cast<std::size_t>(i)] << shift));
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

int countPixels(const GraphicsScreen& s, int value) {
    int n = 0;
    for (int y = 0; y < GraphicsScreen::kHeight; ++y) {
        for (int x = 0; x < GraphicsScreen::kWidth; ++x) n += s.pixel(x, y) == value;
    }
    return n;
}

TEST(GraphicsScreen, PalettesGiveTheColoursOfEachPixelValue) {
    GraphicsScreen s;
    EXPECT_EQ(s.palette(), GraphicsPalette::Palette1);  // as the BIOS leaves it
    s.setBackground(1);
    struct Case {
        GraphicsPalette palette;
        std::uint32_t colours[4];
    };
    const Case cases[] = {
        {GraphicsPalette::Palette0, {0x0000AA, 0x00AA00, 0xAA0000, 0xAA5500}},
        {GraphicsPalette::Palette1, {0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
    };
    for (const auto& c : cases) {
        s.setPalette(c.palette);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(s.rgb(v), c.colours[v]) << "value " << v;
    }
    s.setBackground(14);
    EXPECT_EQ(s.rgb(0), 0xFFFF55u);

    // Colour burst off: three distinct grey shades, none of them the background.
    s.setPalette(GraphicsPalette::BurstOff);
    s.setBackground(0);
    for (int v = 1; v < 4; ++v) {
        const std::uint32_t c = s.rgb(v);
        EXPECT_EQ(c >> 16, (c >> 8) & 0xFF) << "value " << v;
        EXPECT_EQ(c >> 16, c & 0xFF) << "value " << v;
        EXPECT_NE(c, s.rgb(0));
    }
    EXPECT_NE(s.rgb(1), s.rgb(2));
    EXPECT_NE(s.rgb(2), s.rgb(3));
    EXPECT_NE(s.rgb(1), s.rgb(3));
}

TEST(GraphicsScreen, PixelsOffTheScreenAreClippedAndReadAsZero) {
    GraphicsScreen s;
    s.setPixel(319, 199, 3);
    s.setPixel(320, 0, 3);
    s.setPixel(-1, 5, 3);
    s.setPixel(0, 200, 3);
    EXPECT_EQ(s.pixel(319, 199), 3);
    EXPECT_EQ(s.pixel(320, 0), 0);
    EXPECT_EQ(s.pixel(-1, 5), 0);
    EXPECT_EQ(countPixels(s, 3), 1);
    s.clear();
    EXPECT_EQ(countPixels(s, 0), GraphicsScreen::kWidth * GraphicsScreen::kHeight);
}

TEST(GraphicsScreen, LinesIncludeBothEndsAndStepOnePixelAlongTheLongerAxis) {
    GraphicsScreen s;
    s.line(10, 20, 13, 17, 2);  // a diagonal up and to the right
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.pixel(10 + i, 20 - i), 2) << i;
    EXPECT_EQ(countPixels(s, 2), 4);

    s.clear();
    s.line(40, 5, 30, 8, 1);  // shallow, drawn right to left
    EXPECT_EQ(s.pixel(40, 5), 1);
    EXPECT_EQ(s.pixel(30, 8), 1);
    EXPECT_EQ(countPixels(s, 1), 11);
    for (int x = 30; x <= 40; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 12; ++y) inColumn += s.pixel(x, y) == 1;
        EXPECT_EQ(inColumn, 1) << "column " << x;
    }

    s.clear();
    s.line(50, 50, 50, 50, 3);  // a single point
    EXPECT_EQ(countPixels(s, 3), 1);
}

TEST(GraphicsScreen, LinesAreClippedAndCoordinatesBeyondTheCourseRangeAreErrors) {
    GraphicsScreen s;
    s.line(-100, 7, 1000, 7, 1);
    EXPECT_EQ(countPixels(s, 1), GraphicsScreen::kWidth);
    EXPECT_EQ(s.pixel(0, 7), 1);
    EXPECT_EQ(s.pixel(319, 7), 1);
    EXPECT_THROW(s.line(0, 0, 40000, 0, 1), CourseError);
    EXPECT_THROW(s.fillBox(0, -40000, 5, 5, 1), CourseError);
}

TEST(GraphicsScreen, BoxDrawsTheOutlineAndFillBoxTheWholeRectangle) {
    GraphicsScreen s;
    s.box(20, 15, 10, 5, 3);  // corners in reverse order
    for (auto [x, y] : {std::pair{10, 5}, {20, 5}, {10, 15}, {20, 15}, {15, 5}, {10, 10}}) {
        EXPECT_EQ(s.pixel(x, y), 3) << x << "," << y;
    }
    EXPECT_EQ(s.pixel(15, 10), 0);
    EXPECT_EQ(countPixels(s, 3), 2 * 11 + 2 * 9);

    s.clear();
    s.fillBox(20, 5, 10, 15, 2);
    EXPECT_EQ(countPixels(s, 2), 11 * 11);
    EXPECT_EQ(s.pixel(15, 10), 2);
    EXPECT_EQ(s.pixel(9, 10), 0);
    EXPECT_EQ(s.pixel(21, 10), 0);
    EXPECT_EQ(s.pixel(15, 16), 0);

    s.clear();
    s.fillBox(310, 190, 400, 300, 1);  // clipped at the screen's edge
    EXPECT_EQ(countPixels(s, 1), 10 * 10);
}

TEST(GraphicsScreen, PaintFillsInsideTheBorderRingThroughOtherColours) {
    GraphicsScreen s;
    s.box(10, 10, 30, 30, 3);
    s.line(12, 20, 28, 20, 1);  // another colour inside: painted over
    s.setPixel(15, 15, 2);
    s.paint(20, 25, 2, 3);
    for (int y = 11; y <= 29; ++y) {
        for (int x = 11; x <= 29; ++x) ASSERT_EQ(s.pixel(x, y), 2) << x << "," << y;
    }
    EXPECT_EQ(countPixels(s, 3), 4 * 20);  // the ring itself stays
    EXPECT_EQ(countPixels(s, 2), 19 * 19);
    EXPECT_EQ(s.pixel(9, 20), 0);
    EXPECT_EQ(s.pixel(31, 20), 0);
}

TEST(GraphicsScreen, PaintDoesNotLeakThroughADiagonalRingButDoesThroughAGap) {
    GraphicsScreen s;
    // A diamond of diagonal lines: its pixels touch only corner to corner, which a
    // fill that moves up, down, left and right cannot pass.
    s.line(100, 50, 130, 80, 1);
    s.line(130, 80, 100, 110, 1);
    s.line(100, 110, 70, 80, 1);
    s.line(70, 80, 100, 50, 1);
    s.paint(100, 80, 2, 1);
    EXPECT_EQ(s.pixel(100, 80), 2);
    EXPECT_EQ(s.pixel(100, 51), 2);
    EXPECT_EQ(s.pixel(0, 0), 0);
    EXPECT_EQ(s.pixel(100, 49), 0);
    EXPECT_EQ(s.pixel(71, 80), 2);
    EXPECT_EQ(s.pixel(69, 80), 0);
    const int inside = countPixels(s, 2);

    s.setPixel(115, 65, 0);  // a gap in the ring
    s.paint(100, 80, 3, 1);
    EXPECT_EQ(s.pixel(0, 0), 3);
    EXPECT_EQ(s.pixel(319, 199), 3);
    EXPECT_EQ(countPixels(s, 3), GraphicsScreen::kWidth * GraphicsScreen::kHeight - countPixels(s, 1));
    EXPECT_GT(countPixels(s, 3), inside);
}

TEST(GraphicsScreen, PaintCoversTheWholeScreenAndIgnoresStartsOnTheBorder) {
    GraphicsScreen s;
    // A comb of long vertical teeth makes a winding region, a deep recursion for a naive fill.
    for (int x = 2; x < GraphicsScreen::kWidth; x += 2) {
        s.line(x, x % 4 == 0 ? 0 : 1, x, x % 4 == 0 ? 198 : 199, 1);
    }
    s.paint(0, 0, 2, 1);
    EXPECT_EQ(countPixels(s, 0), 0);
    EXPECT_EQ(s.pixel(319, 199), 2);

    const auto before = s.changeCount();
    s.paint(2, 50, 3, 1);      // on the border colour
    s.paint(-5, 50, 3, 1);     // off the screen
    EXPECT_EQ(countPixels(s, 3), 0);
    EXPECT_EQ(s.changeCount(), before);
}

TEST(GraphicsScreen, PutCombinesEachBlockPixelWithTheScreenByItsCode) {
    struct Case {
        int screen, pixel, code, result;
    };
    const Case cases[] = {
        {1, 2, 0, 2}, {3, 0, 0, 0},                 // replace
        {1, 2, -1, 3}, {2, 0, -1, 2}, {0, 1, -1, 1},  // or: letters over a picture
        {3, 1, 1, 2}, {1, 2, 1, 3}, {2, 2, 1, 0},   // xor
        {3, 1, 2, 1}, {1, 2, 2, 0}, {2, 3, 2, 2},   // and
    };
    for (const auto& c : cases) {
        GraphicsScreen s;
        s.fillBox(0, 0, 10, 10, c.screen);
        s.put(5, 5, block({{c.pixel}}), c.code);
        EXPECT_EQ(s.pixel(5, 5), c.result) << "screen " << c.screen << ", block " << c.pixel << ", code " << c.code;
        EXPECT_EQ(s.pixel(6, 5), c.screen);
        EXPECT_EQ(s.pixel(5, 6), c.screen);
    }
}

TEST(GraphicsScreen, PutOfAnOddWidthAtAnUnalignedPlace) {
    GraphicsScreen s;
    s.fillBox(0, 0, 20, 10, 1);
    s.put(7, 3, block({{0, 2, 3, 1, 2}, {3, 0, 1, 2, 3}}), 0);
    const int expected[2][5] = {{0, 2, 3, 1, 2}, {3, 0, 1, 2, 3}};
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.pixel(7 + i, 3 + r), expected[r][i]) << i << "," << r;
        EXPECT_EQ(s.pixel(6, 3 + r), 1);
        EXPECT_EQ(s.pixel(12, 3 + r), 1);  // the row's unused bits draw nothing
    }
    EXPECT_EQ(s.pixel(7, 5), 1);

    // The block fits exactly into the bottom right corner.
    s.put(315, 198, block({{3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}}), 0);
    EXPECT_EQ(s.pixel(319, 199), 3);
}

TEST(GraphicsScreen, PutOfABlockThatDoesNotFitOrIsShortIsACourseError) {
    GraphicsScreen s;
    const auto b = block({{1, 2, 3, 1, 2}, {1, 2, 3, 1, 2}});
    for (auto [x, y] : {std::pair{316, 0}, {0, 199}, {-1, 0}, {0, -1}, {320, 0}}) {
        try {
            s.put(x, y, b, 0);
            ADD_FAILURE() << "put at " << x << "," << y << " should fail";
        } catch (const CourseError& e) {
            EXPECT_NE(std::string(e.what()).find("5x2"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("(" + std::to_string(x) + ", " + std::to_string(y) + ")"),
                      std::string::npos)
                << e.what();
        }
    }
    std::vector<std::uint8_t> shortBlock(b.begin(), b.end() - 1);
    EXPECT_THROW(s.put(0, 0, shortBlock, 0), CourseError);
    EXPECT_THROW(s.put(0, 0, std::vector<std::uint8_t>{10, 0}, 0), CourseError);
    EXPECT_THROW(s.put(0, 0, b, 3), CourseError);
    EXPECT_EQ(countPixels(s, 0), GraphicsScreen::kWidth * GraphicsScreen::kHeight);  // nothing half put
}

TEST(GraphicsScreen, GlyphsDrawnIntoCellsReadBackAsTheirCharacters) {
    const Font& font = Font::font8x8();
    GraphicsScreen s;
    s.drawGlyph(2, 3, 'A', 3, font);
    for (int r = 0; r < 8; ++r) {
        for (int i = 0; i < 8; ++i) {
            const int expected = (font.glyphRow('A', r) & (0x80 >> i)) ? 3 : 0;
            ASSERT_EQ(s.pixel(16 + i, 8 + r), expected) << i << "," << r;
        }
    }
    int colour = 1;
    for (std::uint8_t ch : {std::uint8_t{'A'}, std::uint8_t{0x10}, std::uint8_t{0xFB}, std::uint8_t{0xDB},
                            std::uint8_t{0xC9}, std::uint8_t{'g'}}) {
        s.drawGlyph(25, 40, 0xDB, 2, font);  // the glyph replaces the whole cell
        s.drawGlyph(25, 40, ch, colour, font);
        EXPECT_EQ(s.cellCharacter(25, 40, font), ch) << int(ch);
        colour = colour % 3 + 1;
    }
    EXPECT_EQ(s.cellCharacter(1, 1, font), 0x20);
    s.drawGlyph(1, 1, 'X', 0, font);  // drawn in the background colour: blank
    EXPECT_EQ(s.cellCharacter(1, 1, font), 0x20);
    EXPECT_THROW(s.drawGlyph(26, 1, 'A', 1, font), CourseError);
    EXPECT_THROW(s.drawGlyph(1, 41, 'A', 1, font), CourseError);
    EXPECT_THROW((void)s.cellCharacter(0, 1, font), CourseError);
}

TEST(GraphicsScreen, CellsThatShowNoGlyphInOneColourReadAsAShade) {
    const Font& font = Font::font8x8();
    GraphicsScreen s;
    s.drawGlyph(5, 5, 'A', 1, font);
    s.setPixel(8 * 4 + 7, 8 * 4 + 7, 2);  // a pixel of a second colour in the cell
    EXPECT_EQ(s.cellCharacter(5, 5, font), 0xB1);
    s.setPixel(8 * 4 + 7, 8 * 4 + 7, 1);  // the same pixel in the letter's colour: no glyph
    EXPECT_EQ(s.cellCharacter(5, 5, font), 0xB1);
    // A picture's lines across the cells of row 13: one through the glyph's middle row
    // shows exactly the box-drawing line, one more along the cell's left edge no glyph.
    int middle = 0;
    while (middle < 7 && font.glyphRow(0xC4, middle) != 0xFF) ++middle;
    s.line(0, 96 + middle, 319, 96 + middle, 3);
    EXPECT_EQ(s.cellCharacter(13, 20, font), 0xC4);
    s.line(152, 90, 152, 110, 3);
    EXPECT_EQ(s.cellCharacter(13, 20, font), 0xB1);
}

TEST(GraphicsScreen, EveryDrawingMovesTheChangeCount) {
    GraphicsScreen s;
    auto last = s.changeCount();
    auto moved = [&] {
        const bool m = s.changeCount() != last;
        last = s.changeCount();
        return m;
    };
    s.setPixel(1, 1, 1);
    EXPECT_TRUE(moved());
    s.line(0, 0, 5, 5, 2);
    EXPECT_TRUE(moved());
    s.fillBox(0, 0, 5, 5, 2);
    EXPECT_TRUE(moved());
    s.put(0, 0, block({{1}}), 0);
    EXPECT_TRUE(moved());
    s.setPalette(GraphicsPalette::Palette0);
    EXPECT_TRUE(moved());
    s.setBackground(3);
    EXPECT_TRUE(moved());
    s.clear();
    EXPECT_TRUE(moved());
    (void)s.pixel(1, 1);
    EXPECT_FALSE(moved());
}

}  // namespace
}  // namespace sc
