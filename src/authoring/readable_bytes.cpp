/*
 * Converts between the readable UTF-8 notation and raw code page 437 bytes, in both directions.
 * Reading in, plain runs are converted in one piece while brace escapes are worked out one at a
 * time and slotted between them, so the bytes come out in text order. Going out, each byte is
 * looked at alone and becomes either an escape or its glyph.
 */
#include "authoring/readable_bytes.hpp"

#include <cstdio>

#include "authoring/authoring_error.hpp"
#include "platform/cp437.hpp"

namespace sc {
namespace {

constexpr unsigned char kFirstColourCode = 228;
constexpr unsigned char kMarker = 16;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte an escape's name stands for ("c3", "marker", "x1A").
int escapeByte(std::string_view name) {
    if (name == "marker") return kMarker;
    if (name.size() == 3 && (name[0] == 'x' || name[0] == 'X')) {
        const int high = hexValue(name[1]), low = hexValue(name[2]);
        if (high >= 0 && low >= 0) return high * 16 + low;
    }
    // At most two digits pass the size test, so k stays below 100 and cannot overflow; c27 gives
    // 228 + 27 = 255, while c28 falls through to -1.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'c') {
        int k = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return -1;
            k = k * 10 + (name[i] - '0');
        }
        if (k <= 255 - kFirstColourCode) return kFirstColourCode + k;
    }
    return -1;
}

std::string characterName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string bytesFromReadable(std::string_view text) {
    std::string out;
    std::size_t start = 0;  // the plain run not yet converted
    // Must run before an escape's byte is appended, or the plain text in front of it would land
    // after it. A failure that leaves bad at 0 names no character, so it is reported as malformed
    // UTF-8.
    auto flush = [&](std::size_t end) {
        char32_t bad = 0;
        auto bytes = cp437::fromUtf8(text.substr(start, end - start), &bad);
        if (!bytes) {
            if (bad == 0) throw AuthoringError("the text is not UTF-8");
            throw AuthoringError("the character " + characterName(bad) + " has no code page 437 byte");
        }
        out += *bytes;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        flush(i);
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            // Steps i onto the second brace so that the loop does not take it for the start of
            // another escape.
            start = ++i + 1;
            continue;
        }
        const auto close = text.find('}', i);
        const std::string_view name =
            close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
        const int byte = close == std::string_view::npos ? -1 : escapeByte(name);
        if (byte < 0) {
            throw AuthoringError("unknown escape {" + std::string(name.substr(0, 12)) +
                                 (close == std::string_view::npos ? "" : "}") +
                                 " (escapes are {c0} to {c27}, {marker}, {xHH}; write {{ for a brace)");
        }
        out += static_cast<char>(byte);
        i = close;
        start = close + 1;
    }
    flush(text.size());
    return out;
}

std::string glyphOf(unsigned char byte) {
    std::string out;
    cp437::appendUtf8(out, byte == 0xFF ? char32_t{0xA0} : cp437::toUnicode(byte));
    return out;
}

std::string readableFromBytes(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Tested first, so byte 255 is written as {c27} and never as the no-break space glyphOf
        // gives it.
        if (b >= kFirstColourCode) {
            out += "{c" + std::to_string(b - kFirstColourCode) + "}";
        } else if (b == kMarker) {
            out += "{marker}";
        } else if (b == 0) {
            out += "{x00}";
        } else if (b == '{') {
            out += "{{";
        } else {
            out += glyphOf(b);
        }
    }
    return out;
}

}  // namespace sc
