#pragma once
// The finished chart on the screen: two objectives at a time from the chart line
// table, scrolled a row at a time by whole objectives with PgUp and PgDn.

#include "obf/chart_context.hpp"
#include "obf/chart_model.hpp"

namespace sc {

// Shows the chart from its first objective with the Program Guide reference
// below it, and scrolls until the space bar. Sets `promptCode` to 0: the learner
// ends it with the space bar, so the driver needs no prompt of its own.
void chartDisplay(ChartContext& ctx, const ChartLineTable& table);

}  // namespace sc
