#pragma once
// Messages to the learner's or author's terminal may quote course bytes; none of
// them reaches the terminal as a control code.

#include <string>
#include <string_view>

namespace sc {

// The text with every control character shown as "?": the bytes below 32 and 127,
// the C1 controls (U+0080 to U+009F, which a terminal may take as CSI and the
// like), and every byte that is not part of well-formed UTF-8 (a raw 0x9B is an
// 8-bit CSI to some terminals). Well-formed UTF-8 text stays as it is.
inline std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += (b < 32 || b == 127) ? '?' : static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool whole = length != 0 && i + length <= text.size();
        char32_t code = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            whole = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not well-formed.
        if (whole) {
            whole = !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
                    !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
        }
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        if (code <= 0x9F) {  // a C1 control
            out += '?';
            i += length;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace sc
