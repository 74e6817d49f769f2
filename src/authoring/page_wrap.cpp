/*
 * Works out how page text will stand on the screen. Fill-ins go in first, since they change a
 * line's length, and only then does the shared wrapping step run over the lines.
 */
#include "authoring/page_wrap.hpp"

#include <algorithm>

#include "state/page_wrap.hpp"

namespace sc {
namespace {

void replaceFillIns(std::string& text, const std::vector<std::string>& fillIns) {
    // A fill-in is itself searched from its second character on, so fill-in 1 being "x&1" would
    // grow the line for ever without this limit.
    static constexpr std::size_t kLongestLine = 4096;
    for (std::size_t at = text.find('&'); at != std::string::npos && text.size() <= kLongestLine;
         at = text.find('&', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') {
            const auto k = static_cast<std::size_t>(text[at + 1] - '0');
            text.replace(at, 2, k < fillIns.size() ? fillIns[k] : std::string());
        }
    }
}

}  // namespace

std::vector<std::string> joinPairs(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < records.size(); i += 2) {
        out.push_back(i + 1 < records.size() ? records[i] + records[i + 1] : records[i] + std::string(40, ' '));
    }
    return out;
}

std::size_t shownWidth(std::string_view line) {
    // Only codes at the line's end are dropped. The cast is needed where char is signed: code 228
    // would compare as -28.
    std::size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || static_cast<unsigned char>(line[n - 1]) >= 228)) --n;
    return n;
}

std::vector<std::string> wrapPageLines(std::vector<std::string> lines, int indent, int width,
                                       const std::vector<std::string>& fillIns, std::size_t mostLines) {
    for (auto& l : lines) replaceFillIns(l, fillIns);
    // The driver's lines count from 1; element 0 is not used.
    lines.insert(lines.begin(), std::string());
    long count = static_cast<long>(lines.size()) - 1;
    // The count is read afresh at each pass, as wrapping can add lines.
    for (long i = 1; i <= count && i <= static_cast<long>(mostLines); ++i) wrapPageLine(lines, count, i, indent, width);
    lines.resize(static_cast<std::size_t>(std::min(count, static_cast<long>(mostLines))) + 1);
    lines.erase(lines.begin());
    return lines;
}

}  // namespace sc
