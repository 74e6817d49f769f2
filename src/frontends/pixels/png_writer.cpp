#include "frontends/pixels/png_writer.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The picture as palette indexes: its colours (RGB: those of the picture's own
// colour order first, then the others in the order they first come) and each
// pixel's index into them.
struct IndexedPicture {
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> indexes;
};

// The picture in palette form, or nothing when it has more than 256 colours.
// The colours are found through a small open hash table; a pixel of the same
// colour as the one before (most of a screen) skips even that.
std::optional<IndexedPicture> indexedForm(const RgbImage& image) {
    constexpr std::size_t kMostColours = 256;
    constexpr std::size_t kSlots = 1024;  // a power of two, four times the most colours: short probes
    std::array<std::uint32_t, kSlots> keys{};  // colour + 1; 0 is an empty slot
    std::array<std::uint8_t, kSlots> indexOf{};
    IndexedPicture out;
    out.palette.reserve(kMostColours * 3);
    const std::size_t pixels = image.rgb.size() / 3;
    out.indexes.resize(pixels);
    const std::uint8_t* p = image.rgb.data();
    // The slot of a colour (key: 0xRRGGBB + 1), given the next palette entry when it
    // is new; nothing when the palette is full.
    const auto slotOf = [&](std::uint32_t key) -> std::optional<std::size_t> {
        std::size_t slot = (key * 2654435761u) >> 22 & (kSlots - 1);
        while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
        if (keys[slot] == 0) {
            const std::size_t colours = out.palette.size() / 3;
            if (colours == kMostColours) return std::nullopt;
            keys[slot] = key;
            indexOf[slot] = static_cast<std::uint8_t>(colours);
            const std::uint32_t rgb = key - 1;
            out.palette.insert(out.palette.end(), {static_cast<std::uint8_t>(rgb >> 16),
                                                   static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
        }
        return slot;
    };
    for (const std::uint32_t rgb : image.colourOrder) {
        if (!slotOf((rgb & 0xFFFFFF) + 1)) return std::nullopt;
    }
    std::uint32_t last = 0;  // no colour: colours are below 2^24
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < pixels; ++i, p += 3) {
        const std::uint32_t key = (std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]) + 1;
        if (key != last) {
            const std::optional<std::size_t> slot = slotOf(key);
            if (!slot) return std::nullopt;
            last = key;
            lastIndex = indexOf[*slot];
        }
        out.indexes[i] = lastIndex;
    }
    return out;
}

}  // namespace

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw std::runtime_error("cannot write the PNG file " + path.string() + ": the picture has no proper size");
    }
    const std::optional<IndexedPicture> indexed = indexedForm(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write the PNG file " + path.string() + ": " + std::strerror(errno));
    }
    // libpng's simplified interface reports errors by its return value, so no
    // longjmp crosses our code. With a colour map it writes a palette PNG of as
    // few bits a pixel as the map's entries need (1, 2, 4 or 8).
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    int written = 0;
    if (indexed) {
        png.format = PNG_FORMAT_RGB_COLORMAP;
        png.colormap_entries = static_cast<png_uint_32>(indexed->palette.size() / 3);
        written = png_image_write_to_stdio(&png, file, 0, indexed->indexes.data(), 0, indexed->palette.data());
    } else {
        png.format = PNG_FORMAT_RGB;
        written = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), 0, nullptr);
    }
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

std::vector<std::uint8_t> pngBytes(const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw std::runtime_error("a PNG needs a picture of a proper size");
    }
    const std::optional<IndexedPicture> indexed = indexedForm(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    if (indexed) png.colormap_entries = static_cast<png_uint_32>(indexed->palette.size() / 3);
    const void* pixels = indexed ? static_cast<const void*>(indexed->indexes.data()) : image.rgb.data();
    const void* colourMap = indexed ? indexed->palette.data() : nullptr;
    // The first call sizes the PNG, the second writes it.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, colourMap)) {
        const std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot make a PNG of the picture: " + message);
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, colourMap)) {
        const std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot make a PNG of the picture: " + message);
    }
    out.resize(size);
    return out;
}

}  // namespace sc
