#pragma once
// The lines a page shows, worked out with the driver's own wrapping step, so that
// the checker can tell whether a text fits its area.

#include <string>
#include <string_view>
#include <vector>

namespace sc {

// The page's lines after the wrapped layout (wrap indent `indent`, wrap width
// `width`), with "&" and a digit replaced by the fill-ins. `mostLines` bounds the
// work: a page that grows past it is cut there.
std::vector<std::string> wrapPageLines(std::vector<std::string> lines, int indent, int width,
                                       const std::vector<std::string>& fillIns, std::size_t mostLines = 200);

// On 80-column pages two records make a line; an odd last record gets 40 blanks.
std::vector<std::string> joinPairs(const std::vector<std::string>& records);

// The width a line takes on the screen: without its trailing blanks and colour codes.
std::size_t shownWidth(std::string_view line);

}  // namespace sc
