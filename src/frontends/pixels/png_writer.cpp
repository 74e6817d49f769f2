#include "frontends/pixels/png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sc {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
    // Only a plain file of ours is taken away again, never a device or a link.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
        std::filesystem::remove(path, ignored);
    }
    throw std::runtime_error("cannot write the PNG file " + path.string() + ": " + why);
}

}  // namespace

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw std::runtime_error("cannot write the PNG file " + path.string() + ": the picture has no proper size");
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write the PNG file " + path.string() + ": " + std::strerror(errno));
    }
    // libpng's simplified interface reports errors by its return value, so no
    // longjmp crosses our code.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const int written = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), 0, nullptr);
    if (!written) {
        const std::string message = png.message;
        png_image_free(&png);
        std::fclose(file);
        fail(path, message);
    }
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        const std::string message = std::strerror(errno);
        std::fclose(file);
        fail(path, message);
    }
    if (std::fclose(file) != 0) fail(path, std::strerror(errno));
}

}  // namespace sc
