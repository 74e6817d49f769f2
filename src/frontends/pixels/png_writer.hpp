#pragma once
// Writes screen pictures as PNG files (--png-out, snapshots).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "frontends/pixels/screen_image.hpp"

namespace sc {

// Writes the picture as a PNG, replacing the file: a palette PNG of 1, 2, 4 or 8
// bits a pixel when it has at most 256 colours (a screen has at most sixteen),
// else 8-bit RGB; either decodes to the picture's pixels. Any failure (the file
// cannot be made, written or closed) is std::runtime_error naming the file; no
// partial file is left behind.
void writePng(const std::filesystem::path& path, const RgbImage& image);

// The same PNG in memory (the terminal sends it as kitty's image). Throws
// std::runtime_error for a picture without a proper size.
std::vector<std::uint8_t> pngBytes(const RgbImage& image);

}  // namespace sc
