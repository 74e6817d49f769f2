#pragma once
// Pictures of the screen for PNG output: text pages drawn cell by cell with a
// font in the CGA colours, graphics screens pixel for pixel. The border is not
// part of the picture, nor is the cursor.

#include <cstdint>
#include <vector>

#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/graphics_screen.hpp"

namespace sc {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue a pixel, rows top to bottom
    // The colours the picture is drawn in (0xRRGGBB), in the screen's own order where
    // it has one: a graphics screen's four by pixel value. A PNG's palette keeps this
    // order, so a graphics snapshot's indexes are the screen's pixel values, as a
    // course image's are. Empty: the order the colours first come in.
    std::vector<std::uint32_t> colourOrder = {};
};

// The visible page of a text screen: 8 pixels a column, the font's height a row.
// Foreground attr & 15, background (attr >> 4) & 7; blinking text is shown steady.
RgbImage renderText(const Display& display, const Font& font);
// One cell of such a picture, drawn into `image` (as wide as the page's columns):
// a frontend that redraws only the cells that changed.
void renderTextCell(RgbImage& image, const Font& font, int row, int column, Cell cell);

// The graphics screen in the colours its pixels show now: 320x200.
RgbImage renderGraphics(const GraphicsScreen& screen);

// The screen as the learner sees it: a graphics screen pixel for pixel, a text
// screen with the 8x16 font (or the 8x8 one when `textFontHeight` is 8).
RgbImage renderScreen(const Display& display, int textFontHeight = 16);

}  // namespace sc
