/*
 * Cuts fields out of fixed-column records and reads numbers and argument lists from them. The
 * functions returning a string_view point into the caller's text, which must outlive the result.
 */
#include "state/record_text.hpp"

#include <algorithm>

namespace sc {

std::string_view columns(std::string_view text, long first, long width) {
    // Checked first because substr throws when the start lies beyond the text; a short record thus
    // gives an empty field, which readNumber turns into 0.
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
        // Stops taking digits after nine significant ones, so the value fits even a 32-bit long:
        // "12345678901" gives 123456789.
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

std::vector<std::string> launchArguments(std::string_view list) {
    std::string text;
    if (!list.empty() && list.front() == '(') {
        // Without a closing bracket everything after the opening one is taken.
        const auto close = list.find(')', 1);
        text = std::string(list.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
        text = std::string(trimBlanksAndColourCodes(list));
    }
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        arguments.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // The last argument has no comma after it, so there is at least one result: "(A, B) x" gives
    // "A" and " B", and an empty list gives one empty argument.
    arguments.push_back(text.substr(std::min(start, text.size())));
    return arguments;
}

}  // namespace sc
