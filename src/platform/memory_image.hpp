#pragma once
// Memory-image files: the course saves a stretch of memory (a screen picture, a
// pixel block) as a 7-byte header - the mark byte 0xFD, the segment and offset it
// came from, its length, all 16-bit little-endian - followed by the bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sc {

inline constexpr std::uint8_t kMemoryImageMark = 0xFD;
inline constexpr std::size_t kMemoryImageHeader = 7;

// The bytes of a memory image. The segment and offset are not used: the caller
// says where the bytes go. A file that cannot be read, lacks the mark, is shorter
// than its header says, or holds more than `capacity` bytes is a course error
// naming `courseName`, the name the course knows the file by.
std::vector<std::uint8_t> loadMemoryImage(const std::filesystem::path& path, const std::string& courseName,
                                          std::size_t capacity);

// A memory-image file of the bytes, saved from the colour screen's memory
// (segment 0xB800, offset 0). More than 65535 bytes is std::length_error.
std::vector<std::uint8_t> makeMemoryImage(std::span<const std::uint8_t> payload);

}  // namespace sc
