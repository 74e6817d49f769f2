#pragma once
// The chart entry editor: reads one entry of the chart, two lines of up to 20
// characters typed over underscores in the block colour, with the help keys
// F1 and F2 at hand.

#include <string>

#include "obf/chart_context.hpp"

namespace sc {

// Reads the entry whose field starts at (row, column) (its marker two columns to
// the left) and returns it: the empty string, or 40 characters (two lines padded
// to 20). Uses the block colour and the kind of entry of the context.
std::string chartEntryEditor(ChartContext& ctx, int row, int column);

}  // namespace sc
