#pragma once
// The graphics screen as one picture for terminals that show images: through
// the kitty graphics protocol or as sixels. Pure functions of pixels to the
// bytes that draw them at the terminal's cursor.

#include <cstddef>
#include <string>
#include <string_view>

#include "frontends/headless/screen_image.hpp"

namespace sc {

// The number of the one kitty image the frontend shows: each picture sent replaces it.
inline constexpr int kKittyImageId = 437;
// Base64 bytes in one kitty graphics command at most; a longer picture goes in several.
inline constexpr std::size_t kKittyChunk = 4096;
// Takes the kitty image off the screen and out of the terminal's memory.
inline constexpr std::string_view kKittyDelete = "\x1b_Ga=d,d=I,i=437,q=2\x1b\\";

// The picture as zlib-compressed RGB in base64, placed at the cursor over
// `columns` x `rows` cells (the terminal scales it to fill them), the cursor left
// where it is, every answer of the terminal silenced.
std::string kittyImage(const RgbImage& picture, int columns, int rows);

// The picture scaled (nearest neighbour) to `width` x `height` pixels as a sixel
// image at the cursor: a colour register for each colour it has (at most 256; the
// graphics screen has four), bands of six rows, runs of one sixel repeated.
// Throws std::invalid_argument for an empty size or more colours.
std::string sixelImage(const RgbImage& picture, int width, int height);

}  // namespace sc
