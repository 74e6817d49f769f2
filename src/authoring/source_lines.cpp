/*
 * Cuts a text into views of the caller's buffer, which must outlive them; empty lines stay in, so
 * index plus one is the line number.
 */
#include "authoring/source_lines.hpp"

namespace sc {

std::vector<std::string_view> sourceLines(std::string_view source) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < source.size()) {
        auto end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace sc
