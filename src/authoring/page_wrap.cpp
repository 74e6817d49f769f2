#include "authoring/page_wrap.hpp"

#include <algorithm>

namespace sc {
namespace {

// Wrapping counts a colour code (but not the first one, 228) as a blank.
bool wrapBlank(char c) { return c == ' ' || static_cast<unsigned char>(c) > 228; }
bool allWrapBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), wrapBlank); }
char charAt(std::string_view s, long position) {
    return position >= 1 && static_cast<std::size_t>(position) <= s.size() ? s[static_cast<std::size_t>(position - 1)]
                                                                           : ' ';
}

void replaceFillIns(std::string& text, const std::vector<std::string>& fillIns) {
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
    std::size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || static_cast<unsigned char>(line[n - 1]) >= 228)) --n;
    return n;
}

std::vector<std::string> wrapPageLines(std::vector<std::string> lines, int indent, int width,
                                       const std::vector<std::string>& fillIns, std::size_t mostLines) {
    const auto w = static_cast<std::size_t>(std::max(0, width));
    for (auto& l : lines) replaceFillIns(l, fillIns);
    const std::string indentBlanks(static_cast<std::size_t>(std::max(0, indent - 1)), ' ');
    // The driver's lines count from 1 and the one after the last is empty.
    auto at = [&](std::size_t i) -> std::string& {
        if (lines.size() < i) lines.resize(i);
        return lines[i - 1];
    };
    std::size_t count = lines.size();
    for (std::size_t i = 1; i <= count && i <= mostLines; ++i) {
        std::string& current = at(i);
        if (allWrapBlank(current)) {
            current = current.substr(0, std::min(w, current.size()));
        } else {
            while (!current.empty() && wrapBlank(current.back())) current.pop_back();
        }
        if (current.size() <= w) continue;
        std::string carried;
        long breakAt = 0;
        for (long k = static_cast<long>(w); k >= indent + 1; --k) {
            if (wrapBlank(charAt(current, k))) {
                breakAt = k;
                break;
            }
        }
        if (breakAt > 0) {
            carried = current.substr(static_cast<std::size_t>(breakAt - 1));
            current.resize(static_cast<std::size_t>(breakAt - 1));
        } else {
            carried = " " + current.substr(w);
            current.resize(w);
        }
        if (i == count) {
            if (allWrapBlank(carried)) carried.clear();
            at(i + 1) = indentBlanks + carried;
            ++count;
            continue;
        }
        const std::string next = at(i + 1);
        const bool nextStartsAtIndent = !wrapBlank(charAt(next, indent));
        if (!nextStartsAtIndent && wrapBlank(charAt(next, indent + 1))) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), indentBlanks + carried);
            ++count;
        } else {
            if (allWrapBlank(carried)) carried.clear();
            const std::string head =
                next.substr(0, std::min(next.size(), static_cast<std::size_t>(std::max(0, indent - 1))));
            const std::string tail = static_cast<std::size_t>(indent) <= next.size() && indent >= 1
                                         ? next.substr(static_cast<std::size_t>(indent - 1))
                                         : std::string();
            at(i + 1) = head + carried + (nextStartsAtIndent ? " " : "") + tail;
        }
    }
    lines.resize(std::min(count, mostLines));
    return lines;
}

}  // namespace sc
