#pragma once
// The browser's high-contrast screen: the course's colours mapped to black, white
// and one accent (yellow), for learners with low vision. Text cells keep what
// stands out: plain text (grey, white) is white on black, coloured text the
// accent on black, a highlight (a light background behind darker text: a menu's
// bar, a box) black on white, hidden text (text and background alike) stays
// hidden. On the graphics screen the background is black, the palette's third
// colour white and its other two the accent. Off, the picture is exactly
// renderScreen's, the pixels of --png-out.

#include <cstdint>

#include "frontends/pixels/screen_image.hpp"
#include "platform/display.hpp"

namespace sc {

struct CellColours {
    std::uint32_t foreground = 0;  // 0xRRGGBB
    std::uint32_t background = 0;
};

// The colours the high-contrast screen shows the cell in.
CellColours highContrastColours(Cell cell);

// One text cell of the high-contrast picture, drawn with the 8x16 font into `image`.
void renderHighContrastCell(RgbImage& image, int row, int column, Cell cell);

// The screen in high contrast (text with the 8x16 font, graphics pixel for pixel).
RgbImage renderHighContrast(const Display& display);

}  // namespace sc
