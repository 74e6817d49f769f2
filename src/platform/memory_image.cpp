/*
 * Reads and writes course memory images, with the 7-byte header checked on the way in and built on
 * the way out. Loading takes the file in one bounded read, then tests size, mark, stored length
 * and capacity in that order, since each test relies on the ones before it. Only the bytes the
 * header counts are returned.
 */
#include "platform/memory_image.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/course_error.hpp"

namespace sc {
namespace {

// The largest length the header's 16-bit field can express.
constexpr std::size_t kMaxPayload = 0xFFFF;

}  // namespace

std::vector<std::uint8_t> loadMemoryImage(const std::filesystem::path& path, const std::string& courseName,
                                          std::size_t capacity) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CourseError("cannot read the memory image " + path.string() + ": " + std::strerror(errno), courseName);
    }
    // Opening a folder as a stream can succeed on some systems, so it is caught here by name; the
    // error code keeps the test itself from throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw CourseError("cannot read the memory image " + path.string() + ": it is a folder", courseName);
    }
    // The header's length field caps the useful part; a longer file (a trailing
    // end-of-file byte) is read only that far.
    std::vector<std::uint8_t> data(kMemoryImageHeader + kMaxPayload);
    // A file shorter than the buffer sets the end and fail flags but not bad, so gcount gives the
    // real size.
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (in.bad()) throw CourseError("cannot read the memory image " + path.string(), courseName);
    data.resize(static_cast<std::size_t>(in.gcount()));

    if (data.size() < kMemoryImageHeader) {
        throw CourseError("is " + std::to_string(data.size()) + " bytes long, too short for a memory-image header",
                          courseName);
    }
    if (data[0] != kMemoryImageMark) {
        throw CourseError("is not a memory image (its first byte is " + std::to_string(data[0]) + ", not 253)",
                          courseName);
    }
    // Low byte first: 0xA0 then 0x0F gives 0x0FA0, 4000 bytes.
    const std::size_t length = static_cast<std::size_t>(data[5] | data[6] << 8);
    // The subtraction cannot wrap below zero, because shorter files were turned away above.
    if (data.size() - kMemoryImageHeader < length) {
        throw CourseError("holds " + std::to_string(data.size() - kMemoryImageHeader) + " bytes after its header " +
                              "but its header says " + std::to_string(length),
                          courseName);
    }
    if (length > capacity) {
        throw CourseError("holds " + std::to_string(length) + " bytes, more than the " + std::to_string(capacity) +
                              " its place takes",
                          courseName);
    }
    return {data.begin() + static_cast<std::ptrdiff_t>(kMemoryImageHeader),
            data.begin() + static_cast<std::ptrdiff_t>(kMemoryImageHeader + length)};
}

std::vector<std::uint8_t> makeMemoryImage(std::span<const std::uint8_t> payload) {
    if (payload.size() > kMaxPayload) {
        throw std::length_error("a memory image holds at most 65535 bytes, not " + std::to_string(payload.size()));
    }
    // The cast loses nothing after the size check.
    const auto length = static_cast<std::uint16_t>(payload.size());
    std::vector<std::uint8_t> out(kMemoryImageHeader + payload.size());
    // Segment 0xB800 is stored as 0x00, 0xB8, then the zero offset and the length, low byte first
    // as the loader reads it.
    const std::uint8_t header[kMemoryImageHeader] = {kMemoryImageMark, 0x00, 0xB8, 0x00, 0x00,
                                                     static_cast<std::uint8_t>(length & 0xFF),
                                                     static_cast<std::uint8_t>(length >> 8)};
    std::copy(std::begin(header), std::end(header), out.begin());
    std::copy(payload.begin(), payload.end(), out.begin() + static_cast<std::ptrdiff_t>(kMemoryImageHeader));
    return out;
}

}  // namespace sc
