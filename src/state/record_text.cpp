#include "state/record_text.hpp"

namespace sc {

std::string_view columns(std::string_view text, long first, long width) {
    if (first < 1 || width <= 0 || static_cast<std::size_t>(first) > text.size()) return {};
    return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width));
}

std::string_view columnsFrom(std::string_view text, long first) {
    if (first < 1 || static_cast<std::size_t>(first) > text.size()) return {};
    return text.substr(static_cast<std::size_t>(first - 1));
}

long readNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        if (value < 100000000) value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

std::string_view trimBlanksAndColourCodes(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || static_cast<unsigned char>(text.back()) >= 228)) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace sc
