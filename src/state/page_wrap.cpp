/*
 * Wraps one page line in place and hands what does not fit to the line below. A caller works down
 * the page from line to line, because the line that receives the carried words may itself become
 * too long and is not wrapped in the same call.
 */
#include "state/page_wrap.hpp"

#include <algorithm>
#include <string_view>

namespace sc {
namespace {

// Wrapping counts a colour code (but not the first one, 228) as a blank.
bool wrapBlank(char c) { return c == ' ' || static_cast<unsigned char>(c) > 228; }

bool allWrapBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), wrapBlank); }

// Character `position` (from 1) of a line; a line that ends before it is blank there.
char charAt(std::string_view s, long position) {
    return position >= 1 && static_cast<std::size_t>(position) <= s.size() ? s[static_cast<std::size_t>(position - 1)]
                                                                           : ' ';
}

std::string& lineAt(std::vector<std::string>& lines, long i) {
    if (static_cast<std::size_t>(i) >= lines.size()) lines.resize(static_cast<std::size_t>(i) + 1);
    return lines[static_cast<std::size_t>(i)];
}

}  // namespace

void wrapPageLine(std::vector<std::string>& lines, long& count, long i, int indent, int width) {
    const auto w = static_cast<std::size_t>(std::max(0, width));
    const auto keep = static_cast<std::size_t>(std::max(0, indent - 1));
    const std::string indentBlanks(keep, ' ');
    std::string& current = lineAt(lines, i);
    // A line of blanks only is cut to the width but not emptied, so colour codes within the width
    // stay.
    if (allWrapBlank(current)) {
        current = current.substr(0, std::min(w, current.size()));
    } else {
        while (!current.empty() && wrapBlank(current.back())) current.pop_back();
    }
    if (current.size() <= w) return;

    std::string carried;
    long breakAt = 0;
    // With width 10 and indent 1, "hello brave world" breaks at column 6: "hello" stays and "
    // brave world" is carried, its leading blank included.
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
        // No blank to break at, so the word is split at the width. The added blank gives the
        // carried text the same leading blank as a normal break.
        carried = " " + current.substr(w);
        current.resize(w);
    }
    if (i == count) {
        if (allWrapBlank(carried)) carried.clear();
        // lineAt may grow the vector and move its elements, so current must not be used from here
        // on.
        lineAt(lines, i + 1) = indentBlanks + carried;
        ++count;
        return;
    }
    const std::string next = lineAt(lines, i + 1);
    const bool nextStartsAtIndent = !wrapBlank(charAt(next, indent));
    if (!nextStartsAtIndent && wrapBlank(charAt(next, indent + 1))) {
        // A blank line or a deeper indent below: the carried words get a line of their own.
        lines.insert(lines.begin() + i + 1, indentBlanks + carried);
        ++count;
        return;
    }
    if (allWrapBlank(carried)) carried.clear();
    const std::string head = next.substr(0, std::min(next.size(), keep));
    const std::string tail = indent >= 1 && static_cast<std::size_t>(indent) <= next.size() ? next.substr(keep) : "";
    // The extra blank parts the carried words from text that starts right at the indent; otherwise
    // the tail already begins with a blank.
    lineAt(lines, i + 1) = head + carried + (nextStartsAtIndent ? " " : "") + tail;
}

}  // namespace sc
