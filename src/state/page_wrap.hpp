#pragma once
// The wrapped layout of a page, one line at a time, as the driver lays a page out
// and the course checker works it out beforehand.

#include <string>
#include <vector>

namespace sc {

// Lays out line i (lines are numbered from 1; element 0 is not used, and a line
// past the end of the vector is empty): trims its trailing blanks and, when it is
// longer than `width`, breaks it at the last blank from `width` down to
// `indent` + 1 and carries the rest into line i + 1 — merged into it when it goes
// on at the indent, inserted as a line of its own before a blank line or a deeper
// indent. `count` (the page's line count) grows with every line added.
void wrapPageLine(std::vector<std::string>& lines, long& count, long i, int indent, int width);

}  // namespace sc
