#pragma once
// Reading back the pictures the terminal frontend sends, as a terminal would:
// kitty graphics commands (keys, base64 chunks, zlib or PNG) and sixel images
// (colour registers, bands, repeats), so tests can compare them with the screen's pixels.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sc::test {

struct KittyCommand {
    std::map<std::string, std::string> keys;
    std::string payload;
};

// The kitty graphics commands (ESC _ G keys ; payload ESC \) in `bytes`, in order.
inline std::vector<KittyCommand> kittyCommands(std::string_view bytes) {
    std::vector<KittyCommand> out;
    for (std::size_t at = bytes.find("\x1b_G"); at != std::string_view::npos; at = bytes.find("\x1b_G", at)) {
        const std::size_t end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "a kitty graphics command without its terminator";
            break;
        }
        const std::string_view text = bytes.substr(at + 3, end - at - 3);
        const std::size_t semicolon = std::min(text.find(';'), text.size());
        KittyCommand command;
        const std::string_view keys = text.substr(0, semicolon);
        for (std::size_t k = 0; k < keys.size();) {
            const std::size_t comma = std::min(keys.find(',', k), keys.size());
            const std::string_view pair = keys.substr(k, comma - k);
            const std::size_t equals = pair.find('=');
            EXPECT_NE(equals, std::string_view::npos) << "a key without a value: " << pair;
            if (equals != std::string_view::npos) {
                command.keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
            }
            k = comma + 1;
        }
        if (semicolon < text.size()) command.payload = std::string(text.substr(semicolon + 1));
        out.push_back(std::move(command));
        at = end + 2;
    }
    return out;
}

inline std::vector<std::uint8_t> fromBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    unsigned group = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        else {
            ADD_FAILURE() << "not base64: " << int(c);
            return out;
        }
        group = (group << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(group >> bits));
        }
    }
    return out;
}

inline std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& bytes, std::size_t expected) {
    std::vector<std::uint8_t> out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
    out.resize(size);
    return out;
}

// A PNG read back: its size, its pixels as RGB and how many colours its palette
// has (0 for a PNG without one).
struct DecodedPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    int paletteColours = 0;
};

inline DecodedPng decodePng(const std::vector<std::uint8_t>& bytes) {
    DecodedPng out;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "not a PNG: " << png.message;
        return out;
    }
    if (png.format & PNG_FORMAT_FLAG_COLORMAP) out.paletteColours = static_cast<int>(png.colormap_entries);
    png.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "a PNG that does not decode: " << png.message;
    }
    return out;
}

// A transmission's payload: the chunks' payloads from base64, joined.
inline std::vector<std::uint8_t> kittyPayload(const std::vector<KittyCommand>& chunks) {
    // Each chunk's payload is whole base64 (padded), or one stream cut at multiples of four.
    std::vector<std::uint8_t> data;
    for (const auto& c : chunks) {
        const std::vector<std::uint8_t> part = fromBase64(c.payload);
        data.insert(data.end(), part.begin(), part.end());
    }
    return data;
}

// A transmission's data as RGB: the payload decoded as a PNG where the first
// chunk says f=100, inflated where it says o=z (to the size its s= and v= give),
// the alpha channel dropped where it says f=32.
inline std::vector<std::uint8_t> kittyData(const std::vector<KittyCommand>& chunks) {
    if (chunks.empty()) return {};
    std::vector<std::uint8_t> data = kittyPayload(chunks);
    const auto& first = chunks.front().keys;
    if (first.count("f") && first.at("f") == "100") return decodePng(data).rgb;
    const bool rgba = first.count("f") && first.at("f") == "32";
    if (first.count("o") && first.at("o") == "z") {
        const std::size_t size = std::stoul(first.at("s")) * std::stoul(first.at("v")) * (rgba ? 4 : 3);
        data = inflated(data, size);
    }
    if (rgba) {
        std::vector<std::uint8_t> rgb;
        rgb.reserve(data.size() / 4 * 3);
        for (std::size_t i = 0; i + 3 < data.size(); i += 4) rgb.insert(rgb.end(), data.begin() + i, data.begin() + i + 3);
        data = std::move(rgb);
    }
    return data;
}

