/*
 * Turns memory images made of blocks of two-bit pixels into indexed PNG pictures and back. On the
 * way out, blocks of one shape are laid out as a sheet, and their pixel values become palette
 * indices 0 to 3. What the pixels cannot tell, such as the block count or an unusual header, goes
 * into a text entry of the PNG as key=value lines. The way back reads that entry first, fills in
 * defaults, cuts the sheet up and packs the blocks again. Both functions must agree on the
 * defaults, since usual header values are not written.
 */
#include "authoring/image_converter.hpp"

#include <map>
#include <optional>
#include <sstream>

#include "authoring/authoring_error.hpp"
#include "authoring/file_bytes.hpp"
#include "authoring/png_file.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

constexpr char kTextKey[] = "salescourse";
constexpr std::uint16_t kScreenSegment = 0xB800;
// The widest sheet written, and also the width the reader assumes for several blocks without a
// columns line.
constexpr int kSheetColumns = 16;

// High byte first, the order headerWord reads, although the image itself stores the low byte
// first.
std::string hexWord(unsigned value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    return hex(bytes);
}

// The shape every block of a sheet shares.
struct BlockShape {
    unsigned bits = 0;  // width in bits, two a pixel
    unsigned rows = 0;
    int pixels() const { return static_cast<int>(bits / 2); }
    // Rounded up to whole bytes, while pixels() rounds down: 9 bits make 4 pixels but take 2 bytes
    // a row. A block 16 bits wide with 8 rows takes 4 + 2 * 8 = 20 bytes.
    std::size_t rowBytes() const { return (bits + 7) / 8; }
    std::size_t size() const { return 4 + rowBytes() * rows; }
};

// The leftmost pixel sits in the top two bits, so the byte 1B holds the pixels 0, 1, 2, 3.
int pixelOf(std::span<const std::uint8_t> row, int i) {
    return (row[static_cast<std::size_t>(i / 4)] >> (6 - 2 * (i % 4))) & 3;
}

}  // namespace

