#pragma once
// Hand-drawn pixel blocks and image files for the display programs' tests, and
// the comparison of a screen with a golden picture that was checked by eye.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "course_fixture.hpp"
#include "golden_files.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "platform/memory_image.hpp"
#include "state/course_state.hpp"

namespace sc::test {

// A pixel block as the put takes it, from rows of pixel values: '0' to '3', with
// '.' for 0. All rows have the width of the first.
inline std::vector<std::uint8_t> pixelBlock(const std::vector<std::string>& rows) {
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    const std::size_t rowBytes = (2 * width + 7) / 8;
    std::vector<std::uint8_t> block = {static_cast<std::uint8_t>((2 * width) & 0xFF),
                                       static_cast<std::uint8_t>((2 * width) >> 8),
                                       static_cast<std::uint8_t>(rows.size() & 0xFF),
                                       static_cast<std::uint8_t>(rows.size() >> 8)};
    for (const auto& row : rows) {
        std::vector<std::uint8_t> bytes(rowBytes, 0);
        for (std::size_t i = 0; i < width; ++i) {
            const int v = row[i] == '.' ? 0 : row[i] - '0';
            bytes[i / 4] = static_cast<std::uint8_t>(bytes[i / 4] | v << (6 - 2 * (i % 4)));
        }
        block.insert(block.end(), bytes.begin(), bytes.end());
    }
    return block;
}

// A block of one colour.
inline std::vector<std::uint8_t> solidBlock(int width, int height, char colour) {
    return pixelBlock(std::vector<std::string>(static_cast<std::size_t>(height),
                                               std::string(static_cast<std::size_t>(width), colour)));
}

// Writes the bytes as a memory-image file, as the course saves its pictures.
inline void writeImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& payload) {
    const auto image = makeMemoryImage(payload);
    writeFile(path, std::string(image.begin(), image.end()));
}

// Fills the picture buffer as the driver's load-image command leaves it.
inline void setPictureBuffer(CourseState& state, const std::vector<std::uint8_t>& payload) {
    for (long i = 0; i < static_cast<long>(state.pictureBuffer.size()); ++i) {
        const auto at = static_cast<std::size_t>(2 * i);
        const std::uint8_t low = at < payload.size() ? payload[at] : 0;
        const std::uint8_t high = at + 1 < payload.size() ? payload[at + 1] : 0;
        state.pictureBuffer[i] = static_cast<std::int16_t>(low | high << 8);
    }
}

inline RgbImage readPngImage(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) image = {};
    return image;
}

// Compares the screen with tests/golden/NAME; a missing or different golden
// writes new-NAME next to it to look at, and the test fails. When refreshing the
// golden files the screen is written over NAME itself.
inline void expectGoldenScreen(const Display& display, const std::string& name) {
    const auto dir = std::filesystem::path(SALESCOURSE_SOURCE_DIR) / "tests" / "golden";
    const RgbImage shown = renderScreen(display);
    if (refreshingGoldenFiles()) {
        writePng(dir / name, shown);
        return;
    }
    const RgbImage golden = readPngImage(dir / name);
    if (golden.rgb.empty()) {
        writePng(dir / ("new-" + name), shown);
        FAIL() << "no golden " << name << "; wrote new-" << name << " to look at";
    }
    if (shown.width != golden.width || shown.height != golden.height || shown.rgb != golden.rgb) {
        writePng(dir / ("new-" + name), shown);
        ADD_FAILURE() << "the screen differs from " << name << "; wrote new-" << name;
    }
}

}  // namespace sc::test
