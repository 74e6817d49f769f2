#pragma once
// Small helpers for the converters' binary files: little-endian 16-bit words and
// bytes written as hex digits in sources.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

inline std::uint16_t word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline void putWord(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Two upper-case hex digits a byte.
std::string hex(std::span<const std::uint8_t> bytes);

// The bytes of a text of hex digits (either case), or nullopt when it is not one.
std::optional<std::vector<std::uint8_t>> unhex(std::string_view text);

}  // namespace sc
