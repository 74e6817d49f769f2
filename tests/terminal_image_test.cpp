// The graphics screen made for the terminal: block symbols in each cell's two
// commonest colours, that keep a second colour however little of the cell it
// covers; kitty's image, the screen's own pixels as a PNG of its four colours
// under our id, silenced and leaving the cursor; a sixel image of whole-pixel
// blocks in the screen's four colours, every row of the screen drawn.
#include <gtest/gtest.h>

#include <set>

#include "frontends/pixels/png_writer.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "frontends/terminal/terminal_symbols.hpp"
#include "platform/cga_colours.hpp"
#include "platform/graphics_screen.hpp"
#include "terminal_image_decoders.hpp"

namespace sc {
namespace {

const SymbolCell& cellAt(const SymbolCells& cells, int row, int column) {
    return cells[static_cast<std::size_t>(row * 80 + column)];
}

TEST(TerminalImage, ACellIsASymbolInItsTwoCommonestColoursThatKeepsTheSecond) {
    GraphicsScreen g;
    g.fillBox(0, 0, 1, 3, 2);    // cell (0, 0): its top left quarter in value 2
    g.fillBox(4, 0, 7, 7, 1);    // cell (0, 1): value 1, with a dot of 3 and a line of 2 that lose to it
    g.setPixel(5, 5, 3);
    g.line(4, 7, 7, 7, 2);
    g.line(8, 3, 11, 3, 3);      // cell (0, 2): a line one pixel high
    g.setPixel(14, 6, 2);        // cell (0, 3): one pixel
    struct Case {
        PictureSymbols symbols;
        char32_t corner, line, dot;
    } cases[] = {
        {PictureSymbols::Halves, U'\u2580', U'\u2580', U'\u2584'},
        {PictureSymbols::Quadrants, U'\u2598', U'\u2580', U'\u2597'},
        // The line (pixel row 3 of 8) lies in the middle sextants; the dot (row 6) in the lower right one.
        {PictureSymbols::Sextants, U'\u2598', U'\U0001FB0B', U'\U0001FB1E'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.symbols));
        const SymbolCells cells = symbolCells(g, c.symbols);
        EXPECT_EQ(cellAt(cells, 0, 0).symbol, c.corner);
        EXPECT_EQ(cellAt(cells, 0, 0).foreground, 2);
        EXPECT_EQ(cellAt(cells, 0, 0).background, 0);
        EXPECT_EQ(cellAt(cells, 0, 1).background, 1) << "the colour that covers most of the cell";
        EXPECT_EQ(cellAt(cells, 0, 1).foreground, 2) << "the line's four pixels over the dot's one";
        EXPECT_EQ(cellAt(cells, 0, 2).symbol, c.line) << "a line of a pixel's height is a symbol";
        EXPECT_EQ(cellAt(cells, 0, 2).foreground, 3);
        EXPECT_EQ(cellAt(cells, 0, 3).symbol, c.dot) << "a single pixel is a symbol";
        EXPECT_EQ(cellAt(cells, 0, 3).foreground, 2);
        EXPECT_EQ(cellAt(cells, 0, 4).symbol, U' ') << "a cell of one colour is a blank";
        EXPECT_EQ(cellAt(cells, 0, 4).background, 0);
    }
}

TEST(TerminalImage, EverySymbolHasItsInverseForSwappedColours) {
    GraphicsScreen g;
    g.fillBox(0, 0, 1, 3, 2);   // quadrant top left
    g.fillBox(4, 0, 7, 2, 2);   // the top three rows: a sextant's top row
    const struct {
        PictureSymbols symbols;
        int column;
        char32_t symbol, inverse;
    } cases[] = {
        {PictureSymbols::Halves, 0, U'\u2580', U'\u2584'},
        {PictureSymbols::Quadrants, 0, U'\u2598', U'\u259F'},
        {PictureSymbols::Sextants, 1, U'\U0001FB02', U'\U0001FB39'},
    };
    for (const auto& c : cases) {
        const SymbolCells cells = symbolCells(g, c.symbols);
        EXPECT_EQ(cellAt(cells, 0, c.column).symbol, c.symbol);
        EXPECT_EQ(cellAt(cells, 0, c.column).inverse, c.inverse);
    }
}

// A busy screen: boxes, lines and text in all four colours.
GraphicsScreen busyScreen() {
    GraphicsScreen g;
    g.setBackground(1);
    g.setPalette(GraphicsPalette::Palette1);
    for (int i = 0; i < 16; ++i) {
        g.fillBox(i * 20, 10 + i * 3, i * 20 + 12, 60 + i * 5, 1 + i % 3);
        g.box(5 + i * 19, 120 - i * 2, 20 + i * 19, 190, 3 - i % 3);
    }
    for (int x = 0; x < 320; x += 9) g.line(160, 100, x, 199, 2);
    return g;
}

TEST(TerminalImage, KittysImageIsTheScreensOwnPixelsAsAPngOfItsFourColours) {
    const RgbImage picture = renderGraphics(busyScreen());
    const std::string bytes = kittyImage(picture, 80, 25);
    const auto commands = test::kittyCommands(bytes);
    ASSERT_FALSE(commands.empty());
    for (const auto& c : commands) EXPECT_EQ(c.keys.at("q"), "2") << "no answer to any command";
    const auto& first = commands.front().keys;
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("f"), "100");
    EXPECT_EQ(first.at("i"), "437");
    EXPECT_EQ(first.at("p"), "1") << "one placement, which the next picture replaces";
    EXPECT_EQ(first.at("C"), "1");
    EXPECT_EQ(first.at("c"), "80");
    EXPECT_EQ(first.at("r"), "25");
    const test::DecodedPng png = test::decodePng(test::kittyPayload(commands));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.paletteColours, 4);
    EXPECT_TRUE(png.rgb == picture.rgb) << "pixel for pixel the screen's";
    EXPECT_LT(bytes.size(), 8000u) << "a busy screen in a few kilobytes";
}

