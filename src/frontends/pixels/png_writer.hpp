#pragma once
// Writes screen pictures as PNG files (--png-out, snapshots).

#include <filesystem>

#include "frontends/pixels/screen_image.hpp"

namespace sc {

// Writes the picture as an 8-bit RGB PNG, replacing the file. Any failure (the
// file cannot be made, written or closed) is std::runtime_error naming the file;
// no partial file is left behind.
void writePng(const std::filesystem::path& path, const RgbImage& image);

}  // namespace sc
