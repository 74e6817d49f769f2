#pragma once
// The chart screen of the chart exercises: the double-line frame with its three
// columns, the two painted objective blocks, the headings above the frame, the
// entry markers of a block, and the scroll that makes room for a new objective.

#include "obf/chart_context.hpp"

namespace sc {

inline constexpr std::uint8_t kMarker = 16;
// The chart body: rows 6..21 inside the frame's outer borders.
inline constexpr int kBodyTop = 6, kBodyLeft = 2, kBodyBottom = 21, kBodyRight = 78;
// The columns of a block's fields: the objective, the benefits, the features.
inline constexpr int kObjectiveColumn = 5, kBenefitColumn = 31, kFeatureColumn = 57;

// The colour of objective n's block on the screen: `palette5` for odd objectives,
// `palette2` for even ones.
int objectiveColour(const CourseState& state, int objective);

// After the start-up wait: the 80-column screen on display page 0, the entry
// prompts stored, the whole screen black.
void prepareChartScreen(ChartContext& ctx);

// The frame in `palette0` on black, the column headings in the given colours
// (light grey on blue in the chart exercises), the blocks painted in their
// starting colours; the colour is then `palette6` on black.
void drawChartFrame(ChartContext& ctx, int headingForeground = 7, int headingBackground = 1);

// The title on row 1, centred; the second header when the chart has one; the
// offering ("Product: name") on row 3.
void drawChartHeadings(ChartContext& ctx);

// The seven entry markers of the block whose top row is `top`.
void drawBlockMarkers(ChartContext& ctx, int top, int foreground, int background);

// Scrolls the chart body up by one objective block, a row at a time, redrawing
// the bottom row empty in `blockColour` with the two inner borders.
void scrollChartUpOneBlock(ChartContext& ctx, int blockColour);

}  // namespace sc
