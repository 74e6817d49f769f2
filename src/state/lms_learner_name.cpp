#include "state/lms_learner_name.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace sc {
namespace {

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Code page 437 bytes of the text, a character at a time: one the code page lacks
// (or a control character, or a byte that is no UTF-8) is '?'.
std::string toCp437(const std::string& utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, utf8.size() - at);
        const auto byte = cp437::fromUtf8(std::string_view(utf8).substr(at, length));
        const bool usable = byte && byte->size() == 1 && static_cast<unsigned char>((*byte)[0]) >= 0x20 && (*byte)[0] != 0x7F;
        out += usable ? (*byte)[0] : '?';
        at += length;
    }
    return out;
}

}  // namespace

void takeLmsLearnerName(LearnerSettings& learner, const std::string& utf8Name) {
    // The course's texts are at most 255 characters long.
    constexpr std::size_t kLongestName = 255;
    const std::string name = trimmed(toCp437(utf8Name));
    if (name.empty()) return;
    std::string first, last;
    if (const std::size_t comma = name.find(','); comma != std::string::npos) {
        last = trimmed(name.substr(0, comma));
        first = trimmed(name.substr(comma + 1));
    } else if (const std::size_t blank = name.rfind(' '); blank != std::string::npos) {
        first = trimmed(name.substr(0, blank));
        last = name.substr(blank + 1);
    } else {
        first = name;
    }
    learner.learnerFirstName = first.substr(0, kLongestName);
    learner.learnerLastName = last.substr(0, kLongestName);
}

}  // namespace sc
