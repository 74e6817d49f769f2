#pragma once
// The screenshot key's pictures: where they go and how they are named.

#include <ctime>
#include <filesystem>

#include "frontends/pixels/screen_image.hpp"

namespace sc {

// The learner's pictures folder: $XDG_PICTURES_DIR, else the desktop's own
// setting (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs), else
// ~/Pictures. std::runtime_error when none can be named (no HOME).
std::filesystem::path picturesFolder();

// Writes the picture as "salescourse-YYYY-MM-DD-HHMMSS.png" (local time of
// `when`; "-2", "-3", ... after it when that name is taken) into `folder`, made
// if missing; the file written. std::runtime_error naming the folder or file on
// any failure.
// The picture scaled to width x height, each pixel taken from the nearest one.
RgbImage scaleNearest(const RgbImage& picture, int width, int height);

std::filesystem::path writeScreenshot(const RgbImage& picture, const std::filesystem::path& folder, std::time_t when);

}  // namespace sc
