#pragma once
// Screen images (".SCR") and PNG pictures. A screen image is a memory-image file
// whose payload is a pixel block for the graphics put (or a run of blocks of one
// size, as the worksheet's large-letter font is); its PNG is an indexed picture of
// four colours (index = pixel value 0-3), the blocks side by side as a sheet of up
// to 16 a row. What the pixels do not show (the header's segment and offset, bytes
// after the blocks, a width in bits that is odd) goes into the PNG's text chunk
// "salescourse", so the PNG converts back to the same bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sc {

// The PNG of a screen image. One that no PNG can show exactly (not a memory image,
// no whole pixel block, pixel bits set beyond a block's width) is an AuthoringError
// naming `name` and saying why.
std::vector<std::uint8_t> pngFromScreenImage(std::span<const std::uint8_t> image, const std::string& name);

// The screen image of a PNG. A PNG that is not indexed, has a pixel above index 3,
// or whose sheet does not divide into its blocks is an AuthoringError naming `name`.
std::vector<std::uint8_t> screenImageFromPng(std::span<const std::uint8_t> png, const std::string& name);

}  // namespace sc
