// chafa's conversions of the graphics screen for the terminal: block symbols in
// the screen's colours, converted again only for new pixels; kitty's image with
// its id, silenced and leaving the cursor; a sixel image of the cells' size.
#include <gtest/gtest.h>

#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "platform/cga_colours.hpp"
#include "platform/graphics_screen.hpp"
#include "terminal_image_decoders.hpp"

namespace sc {
namespace {

TEST(TerminalImage, SymbolsAreConvertedOnlyForNewPixels) {
    GraphicsScreen g;
    g.setPalette(GraphicsPalette::Palette1);
    g.fillBox(0, 0, 1, 3, 2);  // the top left quarter of the first cell (4x8 pixels) magenta
    SymbolConverter converter(PictureSymbols::Quadrants);
    const std::vector<SymbolCell>& cells = converter.convert(renderGraphics(g));
    ASSERT_EQ(cells.size(), 80u * 25u);
    EXPECT_EQ(cells[0].symbol, U'\u2598');
    EXPECT_EQ(cells[0].foreground, cgaColour(5));
    EXPECT_EQ(cells[0].background, cgaColour(0));
    EXPECT_EQ(cells[1].symbol, U' ') << "a cell of one colour is a blank";
    EXPECT_EQ(converter.conversions(), 1u);
    converter.convert(renderGraphics(g));
    EXPECT_EQ(converter.conversions(), 1u) << "the same pixels: the cells of the last conversion";
    g.setPixel(100, 100, 3);
    converter.convert(renderGraphics(g));
    EXPECT_EQ(converter.conversions(), 2u);
}

TEST(TerminalImage, KittysImageIsTheScreensPixelsUnderOurIdAndSixelsFillTheCells) {
    GraphicsScreen g;
    g.fillBox(0, 0, 159, 99, 2);
    const RgbImage picture = renderGraphics(g);
    ImageConverter kitty(GraphicsOutput::Kitty, {10, 20});
    const auto commands = test::kittyCommands(kitty.convert(picture));
    ASSERT_FALSE(commands.empty());
    for (const auto& c : commands) EXPECT_EQ(c.keys.at("q"), "2") << "no answer to any command";
    const auto& first = commands.front().keys;
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("i"), "437");
    EXPECT_EQ(first.at("C"), "1");
    EXPECT_EQ(first.at("c"), "80");
    EXPECT_EQ(first.at("r"), "25");
    EXPECT_EQ(test::kittyData(commands).size(), picture.rgb.size());

    ImageConverter sixel(GraphicsOutput::Sixel, {10, 20});
    test::SixelImage image = test::decodeSixel(sixel.convert(picture));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 498) << "500 rows end on the last whole band of six";
    sixel.setCellPixels({8, 16});
    image = test::decodeSixel(sixel.convert(picture));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 396);
    EXPECT_LT(test::sixelMismatches(image, picture.width, picture.height, picture.rgb, 8), 640 * 396 / 20);
}

}  // namespace
}  // namespace sc
