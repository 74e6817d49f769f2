// Screen images and PNG pictures, both ways: the pixel block's packing, sheets
// of same-sized blocks (a font), what the pixels cannot hold carried in the PNG's
// text, and the faults of PNGs that are no course image.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>

#include "authoring/authoring_error.hpp"
#include "authoring/image_converter.hpp"
#include "authoring/png_file.hpp"
#include "course_fixture.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A pixel block as the graphics put takes it: width in bits, height, rows packed
// two bits a pixel with the leftmost pixel in the high bits.
Bytes pixelBlock(int width, int height, const std::function<int(int, int)>& pixel) {
    // The first word counts bits, not pixels: a block 5 pixels wide stores 10.
    const int bits = 2 * width;
    Bytes out = {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8),
                 static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
    for (int y = 0; y < height; ++y) {
        // Rows start on a byte boundary, so 10 bits take 2 bytes, and the zero fill leaves the 6
        // spare bits clear.
        Bytes row(static_cast<std::size_t>((bits + 7) / 8), 0);
        // Four pixels share a byte: x = 0 is shifted by 6, x = 3 by 0, and x = 4 starts the next
        // byte. The callback must return 0 to 3, since a larger value would spill into its
        // neighbour.
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x / 4)] |= static_cast<std::uint8_t>(pixel(x, y) << (6 - 2 * (x % 4)));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes screenImage(const Bytes& payload) { return makeMemoryImage(payload); }

// A width of 5 is not a multiple of 4, so the rows end in a partly used byte and the converter has
// to skip the padding.
TEST(ImageConverter, APixelBlockBecomesAFourColourPngAndComesBack) {
    const Bytes scr = screenImage(pixelBlock(5, 3, [](int x, int y) { return (x + y) % 4; }));
    const Bytes png = pngFromScreenImage(scr, "LOGO.SCR");
    const IndexedPng picture = decodePng(png, "LOGO.png");
    ASSERT_EQ(picture.width, 5);
    ASSERT_EQ(picture.height, 3);
    const GraphicsScreen screen;
    ASSERT_EQ(picture.palette.size(), 4u);
    // The palette must be the colours the graphics screen itself shows for the values 0 to 3, so
    // the picture looks as it does in the course.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(picture.palette[static_cast<std::size_t>(v)], screen.rgb(v));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y * 5 + x)], (x + y) % 4) << x << "," << y;
    }
    EXPECT_TRUE(picture.texts.empty()) << "a plain picture needs no salescourse text";
    EXPECT_EQ(screenImageFromPng(png, "LOGO.png"), scr);
}

// The length 06 in the header is 4 bytes of size plus one byte for each of the 2 rows. The header
// carries the default address B800:0000 because the PNG has no text asking for another.
TEST(ImageConverter, APngDrawnByHandPacksItsIndexesIntoABlock) {
    IndexedPng picture;
    picture.width = 4;
    picture.height = 2;
    picture.palette = {0x000000, 0x112233, 0x445566, 0xFFFFFF};  // any four colours: the index is the pixel value
    picture.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    const Bytes expected = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x06, 0x00,  // the memory-image header, 6 bytes
                            0x08, 0x00, 0x02, 0x00,                    // 8 bits wide, 2 rows
                            0x1B, 0xE4};                               // 00 01 10 11, 11 10 01 00
    EXPECT_EQ(screenImageFromPng(encodePng(picture), "BULL.png"), expected);
}

// Three blocks of 4 x 8 pixels lie side by side, giving a sheet of 12 x 8.
TEST(ImageConverter, ASheetOfBlocksAndWhatThePixelsCannotHoldComeBack) {
    Bytes payload;
    for (int glyph = 0; glyph < 3; ++glyph) {
        // Multiplying by the glyph number makes the three blocks differ, so a swapped or repeated
        // block would show.
        const Bytes b = pixelBlock(4, 8, [&](int x, int y) { return (x * glyph + y) % 4; });
        payload.insert(payload.end(), b.begin(), b.end());
    }
    // These two bytes are inside the payload and counted in its length, but too short to be
    // another block, so they come back as extra.
    payload.insert(payload.end(), {0xAA, 0x55});  // the font array's last word
    Bytes scr = screenImage(payload);
    // The header stores the segment and then the offset, low byte first: 34 12 is 1234 and 10 00
    // is 0010.
    scr[1] = 0x34, scr[2] = 0x12, scr[3] = 0x10, scr[4] = 0x00;  // saved from 1234:0010
    scr.push_back(0x1A);                                         // an end-of-file byte after the image
    const Bytes png = pngFromScreenImage(scr, "CFNT.SCR");
    const IndexedPng picture = decodePng(png, "CFNT.png");
    EXPECT_EQ(picture.width, 12);
    EXPECT_EQ(picture.height, 8);
    // The third block starts at column 8 of the sheet, so its pixel (3, 1) is at index 1 * 12 + 8
    // + 3 = 23 and has the value 7 % 4 = 3.
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(1 * 12 + 8 + 3)], (3 * 2 + 1) % 4) << "glyph 3, pixel (3, 1)";
    // The exact text matters, because pixels alone give neither the number of blocks nor the
    // address, extra bytes and tail that the way back needs.
    EXPECT_EQ(picture.texts.at("salescourse"), "blocks=3\ncolumns=3\nsegment=1234\noffset=0010\nextra=AA55\ntail=1A\n");
    EXPECT_EQ(screenImageFromPng(png, "CFNT.png"), scr);
}

