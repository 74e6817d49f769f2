#pragma once
// The graphics screen's picture made for the terminal by chafa (libchafa, the
// library most terminal image viewers use): as block symbols, a symbol and two
// colours a cell, or as one sixel or kitty image over the screen's 80x25 cells.
// Each converter keeps one chafa canvas, made once (again only when the cells'
// size in pixels changes), and converts only pixels that changed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_screen.hpp"

namespace sc {

// The number of the one kitty image the frontend shows: each picture sent replaces it.
inline constexpr int kKittyImageId = 437;
// Takes the kitty image off the screen and out of the terminal's memory.
inline constexpr std::string_view kKittyDelete = "\x1b_Ga=d,d=I,i=437,q=2\x1b\\";

// A chafa canvas, let go with its owner.
struct ChafaCanvasHandle;

// A cell of a picture in symbols: the symbol and its two colours as RGB.
struct SymbolCell {
    char32_t symbol = U' ';
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
};

class SymbolConverter {
public:
    explicit SymbolConverter(PictureSymbols symbols);
    ~SymbolConverter();
    SymbolConverter(const SymbolConverter&) = delete;
    SymbolConverter& operator=(const SymbolConverter&) = delete;

    PictureSymbols symbols() const { return symbols_; }
    // The picture (320x200) as 80x25 cells, row by row; the same cells as last time
    // when the pixels are the same.
    const std::vector<SymbolCell>& convert(const RgbImage& picture);
    // How many pictures chafa has converted.
    std::uint64_t conversions() const { return conversions_; }

private:
    PictureSymbols symbols_;
    std::uint64_t conversions_ = 0;
    std::unique_ptr<ChafaCanvasHandle> canvas_;
    std::vector<std::uint8_t> converted_;
    std::vector<SymbolCell> cells_;
};

class ImageConverter {
public:
    // Kitty's image at the picture's own pixels, which the terminal scales to the
    // cells; a sixel image scaled to 80x25 cells of `cell` pixels (a whole number of
    // bands of six pixel rows, so a few rows shorter where the cells' height calls for it).
    explicit ImageConverter(GraphicsOutput output, PixelSize cell = {});
    ~ImageConverter();
    ImageConverter(const ImageConverter&) = delete;
    ImageConverter& operator=(const ImageConverter&) = delete;

    // The bytes that show the picture at the cursor: kitty's place the image over
    // the 80x25 cells with the cursor left where it is and every answer silenced.
    std::string convert(const RgbImage& picture);
    // Another cell size: the canvas is made again (kitty's needs none).
    void setCellPixels(PixelSize cell);

private:
    GraphicsOutput output_;
    PixelSize cell_;
    std::unique_ptr<ChafaCanvasHandle> canvas_;
};

}  // namespace sc
