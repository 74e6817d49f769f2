#pragma once
// Messages to the learner's or author's terminal may quote course bytes; none of
// them reaches the terminal as a control code.

#include <string>
#include <string_view>

namespace sc {

// The text with every control byte (below 32, and 127) shown as "?".
inline std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = '?';
    }
    return out;
}

}  // namespace sc