struct SixelImage {
    std::string introducer;  // the parameters before 'q'
    int width = 0, height = 0;  // from the raster attributes
    std::map<int, std::array<int, 3>> registers;  // red, green, blue in percent
    std::vector<int> pixels;  // register numbers, -1 where no sixel set a pixel
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes one sixel image, from its ESC P to its ESC \.
inline SixelImage decodeSixel(std::string_view bytes) {
    SixelImage image;
    if (bytes.substr(0, 2) != "\x1bP" || bytes.size() < 4 || bytes.substr(bytes.size() - 2) != "\x1b\\") {
        ADD_FAILURE() << "no sixel image";
        return image;
    }
    const std::size_t q = bytes.find('q');
    image.introducer = std::string(bytes.substr(2, q - 2));
    std::size_t i = q + 1;
    const std::size_t end = bytes.size() - 2;
    auto number = [&] {
        int n = 0;
        while (i < end && bytes[i] >= '0' && bytes[i] <= '9') n = n * 10 + (bytes[i++] - '0');
        return n;
    };
    auto numbers = [&] {
        std::vector<int> out{number()};
        while (i < end && bytes[i] == ';') {
            ++i;
            out.push_back(number());
        }
        return out;
    };
    int x = 0, y = 0, colour = 0;
    while (i < end) {
        const char c = bytes[i++];
        if (c == '"') {
            const auto p = numbers();
            EXPECT_EQ(p.size(), 4u);
            EXPECT_EQ(x + y, 0) << "raster attributes after the first sixel";
            if (p.size() == 4) {
                image.width = p[2];
                image.height = p[3];
                image.pixels.assign(static_cast<std::size_t>(p[2] * p[3]), -1);
            }
        } else if (c == '#') {
            const auto p = numbers();
            colour = p[0];
            if (p.size() > 1) {
                EXPECT_EQ(p.size(), 5u);
                EXPECT_EQ(p[1], 2) << "colours in RGB";
                if (p.size() == 5) image.registers[p[0]] = {p[2], p[3], p[4]};
            } else {
                EXPECT_TRUE(image.registers.count(colour)) << "register " << colour << " used before it is set";
            }
        } else if (c == '$') {
            x = 0;
        } else if (c == '-') {
            x = 0;
            y += 6;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            int repeat = 1;
            char sixel = c;
            if (c == '!') {
                repeat = number();
                sixel = i < end ? bytes[i++] : '?';
                EXPECT_TRUE(sixel >= '?' && sixel <= '~');
            }
            for (int k = 0; k < repeat; ++k, ++x) {
                for (int bit = 0; bit < 6; ++bit) {
                    if (!((sixel - '?') & (1 << bit))) continue;
                    if (x >= image.width || y + bit >= image.height) {
                        ADD_FAILURE() << "a sixel outside the image at " << x << "," << y + bit;
                        return image;
                    }
                    image.pixels[static_cast<std::size_t>((y + bit) * image.width + x)] = colour;
                }
            }
        } else {
            ADD_FAILURE() << "unexpected byte " << int(c) << " in a sixel image";
        }
    }
    return image;
}

// The pixels of a decoded sixel image that do not show the colour of `source`
// (24-bit RGB) with each of its pixels a block of scaleX x scaleY, channels in
// percent, within `tolerance` percent points a channel.
inline int sixelMismatches(const SixelImage& image, int sourceWidth, int sourceHeight,
                           const std::vector<std::uint8_t>& source, int scaleX, int scaleY, int tolerance = 0) {
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int sx = x / scaleX, sy = y / scaleY;
            if (sx >= sourceWidth || sy >= sourceHeight) {
                ++wrong;
                continue;
            }
            const std::uint8_t* p = source.data() + (static_cast<std::size_t>(sy) * sourceWidth + sx) * 3;
            std::array<int, 3> want{};
            for (std::size_t k = 0; k < 3; ++k) want[k] = (p[k] * 100 + 127) / 255;
            const int reg = image.at(x, y);
            if (reg < 0 || !image.registers.count(reg)) {
                ++wrong;
                continue;
            }
            const auto& got = image.registers.at(reg);
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::abs(got[k] - want[k]) > tolerance) {
                    ++wrong;
                    break;
                }
            }
        }
    }
    return wrong;
}

}  // namespace sc::test
