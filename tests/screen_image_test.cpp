/*
 * Draws text and graphics screens as RGB pictures, writes pictures as PNG files, and compares both
 * with what they should hold. The screen tests fill a Display or a GraphicsScreen, render it and
 * look at single pixels or whole character cells. The PNG tests share a fixture that gives each of
 * them a folder of its own; most write a picture there and read it back. The header bytes tell how
 * the file stores its colours, and libpng or the course's own decoder tells which pixels it holds.
 * The last test covers the writer's errors.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/png_file.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/graphics_screen.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

// Rows run from the top, three bytes a pixel with no padding: in a picture 640 wide, pixel (1, 1)
// starts at byte (640 + 1) * 3 = 1923. The result reads 0xRRGGBB. Nothing checks the bounds, so x
// and y have to lie inside the picture.
std::uint32_t pixelAt(const RgbImage& image, int x, int y) {
    const auto* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// Checks that the cell at 1-based (row, column) shows the font's glyph of `ch` in the two colours.
void expectCell(const RgbImage& image, const Font& font, int row, int column, std::uint8_t ch, std::uint32_t fg,
                std::uint32_t bg) {
    const int h = font.height();
    for (int r = 0; r < h; ++r) {
        for (int i = 0; i < 8; ++i) {
            // The highest bit of a glyph row is its leftmost pixel, hence 0x80 shifted right by i.
            // With 16 rows to a glyph, cell (25, 80) starts at x = 8 * 79 = 632 and y = 16 * 24 =
            // 384.
            const std::uint32_t expected = (font.glyphRow(ch, r) & (0x80 >> i)) ? fg : bg;
            // An ASSERT, so a wrong cell is reported once and not up to 128 times.
            ASSERT_EQ(pixelAt(image, 8 * (column - 1) + i, h * (row - 1) + r), expected)
                << "cell " << row << "," << column << " pixel " << i << "," << r;
        }
    }
}

TEST(ScreenImage, TextCellsShowTheFontsGlyphsInTheCgaColours) {
    Display display;
    // The low four bits are the text colour, the next three the background and the top bit is
    // blink. So 0x1E is colour 14 on 1, 0x9E the same with blink, and 0xF4 is 4 on 7, not 4 on 15.
    display.putCell(1, 1, Cell{'A', 0x1E});      // yellow on blue
    display.putCell(25, 80, Cell{0xC9, 0x9E});   // blinking: drawn steady
    display.putCell(3, 10, Cell{0xDB, 0xF4});    // background bright bit is blink: red on light grey
    const Font& font = Font::font8x16();
    const RgbImage image = renderText(display, font);
    ASSERT_EQ(image.width, 640);
    // 25 rows of 16 pixels; the width of 640 is 80 columns of 8.
    ASSERT_EQ(image.height, 400);
    ASSERT_EQ(image.rgb.size(), 640u * 400 * 3);
    expectCell(image, font, 1, 1, 'A', 0xFFFF55, 0x0000AA);
    expectCell(image, font, 25, 80, 0xC9, 0xFFFF55, 0x0000AA);
    expectCell(image, font, 3, 10, 0xDB, 0xAA0000, 0xAAAAAA);
    expectCell(image, font, 2, 1, ' ', 0xAAAAAA, 0x000000);  // a blank cell in the default colours
}

TEST(ScreenImage, FortyColumnsAndTheEightRowFont) {
    Display display;
    // 40 columns of 8 pixels make 320, so the wider characters of this mode are not drawn at
    // double width.
    display.setTextMode(40);
    display.putCell(25, 40, Cell{'Z', 0x2F});
    const Font& font = Font::font8x8();
    const RgbImage image = renderText(display, font);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    expectCell(image, font, 25, 40, 'Z', 0xFFFFFF, 0x00AA00);
}

TEST(ScreenImage, TextShowsTheVisiblePage) {
    Display display;
    // The full block sets every pixel of its cell, so the single pixel at (0, 0) is enough to tell
    // which page is drawn.
    display.putCell(1, 1, Cell{0xDB, 0x0F});  // on page 0
    display.setVisiblePage(1);
    const RgbImage image = renderText(display, Font::font8x8());
    EXPECT_EQ(pixelAt(image, 0, 0), 0x000000u);
    // Back on page 0 the block is still there: changing the visible page does not erase the other
    // one.
    display.setVisiblePage(0);
    EXPECT_EQ(pixelAt(renderText(display, Font::font8x8()), 0, 0), 0xFFFFFFu);
}

TEST(ScreenImage, GraphicsPixelsShowThePaletteAndBackground) {
    GraphicsScreen screen;
    screen.setPalette(GraphicsPalette::Palette0);
    // Pixel value 0 shows this colour, blue, as the untouched corner (319, 199) does below. Values
    // 1, 2 and 3 take green, red and brown from the palette.
    screen.setBackground(1);
    screen.setPixel(0, 0, 1);
    screen.setPixel(319, 0, 2);
    screen.setPixel(0, 199, 3);
    const RgbImage image = renderGraphics(screen);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(pixelAt(image, 0, 0), 0x00AA00u);
    EXPECT_EQ(pixelAt(image, 319, 0), 0xAA0000u);
    EXPECT_EQ(pixelAt(image, 0, 199), 0xAA5500u);
    EXPECT_EQ(pixelAt(image, 319, 199), 0x0000AAu);
}

// Gives each test a folder named after it, so tests that run side by side do not share files.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("png_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before its TearDown may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The PNG file's bit depth and colour type, as its header (IHDR, the first chunk) gives them.
std::pair<int, int> depthAndColourType(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // 26 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk name, 4 each
    // for width and height, then the depth at 24 and the colour type at 25.
    std::array<char, 26> start{};
    in.read(start.data(), start.size());
    // A missing or short file sets the stream's fail state. The pair of -1 matches no expected
    // value, so the comparison in the test fails.
    if (!in || std::string_view(start.data() + 12, 4) != "IHDR") return {-1, -1};
    return {static_cast<unsigned char>(start[24]), static_cast<unsigned char>(start[25])};
}

// The file's pixels decoded as RGB; empty when libpng cannot read it.
RgbImage decoded(const fs::path& path) {
    // libpng's simplified reading has a fixed order: the version is set before the read begins and
    // the format before it finishes. PNG_IMAGE_SIZE depends on that format, so the buffer is made
    // after it.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGB;
    RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height),
                   std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return {};
    return image;
}

void expectSamePicture(const RgbImage& shown, const RgbImage& picture) {
    EXPECT_EQ(shown.width, picture.width);
    EXPECT_EQ(shown.height, picture.height);
    // Compared inside EXPECT_TRUE, so a failure does not print both pixel lists.
    EXPECT_TRUE(shown.rgb == picture.rgb) << "the decoded pixels differ from the picture";
}

TEST_F(PngTest, ASixteenColourScreenIsAFourBitPalettePngOfItsPixels) {
    Display display;
    for (int colour = 0; colour < 16; ++colour) {
        // Colour c goes to row c + 1 and column 2c + 1, so colour 15 is at row 16, column 31. All
        // sixteen are then in the picture, which is the most that four bits can number.
        display.putCell(colour + 1, 2 * colour + 1, Cell{0xDB, static_cast<std::uint8_t>(colour)});  // a full block
    }
    display.putCell(20, 40, Cell{'S', 0x4E});  // yellow on red: no colour more
    const RgbImage picture = renderScreen(display);
    const fs::path path = dir_ / "screen.png";
    writePng(path, picture);
    EXPECT_EQ(depthAndColourType(path), std::make_pair(4, PNG_COLOR_TYPE_PALETTE));
    expectSamePicture(decoded(path), picture);
}

// A graphics snapshot's palette is the screen's four colours by pixel value, whatever
// order the pixels come in, so the image converter reads it back as the course drew it.
TEST_F(PngTest, AGraphicsScreensPaletteIndexesAreItsPixelValues) {
    GraphicsScreen screen;
    screen.fillBox(0, 0, 9, 9, 3);  // the first pixels are colour 3, then 2, then the background
    screen.fillBox(10, 0, 19, 9, 2);
    screen.setPixel(300, 150, 1);
    const fs::path path = dir_ / "graphics.png";
    writePng(path, renderGraphics(screen));
    std::ifstream in(path, std::ios::binary);
    // The extra brackets around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This decoder keeps the palette and the index of each pixel, which reading as RGB would lose.
    const sc::IndexedPng png = sc::decodePng(bytes, path.string());
    ASSERT_EQ(png.palette.size(), 4u);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(png.palette[v], screen.rgb(v)) << "pixel value " << v;
    // One point for each pixel value: 3, 2, the background 0, and 1.
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 5}, {100, 100}, {300, 150}}) {
        EXPECT_EQ(png.pixels[static_cast<std::size_t>(y) * png.width + x], screen.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(PngTest, APaletteHasTheFewestBitsItsColoursNeedAndMoreThan256AreRgb) {
    struct Case {
        int colours, depth, colourType;
    };
    // The counts stand on both sides of the limits 2, 4, 16 and 256, where the depth or the colour
    // type changes.
    const Case cases[] = {
        {1, 1, PNG_COLOR_TYPE_PALETTE},  {2, 1, PNG_COLOR_TYPE_PALETTE},   {3, 2, PNG_COLOR_TYPE_PALETTE},
        {4, 2, PNG_COLOR_TYPE_PALETTE},  {5, 4, PNG_COLOR_TYPE_PALETTE},   {16, 4, PNG_COLOR_TYPE_PALETTE},
        {17, 8, PNG_COLOR_TYPE_PALETTE}, {256, 8, PNG_COLOR_TYPE_PALETTE}, {257, 8, PNG_COLOR_TYPE_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours");
        // Odd widths, so packed rows end part way through a byte.
        RgbImage picture{37, 9, {}};
        for (int i = 0; i < picture.width * picture.height; ++i) {
            // None of the counts is a multiple of 7, so the first c.colours pixels take every
            // colour once. The picture has 37 * 9 = 333 pixels, enough even for 257.
            const int colour = (i * 7) % c.colours;
            // The second byte keeps colour 256, (0, 1, 255), apart from colour 0, (0, 0, 255).
            picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                                   static_cast<std::uint8_t>(255 - colour % 256)});
        }
        const fs::path path = dir_ / (std::to_string(c.colours) + ".png");
        writePng(path, picture);
        EXPECT_EQ(depthAndColourType(path), std::make_pair(c.depth, c.colourType));
        expectSamePicture(decoded(path), picture);
    }
}

TEST_F(PngTest, WrittenFileReadsBackWithTheSameSizeAndPixels) {
    RgbImage image{7, 3, std::vector<std::uint8_t>(7 * 3 * 3)};
    // 37 is odd, so the 63 bytes all differ modulo 256, and a swapped row, pixel or channel would
    // show.
    for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<std::uint8_t>(i * 37);
    const fs::path path = dir_ / "screen.png";
    writePng(path, image);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads the file here and not through `decoded`, so a failure can show libpng's own message.
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << png.message;
    EXPECT_EQ(png.width, 7u);
    EXPECT_EQ(png.height, 3u);
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) << png.message;
    EXPECT_EQ(pixels, image.rgb);
}

TEST_F(PngTest, FailuresToOpenOrWriteAreErrors) {
    const RgbImage image = renderGraphics(GraphicsScreen{});
    EXPECT_THROW(writePng(dir_ / "no" / "such" / "folder.png", image), std::runtime_error);
    // A picture of 2 by 2 needs 12 bytes and this one has 5, so the size does not fit.
    EXPECT_THROW(writePng(dir_ / "odd.png", RgbImage{2, 2, std::vector<std::uint8_t>(5)}), std::runtime_error);
    if (fs::exists("/dev/full")) {
        // Every write to this device fails, as on a full disk.
        EXPECT_THROW(writePng("/dev/full", image), std::runtime_error);
        // A failed write must leave the device in place: clearing up after an error must not
        // delete whatever path was given.
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
}

}  // namespace
}  // namespace sc
