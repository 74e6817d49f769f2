#include "frontends/terminal/terminal_image.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "frontends/pixels/png_writer.hpp"

namespace sc {
namespace {

void appendNumber(std::string& out, long n) { out += std::to_string(n); }

std::uint32_t rgbAt(const RgbImage& picture, int x, int y) {
    const std::uint8_t* p = picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// A colour channel as sixel colour registers give it: 0 to 100 percent.
int percent(std::uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

// `count` sixels `ch` in a row: one repeat introducer where that is shorter.
void appendRun(std::string& out, int count, char ch) {
    if (count > 3) {
        out += '!';
        appendNumber(out, count);
        out += ch;
    } else {
        out.append(static_cast<std::size_t>(count), ch);
    }
}

}  // namespace

std::string base64Text(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const unsigned group = static_cast<unsigned>(bytes[i]) << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) |
                               (left > 2 ? bytes[i + 2] : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

std::string kittyImage(const RgbImage& picture, int columns, int rows) {
    const std::string data = base64Text(pngBytes(picture));
    std::string out;
    for (std::size_t at = 0;; at += kKittyChunk) {
        const bool last = at + kKittyChunk >= data.size();
        out += "\x1b_G";
        if (at == 0) {
            // Transmit and place: a PNG (its size is its own), the placement over the
            // cells, which the terminal scales it to; the cursor stays.
            out += "a=T,f=100,i=";
            appendNumber(out, kKittyImageId);
            out += ",p=1,c=";
            appendNumber(out, columns);
            out += ",r=";
            appendNumber(out, rows);
            out += ",C=1,";
        }
        // Each command silences its own answer: the terminal does not carry q= over from the first.
        out += last ? "q=2,m=0;" : "q=2,m=1;";
        out.append(data, at, kKittyChunk);
        out += "\x1b\\";
        if (last) break;
    }
    return out;
}

PixelScale sixelScale(PixelSize cell, int columns, int rows, int pictureWidth, int pictureHeight) {
    return {std::max(1, cell.width * columns / std::max(1, pictureWidth)),
            std::max(1, cell.height * rows / std::max(1, pictureHeight))};
}

std::string sixelImage(const RgbImage& picture, PixelScale scale) {
    if (picture.width <= 0 || picture.height <= 0 || scale.x <= 0 || scale.y <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
        throw std::invalid_argument("a sixel image needs pixels");
    }
    // The registers: the picture's own colours in its order, then any others as they come.
    std::vector<std::uint32_t> palette(picture.colourOrder.begin(), picture.colourOrder.end());
    std::vector<std::uint8_t> source(static_cast<std::size_t>(picture.width) * picture.height);
    std::size_t last = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t colour = rgbAt(picture, x, y);
            if (last >= palette.size() || palette[last] != colour) {
                last = std::find(palette.begin(), palette.end(), colour) - palette.begin();
                if (last == palette.size()) {
                    if (palette.size() == 256) throw std::invalid_argument("a sixel image has 256 colours at most");
                    palette.push_back(colour);
                }
            }
            source[static_cast<std::size_t>(y) * picture.width + x] = static_cast<std::uint8_t>(last);
        }
    }
    const int width = picture.width * scale.x, height = picture.height * scale.y;

    // Pixel aspect 1:1, pixels no sixel sets left as they are, the image's size.
    std::string out = "\x1bP0;1;0q\"1;1;";
    appendNumber(out, width);
    out += ';';
    appendNumber(out, height);
    for (std::size_t n = 0; n < palette.size(); ++n) {
        out += '#';
        appendNumber(out, static_cast<long>(n));
        out += ";2;";
        appendNumber(out, percent((palette[n] >> 16) & 0xFF));
        out += ';';
        appendNumber(out, percent((palette[n] >> 8) & 0xFF));
        out += ';';
        appendNumber(out, percent(palette[n] & 0xFF));
    }
    // A band's sixels colour by colour, at the picture's own width (each then
    // repeated scale.x times): bit r of a sixel is the band's row r.
    std::vector<std::uint8_t> bits(palette.size() * static_cast<std::size_t>(picture.width));
    std::vector<bool> used(palette.size());
    for (int top = 0; top < height; top += 6) {
        std::fill(bits.begin(), bits.end(), 0);
        std::fill(used.begin(), used.end(), false);
        for (int r = 0; r < 6 && top + r < height; ++r) {
            const std::uint8_t* row = source.data() + static_cast<std::size_t>((top + r) / scale.y) * picture.width;
            for (int x = 0; x < picture.width; ++x) {
                bits[row[x] * static_cast<std::size_t>(picture.width) + x] |= static_cast<std::uint8_t>(1 << r);
                used[row[x]] = true;
            }
        }
        if (top > 0) out += '-';
        bool first = true;
        for (std::size_t n = 0; n < palette.size(); ++n) {
            if (!used[n]) continue;
            if (!first) out += '$';
            first = false;
            out += '#';
            appendNumber(out, static_cast<long>(n));
            const std::uint8_t* sixels = bits.data() + n * static_cast<std::size_t>(picture.width);
            // The run of empty sixels at the end of the band draws nothing: left out.
            int end = picture.width;
            while (end > 0 && sixels[end - 1] == 0) --end;
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && sixels[x + run] == sixels[x]) ++run;
                appendRun(out, run * scale.x, static_cast<char>('?' + sixels[x]));
                x += run;
            }
        }
    }
    out += "\x1b\\";
    return out;
}

ImageConverter::ImageConverter(GraphicsOutput output, PixelSize cell) : output_(output), cell_(cell) {
    if (output == GraphicsOutput::Blocks) throw std::invalid_argument("an image converter makes sixel or kitty images");
}

std::string ImageConverter::convert(const RgbImage& picture, int rows) const {
    constexpr int kColumns = TerminalScreen::kPictureColumns;
    if (output_ == GraphicsOutput::Kitty) return kittyImage(picture, kColumns, rows);
    // Sixel scrolling that leaves the cursor beside the image's last row (xterm's mode 8452),
    // for the image's time only: one down to the terminal's last row then scrolls nothing.
    return "\x1b[?8452h" + sixelImage(picture, sixelScale(cell_, kColumns, rows, picture.width, picture.height)) +
           "\x1b[?8452l";
}

}  // namespace sc