std::vector<std::uint8_t> pngFromScreenImage(std::span<const std::uint8_t> image, const std::string& name) {
    if (image.size() < kMemoryImageHeader || image[0] != kMemoryImageMark) {
        throw AuthoringError("is not a memory image (it does not begin with the mark byte 253)", name);
    }
    const std::size_t length = word(image, 5);
    if (image.size() - kMemoryImageHeader < length) {
        throw AuthoringError("is shorter than its header's length of " + std::to_string(length) + " bytes", name);
    }
    const auto payload = image.subspan(kMemoryImageHeader, length);
    if (payload.size() < 4)
        throw AuthoringError("holds no pixel block (its payload is " + std::to_string(payload.size()) + " bytes)",
                             name);
    const BlockShape shape{word(payload, 0), word(payload, 2)};
    // A width of one bit also ends here, since it rounds down to no pixels.
    if (shape.pixels() == 0 || shape.rows == 0)
        throw AuthoringError("holds an empty pixel block, which no picture shows", name);
    if (shape.size() > payload.size()) {
        throw AuthoringError("holds a pixel block of " + std::to_string(shape.pixels()) + "x" +
                                 std::to_string(shape.rows) + " pixels that needs " + std::to_string(shape.size()) +
                                 " bytes, but the payload has " + std::to_string(payload.size()),
                             name);
    }
    // Further blocks of the same shape make a sheet (a font of glyphs).
    std::size_t blocks = 1;
    // The size test must come first, as it keeps both word reads inside the payload. With blocks
    // of 20 bytes and a payload of 65, up to three blocks count and the last 5 bytes go to extra.
    // A block of another shape ends the sheet, and everything from there on is extra.
    while ((blocks + 1) * shape.size() <= payload.size() && word(payload, blocks * shape.size()) == shape.bits &&
           word(payload, blocks * shape.size() + 2) == shape.rows) {
        ++blocks;
    }
    const int columns = blocks > 1 ? static_cast<int>(std::min<std::size_t>(blocks, kSheetColumns)) : 1;
    // Rounded up: 20 blocks in 16 columns need (20 + 15) / 16 = 2 rows.
    const int sheetRows =
        static_cast<int>((blocks + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));

    IndexedPng png;
    png.width = columns * shape.pixels();
    png.height = sheetRows * static_cast<int>(shape.rows);
    // Places after the last block keep the value 0, which the reader insists on.
    png.pixels.assign(static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height), 0);
    const GraphicsScreen screen;
    for (int v = 0; v < 4; ++v) png.palette.push_back(screen.rgb(v));
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto block = payload.subspan(b * shape.size(), shape.size());
        const int left = static_cast<int>(b % static_cast<std::size_t>(columns)) * shape.pixels();
        const int top = static_cast<int>(b / static_cast<std::size_t>(columns)) * static_cast<int>(shape.rows);
        for (unsigned r = 0; r < shape.rows; ++r) {
            const auto row = block.subspan(4 + r * shape.rowBytes(), shape.rowBytes());
            for (int i = 0; i < shape.pixels(); ++i) {
                png.pixels[static_cast<std::size_t>(top + static_cast<int>(r)) * static_cast<std::size_t>(png.width) +
                           static_cast<std::size_t>(left + i)] = static_cast<std::uint8_t>(pixelOf(row, i));
            }
            // Bits past the last pixel would be lost in a picture.
            for (std::size_t bit = 2 * static_cast<std::size_t>(shape.pixels()); bit < 8 * shape.rowBytes(); ++bit) {
                // Bits are counted from the top of the byte. With a width of 9 bits the 4 pixels
                // use bits 0 to 7, so bits 8 to 15 must be clear; otherwise the conversion stops
                // rather than drop them.
                if (row[bit / 8] & (0x80 >> (bit % 8))) {
                    throw AuthoringError("has bits set past the last pixel of a row (block " + std::to_string(b + 1) +
                                             ", row " + std::to_string(r + 1) + "), which no picture shows",
                                         name);
                }
            }
        }
    }
    std::ostringstream meta;
    if (blocks > 1) meta << "blocks=" << blocks << "\ncolumns=" << columns << "\n";
    // Needed for odd widths alone: 9 bits and 8 bits both show as 4 pixels, and the reader would
    // assume 8.
    if (shape.bits != 2u * static_cast<unsigned>(shape.pixels())) meta << "bits=" << shape.bits << "\n";
    if (word(image, 1) != kScreenSegment) meta << "segment=" << hexWord(word(image, 1)) << "\n";
    if (word(image, 3) != 0) meta << "offset=" << hexWord(word(image, 3)) << "\n";
    if (blocks * shape.size() < payload.size()) meta << "extra=" << hex(payload.subspan(blocks * shape.size())) << "\n";
    if (image.size() > kMemoryImageHeader + length)
        meta << "tail=" << hex(image.subspan(kMemoryImageHeader + length)) << "\n";
    if (!meta.str().empty()) png.texts[kTextKey] = meta.str();
    return encodePng(png);
}

