// The graphics screen as one picture for terminals that show images: the kitty
// graphics commands read back (keys, chunks, base64, zlib) give the screen's
// pixels; the sixel image read back gives them scaled, in as many colour
// registers as the screen has colours.
#include <gtest/gtest.h>

#include <random>

#include "frontends/headless/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "platform/graphics_screen.hpp"
#include "terminal_image_decoders.hpp"

namespace sc {
namespace {

using namespace sc::test;

// A screen with something in every colour: bands, a box, and a scatter of single pixels.
GraphicsScreen sampleScreen(int scatter) {
    GraphicsScreen g;
    g.setPalette(GraphicsPalette::Palette0);
    g.setBackground(1);
    g.fillBox(0, 0, 319, 49, 1);
    g.fillBox(20, 60, 299, 120, 2);
    g.box(5, 130, 314, 199, 3);
    std::mt19937 random(437);
    for (int i = 0; i < scatter; ++i) {
        g.setPixel(static_cast<int>(random() % 320), static_cast<int>(random() % 200), static_cast<int>(random() % 4));
    }
    return g;
}

TEST(TerminalImage, KittyCommandsCarryTheScreensPixelsInChunksOfAtMost4096) {
    for (const int scatter : {0, 20000}) {
        const RgbImage picture = renderGraphics(sampleScreen(scatter));
        const std::string bytes = kittyImage(picture, 80, 25);
        const auto commands = kittyCommands(bytes);
        ASSERT_FALSE(commands.empty());
        if (scatter > 0) {
            EXPECT_GT(commands.size(), 2u) << "a busy picture takes several chunks";
        }

        const std::map<std::string, std::string> first = {
            {"a", "T"}, {"f", "24"}, {"s", "320"}, {"v", "200"}, {"o", "z"}, {"i", std::to_string(kKittyImageId)},
            {"p", "1"}, {"c", "80"}, {"r", "25"}, {"C", "1"}, {"q", "2"}, {"m", commands.size() > 1 ? "1" : "0"}};
        EXPECT_EQ(commands[0].keys, first);
        for (std::size_t n = 0; n < commands.size(); ++n) {
            const std::string m = n + 1 < commands.size() ? "1" : "0";
            if (n > 0) {
                EXPECT_EQ(commands[n].keys, (std::map<std::string, std::string>{{"m", m}, {"q", "2"}})) << n;
            }
            EXPECT_LE(commands[n].payload.size(), kKittyChunk) << n;
            if (n + 1 < commands.size()) {
                EXPECT_EQ(commands[n].payload.size() % 4, 0u) << "whole base64 groups";
            }
        }
        // The commands are all there is: each ends where the next begins.
        EXPECT_EQ(bytes.rfind("\x1b_G", 0), 0u);
        std::size_t terminators = 0;
        for (std::size_t at = bytes.find("\x1b\\"); at != std::string::npos; at = bytes.find("\x1b\\", at + 2)) {
            ++terminators;
            EXPECT_TRUE(at + 2 == bytes.size() || bytes.compare(at + 2, 3, "\x1b_G") == 0) << at;
        }
        EXPECT_EQ(terminators, commands.size());
        EXPECT_EQ(kittyData(commands), picture.rgb) << "scatter " << scatter;
    }
    EXPECT_LT(kittyImage(renderGraphics(sampleScreen(0)), 80, 25).size(), 4096u) << "flat colours compress";
}

TEST(TerminalImage, TheKittyImageIsDeletedByItsNumberWithItsData) {
    const auto commands = kittyCommands(kKittyDelete);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, (std::map<std::string, std::string>{
                                    {"a", "d"}, {"d", "I"}, {"i", std::to_string(kKittyImageId)}, {"q", "2"}}));
}

TEST(TerminalImage, TheSixelImageIsTheScreenScaledInOneRegisterAColour) {
    const RgbImage picture = renderGraphics(sampleScreen(3000));
    // Twice the size (cells of 8x16); an uneven scale whose height is no multiple of six; the screen's own size.
    for (const auto& [width, height] : {std::pair{640, 400}, {500, 333}, {320, 200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string bytes = sixelImage(picture, width, height);
        const SixelImage image = decodeSixel(bytes);
        EXPECT_EQ(image.introducer, "0;1;0") << "pixels no sixel sets are left as they are";
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        EXPECT_EQ(image.registers.size(), 4u) << "the screen's four colours";
        EXPECT_EQ(sixelMismatches(image, picture.width, picture.height, picture.rgb), 0);
    }
    // Light grey, 0xAA in each channel, is 67 percent.
    GraphicsScreen grey;
    grey.setBackground(7);
    const SixelImage image = decodeSixel(sixelImage(renderGraphics(grey), 8, 6));
    EXPECT_EQ(image.registers, (std::map<int, std::array<int, 3>>{{0, {67, 67, 67}}}));
}

TEST(TerminalImage, RunsOfOneSixelAreSentAsRepeats) {
    GraphicsScreen g;
    g.setBackground(1);
    // One flat colour: every band is one repeat, so the whole image is a few bytes a band.
    const std::string flat = sixelImage(renderGraphics(g), 640, 400);
    EXPECT_NE(flat.find("#0!640~-#0!640~-"), std::string::npos) << flat.substr(0, 80);
    EXPECT_LT(flat.size(), 67u * 12 + 40);
    // Runs of three or fewer are written out: "!3~" is no shorter than "~~~".
    g.fillBox(0, 0, 2, 199, 1);
    const std::string three = sixelImage(renderGraphics(g), 320, 6);
    EXPECT_NE(three.find("#0~~~$#1??" "?!317~\x1b\\"), std::string::npos) << three;
    EXPECT_THROW(sixelImage(renderGraphics(g), 0, 10), std::invalid_argument);
}

}  // namespace
}  // namespace sc
