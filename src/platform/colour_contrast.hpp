#pragma once
// How far a character stands out from its ground: the WCAG 2 contrast ratio of
// two colours' relative luminances, and the least ratio the course holds its
// screens to. The demo's contrast test and `salescourse check` both use these,
// so a course that checks clean shows what the test would accept.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sc {

// Letters on a text screen.
inline constexpr double kLeastTextContrast = 4.5;
// Letters on the graphics screen (large, bold 8x8 pixels a cell), and lines,
// blocks, shades and marks, which are shapes rather than text.
inline constexpr double kLeastGraphicsContrast = 3.0;

// The relative luminance of a 24-bit 0xRRGGBB colour.
inline double relativeLuminance(std::uint32_t rgb) {
    auto channel = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 255) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), either way round.
inline double contrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace sc