std::vector<std::uint8_t> screenImageFromPng(std::span<const std::uint8_t> data, const std::string& name) {
    const IndexedPng png = decodePng(data, name);
    // Checked before packing because a value above 3 does not fit in two bits and would spill into
    // the neighbouring pixel.
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        if (png.pixels[i] > 3) {
            throw AuthoringError("has colour index " + std::to_string(png.pixels[i]) + " at pixel (" +
                                     std::to_string(i % static_cast<std::size_t>(png.width)) + ", " +
                                     std::to_string(i / static_cast<std::size_t>(png.width)) +
                                     "); a course image has four colours, index 0 to 3",
                                 name);
        }
    }
    std::map<std::string, std::string> meta;
    if (auto it = png.texts.find(kTextKey); it != png.texts.end()) {
        std::istringstream lines(it->second);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            const auto eq = line.find('=');
            const std::string key = line.substr(0, eq);
            // Unknown keys are refused, so a misspelt one cannot quietly fall back to a default.
            // If a key is repeated, the later line wins.
            if (eq == std::string::npos || (key != "blocks" && key != "columns" && key != "bits" && key != "segment" &&
                                            key != "offset" && key != "extra" && key != "tail")) {
                throw AuthoringError("has \"" + line +
                                         "\" in its salescourse text, which is none of blocks, columns, "
                                         "bits, segment, offset, extra, tail",
                                     name);
            }
            meta[key] = line.substr(eq + 1);
        }
    }
    auto number = [&](const char* key, long fallback, long most) {
        auto it = meta.find(key);
        if (it == meta.end()) return fallback;
        try {
            std::size_t used = 0;
            const long v = std::stol(it->second, &used);
            // The whole value must be used up, so "12x" is refused. Text that is no number, or one
            // too large for stol, throws, is caught here and ends in the same error below.
            if (used == it->second.size() && v >= 1 && v <= most) return v;
        } catch (const std::exception&) {
        }
        throw AuthoringError("has " + std::string(key) + "=" + it->second +
                                 " in its salescourse text, not a number from 1 to " + std::to_string(most),
                             name);
    };
    auto bytes = [&](const char* key) {
        auto it = meta.find(key);
        // An absent key and an empty value both give no bytes, which headerWord takes as a request
        // for the default.
        if (it == meta.end()) return std::vector<std::uint8_t>();
        auto b = unhex(it->second);
        if (!b)
            throw AuthoringError("has " + std::string(key) + "= in its salescourse text that is not hex digits", name);
        return *b;
    };
    auto headerWord = [&](const char* key, unsigned fallback) {
        auto b = bytes(key);
        if (b.empty()) return fallback;
        if (b.size() != 2) throw AuthoringError("has " + std::string(key) + "= of other than four hex digits", name);
        return static_cast<unsigned>(b[0] << 8 | b[1]);
    };
    const long blocks = number("blocks", 1, 65535);
    // Depends on blocks being read first: it sets both the default and the most columns allowed,
    // so a sheet has no column without a block.
    const long columns = number("columns", blocks > 1 ? std::min<long>(blocks, kSheetColumns) : 1, blocks);
    const long sheetRows = (blocks + columns - 1) / columns;
    if (png.width % columns != 0 || png.height % sheetRows != 0) {
        throw AuthoringError("is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                                 " pixels, which does not divide into a sheet of " + std::to_string(columns) + " by " +
                                 std::to_string(sheetRows) + " blocks",
                             name);
    }
    const int width = png.width / static_cast<int>(columns);
    const int height = png.height / static_cast<int>(sheetRows);
    const long bits = number("bits", 2L * width, 65535);
    // Integer division lets through exactly twice the width or one bit more, the odd width that
    // the bits line exists for.
    if (bits / 2 != width)
        throw AuthoringError(
            "has bits=" + std::to_string(bits) + " for blocks " + std::to_string(width) + " pixels wide", name);
    const BlockShape shape{static_cast<unsigned>(bits), static_cast<unsigned>(height)};
    auto pixel = [&](long x, long y) { return png.pixels[static_cast<std::size_t>(y * png.width + x)]; };

    std::vector<std::uint8_t> payload;
    // Runs over the places of the sheet, not just its blocks, so that stray pixels in the unused
    // places at the end are reported instead of lost.
    for (long b = 0; b < columns * sheetRows; ++b) {
        const long left = (b % columns) * width, top = (b / columns) * height;
        if (b >= blocks) {
            for (long y = top; y < top + height; ++y) {
                for (long x = left; x < left + width; ++x) {
                    if (pixel(x, y) != 0) {
                        throw AuthoringError("has pixels in the sheet's place after its " + std::to_string(blocks) +
                                                 " blocks (at " + std::to_string(x) + ", " + std::to_string(y) + ")",
                                             name);
                    }
                }
            }
            continue;
        }
        putWord(payload, shape.bits);
        putWord(payload, shape.rows);
        for (long y = top; y < top + height; ++y) {
            // Starts as zeros because pixels are merged in with OR, and bits past the last pixel
            // stay clear, as pngFromScreenImage requires.
            std::vector<std::uint8_t> row(shape.rowBytes(), 0);
            for (long i = 0; i < width; ++i)
                row[static_cast<std::size_t>(i / 4)] |=
                    static_cast<std::uint8_t>(pixel(left + i, y) << (6 - 2 * (i % 4)));
            payload.insert(payload.end(), row.begin(), row.end());
        }
    }
    const auto extra = bytes("extra");
    payload.insert(payload.end(), extra.begin(), extra.end());
    // Block headers and extra bytes count here, because the header's 16-bit length covers them;
    // the tail is added later and does not.
    if (payload.size() > 0xFFFF) {
        throw AuthoringError(
            "makes " + std::to_string(payload.size()) + " bytes of pixel blocks; a memory image holds at most 65535",
            name);
    }
    std::vector<std::uint8_t> out = {kMemoryImageMark};
    putWord(out, headerWord("segment", kScreenSegment));
    putWord(out, headerWord("offset", 0));
    putWord(out, static_cast<unsigned>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    const auto tail = bytes("tail");
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace sc