TEST(TerminalImage, ASixelImageIsTheScreenInWholePixelBlocksOfItsFourColours) {
    // The headless PNG of the screen, read back: what each sixel image must show scaled.
    const test::DecodedPng headless = test::decodePng(pngBytes(renderGraphics(busyScreen())));
    const RgbImage picture = renderGraphics(busyScreen());
    ASSERT_TRUE(headless.rgb == picture.rgb);
    const struct {
        PixelSize cell;
        int scaleX, scaleY;
    } cases[] = {
        {{8, 16}, 2, 2},   // 640x400: exactly the cells
        {{10, 20}, 2, 2},  // 800x500: the largest whole blocks that fit
        {{9, 18}, 2, 2},
        {{12, 24}, 3, 3},
        {{6, 12}, 1, 1},
        {{3, 6}, 1, 1},    // smaller cells than the screen's pixels: one device pixel each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height));
        const PixelScale scale = sixelScale(c.cell, 80, 25, 320, 200);
        EXPECT_EQ(scale, (PixelScale{c.scaleX, c.scaleY}));
        const std::string bytes = ImageConverter(GraphicsOutput::Sixel, c.cell).convert(picture);
        // Around the image, sixel scrolling that leaves the cursor beside it: an image down to the last row scrolls nothing.
        ASSERT_EQ(bytes.substr(0, 8), "\x1b[?8452h");
        ASSERT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?8452l");
        const test::SixelImage image = test::decodeSixel(bytes.substr(8, bytes.size() - 16));
        EXPECT_EQ(image.width, 320 * c.scaleX);
        EXPECT_EQ(image.height, 200 * c.scaleY) << "every row of the screen";
        EXPECT_EQ(image.registers.size(), 4u) << "the screen's colours only";
        EXPECT_EQ(test::sixelMismatches(image, 320, 200, headless.rgb, c.scaleX, c.scaleY), 0);
    }
}

}  // namespace
}  // namespace sc
