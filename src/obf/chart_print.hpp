#pragma once
// Delivering the finished chart: on the printer when the course prints its
// results, with the screen fallback on any printer fault, otherwise on the screen.

#include <string>
#include <vector>

#include "obf/chart_context.hpp"

namespace sc {

enum class ChartDelivery {
    Printed,             // the sheet went to the printer whole
    Shown,               // shown on the screen (the course does not print)
    ShownAfterFault,     // the printer failed; the chart was shown on the screen instead
};

// Lines 1 to 9 of the chart's sheet, without their line ends: the title, the
// learner's or customer's name, company and offering, and the ruled column headings.
// The line pairs of the chart line table follow them on the sheet.
std::vector<std::string> chartSheetHeading(const ChartContext& ctx);

// Prints the chart when `outputMode` is 2, with the screen fallback on a printer
// fault; shows it on the screen otherwise. Returns how it went; the caller hands back.
ChartDelivery deliverChart(ChartContext& ctx);

}  // namespace sc
