#pragma once
// The OBF chart as the course state block keeps it: four objectives, two benefits
// and four features each, every entry empty or two lines of 20 characters; and the
// chart line table from which the chart is shown and printed.

#include <array>
#include <string>
#include <string_view>

#include "state/course_state.hpp"

namespace sc {

inline constexpr int kChartObjectives = 4;
inline constexpr int kBenefitsPerObjective = 2;
inline constexpr int kFeaturesPerObjective = 4;
inline constexpr int kEntryLineLength = 20;
inline constexpr int kChartLinePairs = 16;
inline constexpr int kChartLineLength = 77;

// Element of `chartBenefits` / `chartFeatures` holding entry j of objective i.
inline int benefitIndex(int objective, int j) { return kBenefitsPerObjective * (objective - 1) + j; }
inline int featureIndex(int objective, int j) { return kFeaturesPerObjective * (objective - 1) + j; }

// Empties every objective, benefit and feature of the chart.
void resetChart(CourseState& state);

// Deletes objective s of the `count` objectives still in the chart: the objectives
// after it move up one place with their benefits and features, and the last place
// is emptied. Returns the new count; `chartRowCount` is left to the caller.
int deleteObjective(CourseState& state, int s, int count);

// An entry from its two typed lines: each padded with blanks to 20 characters,
// or the empty string when both hold only blanks.
std::string chartEntry(std::string_view line1, std::string_view line2);

// Line 1 (the first 20 characters) or line 2 (from character 21) of an entry.
std::string_view entryLine(std::string_view entry, int line);

// The display and print form of the chart: pair n (1..16) is an upper and a lower
// line of 77 characters; objective k in characters 4..23 of pair 4k-3, benefit b
// in 30..49 of pair 2b-1, feature n in 56..75 of pair n; characters 26 and 52 are
// the cursor-right character, which keeps the chart frame's inner borders.
struct ChartLinePair {
    std::string upper;
    std::string lower;
};
using ChartLineTable = std::array<ChartLinePair, kChartLinePairs + 1>;  // element 0 unused

ChartLineTable buildChartLineTable(const CourseState& state);

// The offering word (`fillIns` element 1) with its first letter a capital
// ("Service"), and all in capitals ("SERVICE").
std::string capitalisedWord(std::string_view word);
std::string upperCaseWord(std::string_view word);

// The column at which a title of this length stands centred on an 80-column row
// or sheet (40 - length/2, halves rounded up); never before column 1.
int centredColumn(std::size_t length);

}  // namespace sc
