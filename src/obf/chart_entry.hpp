#pragma once
// The entry of the chart: the start-up wait of the chart exercises, and the
// objective loop - for each objective its text, then its features, then its
// benefits, then the change question - with the prompts of each step.

#include "frame/frame.hpp"
#include "obf/chart_context.hpp"

namespace sc {

// The chart exercises' own start-up wait: keys (not folded) until "Q", "q" or a
// space. "Q" or "q" quits at once (`quitRequested` true, `promptCode` 0, hand-back);
// the prompt is not erased, the screen is cleared next.
void chartStartWait(Frame& frame, Machine& machine, CourseState& state);

// Objective i in the block at `ctx.blockTop`, coloured `ctx.blockColour`, which
// the caller has made ready (scrolled into place): the prompts, the markers, the
// objective, its features, its benefits and the change question. An empty
// objective after the first ends the chart with i - 1 objectives (`chartRowCount`)
// and returns false; the first is asked for again until it is given.
bool enterObjective(ChartContext& ctx, int i);

// The whole entry of the product chart: the chart emptied, objectives 1 to 4 in
// the toggled block colours, the chart scrolled up by a block before objectives 3
// and 4; `chartRowCount` set; the prompt area tidied.
void chartEntry(ChartContext& ctx);

// Clears the prompt area after the entry.
void tidyPromptArea(ChartContext& ctx);

}  // namespace sc
