#include "platform/shown_name.hpp"

#include "platform/cp437.hpp"
#include "platform/printable.hpp"

namespace sc {

std::string shownInCp437(std::string_view name) {
    // printable() leaves well-formed UTF-8 without control characters: one code point at a time from there.
    const std::string text = printable(name);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const auto byte = cp437::fromUtf8(std::string_view(text).substr(i, length));
        out += byte ? *byte : std::string("?");
        i += length;
    }
    return out;
}

}  // namespace sc
