/*
 * Turns the visible screen into an RGB picture of black, white and yellow. Text goes cell by cell:
 * the attribute is reduced to two colours, then the glyph is painted in them. Graphics pixels go
 * straight through a four-entry table. WebFrontend redraws single changed cells through the same
 * cell routine, so a partial update matches a full one.
 */
#include "frontends/web/high_contrast.hpp"

#include "platform/cga_colours.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kAccent = 0xFFFF55;  // the CGA's yellow
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Backgrounds from this luminance on (green, cyan, brown, light grey) are light.
constexpr int kLightBackground = 300;

// Relative luminance of a CGA colour, in thousandths of full white.
int luminance(int colour) {
    const std::uint32_t rgb = cgaColour(colour);
    // The weights add up to 10000, so dividing by 2550 takes a full 255 in each channel to 1000;
    // light grey 0xAAAAAA gives 666.
    return static_cast<int>((2126 * ((rgb >> 16) & 0xFF) + 7152 * ((rgb >> 8) & 0xFF) + 722 * (rgb & 0xFF)) / 2550);
}

void setRgb(std::uint8_t* p, std::uint32_t colour) {
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
}

}  // namespace

CellColours highContrastColours(Cell cell) {
    // As the picture shows them: the foreground's four bits, the background's three.
    const int foreground = cell.attr & 15;
    const int background = (cell.attr >> 4) & 7;
    // Must come first: grey on grey (0x77) would otherwise reach the plain case and appear as
    // white on black.
    if (cgaColour(foreground) == cgaColour(background)) return {kBlack, kBlack};
    // Both tests are needed: black on light grey (0x70) becomes black on white, but white on green
    // (0x2F) stays light on dark.
    if (luminance(background) >= kLightBackground && luminance(background) > luminance(foreground)) {
        return {kBlack, kWhite};
    }
    const bool plain = foreground == 7 || foreground == 15;
    return {plain ? kWhite : kAccent, kBlack};
}

// Row and column count from 0, and the image must already have its full size, as nothing is
// checked here.
void renderHighContrastCell(RgbImage& image, int row, int column, Cell cell) {
    const Font& font = Font::font8x16();
    const CellColours colours = highContrastColours(cell);
    for (int r = 0; r < font.height(); ++r) {
        const std::uint8_t bits = font.glyphRow(cell.ch, r);
        const int y = row * font.height() + r;
        std::uint8_t* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + column * Font::kWidth) * 3;
        for (int i = 0; i < Font::kWidth; ++i, p += 3) {
            setRgb(p, (bits & (0x80 >> i)) ? colours.foreground : colours.background);
        }
    }
}

RgbImage renderHighContrast(const Display& display) {
    if (display.mode() == ScreenMode::Graphics) {
        const GraphicsScreen& screen = display.graphics();
        const std::uint32_t colours[4] = {kBlack, kAccent, kAccent, kWhite};
        RgbImage image{GraphicsScreen::kWidth, GraphicsScreen::kHeight, {}};
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        std::uint8_t* p = image.rgb.data();
        for (int y = 0; y < GraphicsScreen::kHeight; ++y) {
            for (int x = 0; x < GraphicsScreen::kWidth; ++x, p += 3) setRgb(p, colours[screen.pixel(x, y) & 3]);
        }
        return image;
    }
    const int columns = display.columns();
    RgbImage image{columns * Font::kWidth, Display::kRows * Font::font8x16().height(), {}};
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    const Display::Page& page = display.page(display.visiblePage());
    for (int row = 0; row < Display::kRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Page rows lie kMaxColumns cells apart, even when the mode shows fewer columns.
            renderHighContrastCell(image, row, column, page[static_cast<std::size_t>(row * Display::kMaxColumns + column)]);
        }
    }
    return image;
}

}  // namespace sc
