#pragma once
// The graphics screen as one image over the screen's 80x25 cells, for terminals
// that show images: kitty's (the screen's own 320x200 pixels as a PNG of its
// four colours, which the terminal scales to the cells) or a sixel image (each
// pixel a block of whole device pixels, the largest that fits the cells, in
// colour registers of the screen's four colours). Both are exact: every pixel of
// the image is one of the screen's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_screen.hpp"

namespace sc {

// The number of the one kitty image the frontend shows: each picture sent replaces it.
inline constexpr int kKittyImageId = 437;
// Base64 bytes in one kitty graphics command at most; a longer picture goes in several.
inline constexpr std::size_t kKittyChunk = 4096;
// Takes the kitty image off the screen and out of the terminal's memory.
inline constexpr std::string_view kKittyDelete = "\x1b_Ga=d,d=I,i=437,q=2\x1b\\";

// The picture as a PNG in kitty commands, placed at the cursor over `columns` x
// `rows` cells under our image and placement id (a picture sent again replaces
// the one shown, in its place), the cursor left where it is and every answer of
// the terminal silenced.
std::string kittyImage(const RgbImage& picture, int columns, int rows);

// How many device pixels wide and high each pixel of a `picture` of
// `pictureWidth` x `pictureHeight` is drawn in cells of `cell` pixels over
// `columns` x `rows` cells: the most that fit, at least one.
struct PixelScale {
    int x = 1;
    int y = 1;
    friend bool operator==(const PixelScale&, const PixelScale&) = default;
};
PixelScale sixelScale(PixelSize cell, int columns, int rows, int pictureWidth, int pictureHeight);

// The picture with each pixel a block of `scale` device pixels as a sixel image
// at the cursor: a colour register for each of the picture's colours (its own
// order: a graphics screen's four), bands of six rows, runs of one sixel repeated.
// Throws std::invalid_argument for an empty picture or more than 256 colours.
std::string sixelImage(const RgbImage& picture, PixelScale scale);

class ImageConverter {
public:
    // Kitty's image, which the terminal scales to the cells, or a sixel image
    // scaled to the cells, of `cell` pixels.
    explicit ImageConverter(GraphicsOutput output, PixelSize cell = {});

    // The bytes that show the picture at the cursor over 80 x `rows` cells.
    std::string convert(const RgbImage& picture, int rows = TerminalScreen::kPictureRows) const;
    // Another cell size (a sixel image is drawn to it; kitty's needs none).
    void setCellPixels(PixelSize cell) { cell_ = cell; }

private:
    GraphicsOutput output_;
    PixelSize cell_;
};

// The bytes in base64 (RFC 4648, with padding), as the kitty protocol carries an image.
std::string base64Text(const std::vector<std::uint8_t>& bytes);

}  // namespace sc
