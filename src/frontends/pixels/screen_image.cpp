/*
 * Turns a display into an RGB picture, choosing between the graphics path, which looks up one
 * colour a pixel, and the text path, which paints the visible page cell by cell. Both start from a
 * blank picture of the exact size and fill it through one pixel writer.
 */
#include "frontends/pixels/screen_image.hpp"

#include "platform/cga_colours.hpp"

namespace sc {
namespace {

RgbImage blankImage(int width, int height) {
    // The bytes start at zero, so the picture is black until drawn on.
    return RgbImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
}

void setRgb(RgbImage& image, int x, int y, std::uint32_t colour) {
    // There is no range check: x and y must lie inside the picture.
    auto* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
}

}  // namespace

void renderTextCell(RgbImage& image, const Font& font, int row, int column, Cell cell) {
    const int cellHeight = font.height();
    const std::uint32_t fg = cgaColour(cell.attr & 15);
    const std::uint32_t bg = cgaColour((cell.attr >> 4) & 7);
    for (int r = 0; r < cellHeight; ++r) {
        const std::uint8_t bits = font.glyphRow(cell.ch, r);
        for (int i = 0; i < Font::kWidth; ++i) {
            // Row and column count from 0, so with a 16-pixel font the cell at row 2, column 5
            // starts at x = 40, y = 32.
            setRgb(image, column * Font::kWidth + i, row * cellHeight + r, (bits & (0x80 >> i)) ? fg : bg);
        }
    }
}

RgbImage renderText(const Display& display, const Font& font) {
    const int columns = display.columns();
    RgbImage image = blankImage(columns * Font::kWidth, Display::kRows * font.height());
    const Display::Page& page = display.page(display.visiblePage());
    for (int row = 0; row < Display::kRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Rows lie kMaxColumns cells apart in a page, also when the screen shows fewer
            // columns.
            renderTextCell(image, font, row, column, page[static_cast<std::size_t>(row * Display::kMaxColumns + column)]);
        }
    }
    return image;
}

RgbImage renderGraphics(const GraphicsScreen& screen) {
    RgbImage image = blankImage(GraphicsScreen::kWidth, GraphicsScreen::kHeight);
    std::uint32_t colours[4];
    // The four colours are looked up once, before the pixel loop, and kept in pixel value order.
    for (int v = 0; v < 4; ++v) colours[v] = screen.rgb(v);
    image.colourOrder.assign(colours, colours + 4);
    for (int y = 0; y < GraphicsScreen::kHeight; ++y) {
        for (int x = 0; x < GraphicsScreen::kWidth; ++x) setRgb(image, x, y, colours[screen.pixel(x, y)]);
    }
    return image;
}

RgbImage renderScreen(const Display& display, int textFontHeight) {
    if (display.mode() == ScreenMode::Graphics) return renderGraphics(display.graphics());
    // Any height other than 8 selects the 8x16 font.
    return renderText(display, textFontHeight == 8 ? Font::font8x8() : Font::font8x16());
}

}  // namespace sc