TEST(ImageConverter, FaultsSayWhatIsWrong) {
    // The conversion is passed as a callable so that it runs inside the try block; a call written
    // as a plain argument would throw before the helper was entered.
    auto fails = [](const std::function<void()>& convert, const std::string& needle) {
        try {
            convert();
            ADD_FAILURE() << "no error, expected " << needle;
        } catch (const AuthoringError& e) {
            EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
        }
    };
    // A larger palette is not the fault in itself: the message is about the pixel that uses index
    // 5, beyond the four values two bits can hold.
    IndexedPng eight;
    eight.width = 2;
    eight.height = 1;
    eight.palette = {0, 1, 2, 3, 4, 5, 6, 7};
    eight.pixels = {3, 5};
    fails([&] { screenImageFromPng(encodePng(eight), "X.png"); }, "colour index 5 at pixel (1, 0)");

    const TemporaryFolder dirFolder("salescourse-image", "for the test");
    const std::filesystem::path& dir = dirFolder.path();
    RgbImage rgb;  // more colours than a palette holds, so it is written as RGB
    rgb.width = 17;
    rgb.height = 16;
    // The low and high byte of i make the 17 * 16 = 272 pixels all different, 16 more than the 256
    // entries a PNG palette can have.
    for (int i = 0; i < rgb.width * rgb.height; ++i) {
        rgb.rgb.insert(rgb.rgb.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0x80});
    }
    writePng(dir / "rgb.png", rgb);
    const std::string bytes = test::readFile(dir / "rgb.png");
    fails([&] { screenImageFromPng(Bytes(bytes.begin(), bytes.end()), "rgb.png"); }, "is not an indexed PNG");
    fails([&] { screenImageFromPng(Bytes{1, 2, 3}, "junk.png"); }, "is not a PNG file");

    // Three pixels of value 1 pack to 0x54 and leave the two lowest bits unused. Setting one gives
    // 0x55, which a picture 3 pixels wide has no place for, so the conversion must refuse rather
    // than lose it.
    Bytes padded = pixelBlock(3, 1, [](int, int) { return 1; });
    padded.back() |= 0x01;  // a bit of the fourth pixel, past the block's width
    fails([&] { pngFromScreenImage(screenImage(padded), "P.SCR"); }, "bits set past the last pixel");
    // Seven bytes are enough for a header, so it is the first byte, 00 instead of FD, that gives
    // the file away.
    fails([&] { pngFromScreenImage(Bytes{0x00, 1, 2, 3, 4, 5, 6}, "N.SCR"); }, "is not a memory image");
    // 0x10 bits are 2 bytes a row; 4 rows and the 4 bytes of size make 12, but the payload has 5.
    fails([&] { pngFromScreenImage(screenImage(Bytes{0x10, 0x00, 0x04, 0x00, 0xFF}), "T.SCR"); }, "needs 12 bytes");

    IndexedPng sheet;
    sheet.width = 5;
    sheet.height = 1;
    sheet.palette = {0, 1, 2, 3};
    sheet.pixels.assign(5, 0);
    // Two blocks of equal width cannot be cut from a sheet 5 pixels wide and 1 high.
    sheet.texts["salescourse"] = "blocks=2\n";
    fails([&] { screenImageFromPng(encodePng(sheet), "S.png"); }, "does not divide into a sheet");
}

TEST(ImageConverter, TheImageCommandConvertsByTheFilesExtensions) {
    const TemporaryFolder dirFolder("salescourse-image-cli", "for the test");
    const std::filesystem::path& dir = dirFolder.path();
    const Bytes scr = screenImage(pixelBlock(6, 2, [](int x, int) { return x % 4; }));
    test::writeFile(dir / "LOGO.SCR", std::string(scr.begin(), scr.end()));
    // Error text is thrown away, since this test looks at exit codes and at the files produced.
    auto run = [&](const std::string& args) {
        const int status = std::system((std::string(SALESCOURSE_BINARY) + " image " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string d = "'" + dir.string() + "/";
    ASSERT_EQ(run(d + "LOGO.SCR' " + d + "logo.png'"), 0);
    // The lower-case .scr target shows that the case of the extension does not matter when the
    // direction is chosen.
    ASSERT_EQ(run(d + "logo.png' " + d + "back.scr'"), 0);
    EXPECT_EQ(test::readFile(dir / "back.scr"), std::string(scr.begin(), scr.end()));
    // The input is good here and the target's extension is not; in the next line the extensions
    // are good and the input does not exist.
    EXPECT_EQ(run(d + "logo.png' " + d + "logo.txt'"), 1);
    EXPECT_EQ(run(d + "missing.png' " + d + "x.scr'"), 1);
}

}  // namespace
}  // namespace sc
