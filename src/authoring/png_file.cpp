/*
 * Decodes and encodes indexed PNG pictures held wholly in memory, through libpng. The callbacks
 * move bytes between libpng and a PngIo, and an error puts its message there before jumping back
 * to the setjmp in readPixels or writePixels. Those two then return false, and decodePng or
 * encodePng, which own every buffer and the libpng structs, throw the AuthoringError. So the C++
 * exception starts only after the long jump has ended.
 */
#include "authoring/png_file.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "authoring/authoring_error.hpp"

namespace sc {
namespace {

// As many as a picture of 1024x1024 has; checked before the pixel buffer is sized, so a header
// alone cannot ask for a huge allocation.
constexpr std::size_t kMostPixels = std::size_t{1} << 20;

// What the libpng callbacks share with us: the bytes and the last error message.
struct PngIo {
    // Reading uses in, size and at, where at never passes size; writing uses only out, which
    // points to the caller's vector.
    const std::uint8_t* in = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::vector<std::uint8_t>* out = nullptr;
    char error[200] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    // The message is copied, cut to the buffer's 199 characters, so that it outlives the jump.
    // libpng requires that an error handler does not return.
    std::snprintf(io->error, sizeof io->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep into, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all the bytes are there. The
    // subtraction cannot wrap, as at stays within size.
    if (io->size - io->at < length) png_error(png, "the file ends early");
    std::memcpy(into, io->in + io->at, length);
    io->at += length;
}

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    io->out->insert(io->out->end(), data, data + length);
}

// A vector needs no flushing, but with a null here libpng would take its default, which treats the
// io pointer as a FILE.
void flushNothing(png_structp) {}

struct Header {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
};

// The part that libpng may leave by its long jump: every object it uses lives in
// the caller, so no destructor is skipped. False when libpng reported an error.
bool readPixels(png_structp png, png_infop info, PngIo& io, Header& header, IndexedPng& out,
                std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &io, readBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.colourType, nullptr, nullptr,
                 nullptr);
    const bool indexed = header.colourType == PNG_COLOR_TYPE_PALETTE || header.colourType == PNG_COLOR_TYPE_GRAY;
    // True here means only that the header was read: out stays empty, and decodePng makes the same
    // tests on the header to word the refusal.
    if (!indexed || header.depth > 8 || std::size_t{header.width} * header.height > kMostPixels) return true;
    // Gives each pixel a byte of its own without scaling it, so a two-bit grey level 3 stays 3 and
    // serves as the index. The row pointers below count on width bytes a row.
    png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    out.pixels.resize(std::size_t{header.width} * header.height);
    rows.resize(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = out.pixels.data() + std::size_t{y} * header.width;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels into the same info, so decodePng also finds texts that
    // stand at the file's end.
    png_read_end(png, info);
    return true;
}

bool writePixels(png_structp png, png_infop info, PngIo& io, const IndexedPng& picture, std::vector<png_color>& palette,
                 std::vector<png_text>& texts, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &io, writeBytes, flushNothing);
    // Two bits hold the indexes 0 to 3, enough for four colours; a fifth colour moves the picture
    // to eight bits.
    const int depth = palette.size() <= 4 ? 2 : 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(png, info);
    // Must follow png_write_info, which sets the bit depth libpng packs to. The rows hold a byte a
    // pixel, and at two bits four of them go into one byte of the file.
    if (depth < 8) png_set_packing(png);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

// Frees the libpng structs on every way out, the throws included; either pointer may still be null
// when creation failed.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

}  // namespace

IndexedPng decodePng(std::span<const std::uint8_t> data, const std::string& name) {
    // The size test comes first, as the comparison reads eight bytes. Reading then starts again at
    // byte 0, so libpng sees the signature too.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw AuthoringError("is not a PNG file", name);
    PngIo io;
    io.in = data.data();
    io.size = data.size();
    IndexedPng out;
    Header header;
    std::vector<png_bytep> rows;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) throw AuthoringError("cannot read the PNG file (out of memory)", name);
    if (!readPixels(s.png, s.info, io, header, out, rows)) {
        throw AuthoringError(std::string("is not a readable PNG file: ") + io.error, name);
    }
    if (header.colourType != PNG_COLOR_TYPE_PALETTE && header.colourType != PNG_COLOR_TYPE_GRAY) {
        throw AuthoringError("is not an indexed PNG: a course image is a palette PNG of four colours (index 0 to 3)",
                             name);
    }
    if (header.depth > 8)
        throw AuthoringError("has 16-bit grey levels; a course image is a palette PNG of four colours", name);
    if (std::size_t{header.width} * header.height > kMostPixels) {
        throw AuthoringError("is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                                 " pixels, far larger than any course image",
                             name);
    }
    // The palette and texts belong to the info struct and go with it when s is destroyed, so they
    // are copied out. A grey picture without a palette leaves out.palette empty.
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.info, &colours, &count) == PNG_INFO_PLTE) {
        for (int i = 0; i < count; ++i) {
            out.palette.push_back(std::uint32_t{colours[i].red} << 16 | std::uint32_t{colours[i].green} << 8 |
                                  colours[i].blue);
        }
    }
    png_textp texts = nullptr;
    const int textCount = png_get_text(s.png, s.info, &texts, nullptr);
    for (int i = 0; i < textCount; ++i) {
        // When a keyword comes twice, the later text replaces the earlier one.
        out.texts[texts[i].key] = std::string(texts[i].text ? texts[i].text : "", texts[i].text_length);
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const IndexedPng& picture) {
    std::vector<std::uint8_t> bytes;
    PngIo io;
    io.out = &bytes;
    std::vector<png_color> palette;
    for (std::uint32_t rgb : picture.palette) {
        palette.push_back(
            {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});
    }
    // png_text takes pointers to characters that are not const, hence the copies. Both vectors are
    // filled before any pointer is taken, since growing them could move the strings.
    std::vector<std::string> keys, values;
    for (const auto& [key, value] : picture.texts) {
        keys.push_back(key);
        values.push_back(value);
    }
    std::vector<png_text> texts(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[i].key = keys[i].data();
        texts[i].text = values[i].data();
        texts[i].text_length = values[i].size();
    }
    std::vector<std::uint8_t> pixels = picture.pixels;
    // The rows point into the copy of the pixels, which must hold width times height bytes: at
    // width 320, row 2 starts at byte 640.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * picture.width;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    // An empty error text means that a struct could not be created, before libpng had anything to
    // report.
    if (!s.png || !s.info || !writePixels(s.png, s.info, io, picture, palette, texts, rows)) {
        throw AuthoringError(std::string("cannot make the PNG picture: ") + (io.error[0] ? io.error : "out of memory"));
    }
    return bytes;
}

}  // namespace sc
