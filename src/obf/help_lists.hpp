#pragma once
// The two aids of the chart entry: F1's help box for the kind of entry being
// typed, read from a help image file, and F2's typical objective list from the
// course's text file, scrolled in a box. Both give the chart screen back exactly.

#include <optional>

#include "obf/chart_context.hpp"

namespace sc {

// The help buffer of the course: 1541 words, the box's row and column counts
// and its cells.
inline constexpr std::size_t kHelpBufferBytes = 3082;

// The help box of an entry kind, or nothing when its file is missing, unreadable
// or does not hold a box that fits the screen; the course log says why.
std::optional<BoxImage> loadHelpBox(ChartContext& ctx, int kind);

// Shows the help box of the kind rising from the bottom edge until the space
// bar; without a readable box nothing is shown and the entry goes on.
void showHelp(ChartContext& ctx, int kind);

// Shows the typical objective list (kTypicalListFirst, obf/obf_programs.hpp) in a box
// that "8" "2" "9" "3" scroll (NumLock on: the keypad's arrows and page keys),
// until the space bar.
void showTypicalList(ChartContext& ctx);

}  // namespace sc
