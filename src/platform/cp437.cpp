/*
 * Converts between code page 437 bytes and Unicode, and between such byte strings and UTF-8.
 * kGlyphs is the single source: toUnicode indexes it, and reverseTable inverts it on first use for
 * fromUnicode. toUtf8 and fromUtf8 run these lookups over whole strings; toUtf8 accepts any byte,
 * whereas fromUtf8 fails as a whole on the first malformed sequence or character without a byte.
 */
#include "platform/cp437.hpp"

#include <array>
#include <unordered_map>

namespace sc::cp437 {
namespace {

// The index is the byte value, so the order must not change. Entries 0, 0x20 and 0xFF all hold the
// space, which the reverse table has to tell apart.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,
};

const std::unordered_map<char32_t, std::uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        for (int b = 255; b >= 1; --b) {
            // Of the bytes shown as a space only 0x20 itself is entered, so a space never turns
            // into byte 255.
            if (kGlyphs[b] != 0x20 || b == 0x20) t[kGlyphs[b]] = static_cast<std::uint8_t>(b);
        }
        // Control codes map to themselves in addition to the glyphs: U+0003 and U+2665 both give
        // byte 3. The way back yields only the glyph, so U+0003 does not survive a round trip.
        for (char32_t c = 0; c < 0x20; ++c) t[c] = static_cast<std::uint8_t>(c);
        t[0x7F] = 0x7F;
        t[0x00A0] = 0xFF;  // the no-break space is the glyph-less byte 255
        return t;
    }();
    return table;
}

}  // namespace

char32_t toUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> fromUnicode(char32_t codePoint) {
    const auto& t = reverseTable();
    auto it = t.find(codePoint);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

namespace {

// `c` as UTF-8 at `to` (room for four bytes): how many bytes it took.
std::size_t encodeUtf8(char* to, char32_t c) {
    if (c < 0x80) {
        to[0] = static_cast<char>(c);
        return 1;
    }
    // Two bytes carry 5 and 6 bits: 0xE9 splits into 3 and 0x29, giving 0xC3 0xA9.
    if (c < 0x800) {
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (c >> 18));
    to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, encodeUtf8(bytes, c));
}

std::string toUtf8(std::string_view bytes) {
    // A code page 437 character is at most three bytes of UTF-8: the text is written
    // in place, a byte at a time, with no call that can grow the string on the way
    // (the browser's build pays for every such call: this runs at every key wait).
    std::string out(bytes.size() * 3, '\0');
    std::size_t at = 0;
    for (char b : bytes) at += encodeUtf8(out.data() + at, toUnicode(static_cast<std::uint8_t>(b)));
    // Cuts off the unused room: bytes 0x41 0x82 reserve six bytes and fill three, one for the
    // letter A and two for U+00E9.
    out.resize(at);
    return out;
}

// Decodes one sequence per pass and looks its code point up. On failure the part already converted
// is dropped, and bad, if given, receives U+FFFD for malformed input or the character that has no
// byte; on success it is left untouched.
std::optional<std::string> fromUtf8(std::string_view text, char32_t* bad) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A
        // stray continuation byte such as 0x80 matches none and gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        // The last byte of the sequence would sit at i + extra, so this also stops a sequence cut
        // off by the end of the text before it is read.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            if (bad) *bad = 0xFFFD;
            return std::nullopt;
        }
        // The mask drops the length bits, leaving 5, 4 or 3 bits for one, two or three following
        // bytes. For 0xC3 0xA9, c starts as 3 and becomes 0xE9 in the loop.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                if (bad) *bad = 0xFFFD;
                return std::nullopt;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Each length has a least value it may encode: 0xC0 0x80 decodes to 0, below 0x80, and is
        // refused, so a NUL cannot arrive in two bytes.
        if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            if (bad) *bad = 0xFFFD;
            return std::nullopt;
        }
        i += static_cast<std::size_t>(extra) + 1;
        auto byte = fromUnicode(c);
        if (!byte) {
            if (bad) *bad = c;
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace sc::cp437
