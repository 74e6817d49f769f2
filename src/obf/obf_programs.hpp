#pragma once
// The OBF chart exercises: the product chart, the customer chart and the example-chart viewer.
// Their declarations: for each its card (name, launch code) and run function, and
// what it reads - the help boxes, the typical objective list and the example chart
// of the text file. The programs use these constants, and the checker checks a
// launch against them.

#include <array>
#include <string_view>

#include "programs/program_card.hpp"

namespace sc {

void runObfprod(Machine& machine, CourseState& state);
void runObfcust(Machine& machine, CourseState& state);
void runObfview(Machine& machine, CourseState& state);

// The typical objective list that F2 shows in both chart exercises: records 367 to
// 493 of the text file, whatever the text range, one line each: its colour in two
// digits, then its text.
inline constexpr long kTypicalListFirst = 367;
inline constexpr int kTypicalListLines = 127;

// obfprod: the help boxes of the objective, benefit and feature entries (F1), after courseDir.
namespace obfprod {
inline constexpr CourseProgram kProgram{{.name = "obfprod", .launchCode = "OBFP", .chartColours = true}, &runObfprod};
inline constexpr std::array<std::string_view, 3> kHelpFiles = {"OBJE.HLP", "BENE.HLP", "FEAT.HLP"};
}  // namespace obfprod

// obfcust: its help boxes, named with a lower-case extension.
namespace obfcust {
inline constexpr CourseProgram kProgram{{.name = "obfcust", .launchCode = "OBFC", .chartColours = true}, &runObfcust};
inline constexpr std::array<std::string_view, 3> kHelpFiles = {"OBJE.hlp", "BENE.hlp", "FEAT.hlp"};
}  // namespace obfcust

// obfview: the example chart from the text range's first record: its header
// records, then param 1's N lines of each of its columns (objectives, benefits,
// features), a record each, column after column. It shows kLinesShown lines at a
// time and scrolls by kLinesPerBlock.
namespace obfview {
inline constexpr CourseProgram kProgram{{.name = "obfview", .launchCode = "OBFV", .chartColours = true}, &runObfview};
inline constexpr int kHeaderRecords = 3;
inline constexpr int kChartColumns = 3;
inline constexpr int kMostLines = 56;  // lines a column of the example chart may have
inline constexpr int kLinesShown = 16;
inline constexpr int kLinesPerBlock = 8;
}  // namespace obfview

inline constexpr std::array kObfPrograms = {obfprod::kProgram, obfcust::kProgram, obfview::kProgram};

}  // namespace sc
