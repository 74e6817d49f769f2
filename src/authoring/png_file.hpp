#pragma once
// Indexed PNG pictures in memory: what the image converter reads and writes.
// libpng reports faults by a long jump; it is kept inside png_file.cpp, and the
// callers see an AuthoringError.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace sc {

struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;          // a palette index a pixel, row after row
    std::vector<std::uint32_t> palette;        // 0xRRGGBB
    std::map<std::string, std::string> texts;  // the PNG's text chunks, by keyword
};

// Reads a palette PNG (any bit depth) or a grey one (whose grey levels stand for
// the indexes). A file that is neither, is damaged or has more than 2^20 pixels is
// an AuthoringError naming `name`.
IndexedPng decodePng(std::span<const std::uint8_t> data, const std::string& name);

// A palette PNG of two bits a pixel (eight bits when the palette has more than four
// colours), with the texts as text chunks before the pixels.
std::vector<std::uint8_t> encodePng(const IndexedPng& picture);

}  // namespace sc
