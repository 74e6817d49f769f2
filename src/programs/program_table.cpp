// The cards of the program table, made while compiling: the array holds names,
// launch codes and flags, and no run function, so what reads it - state/ for the
// default [programs] table, the checker - keeps no reference to the programs' code,
// and this file's library links nothing.
#include "programs/program_table.hpp"

#include <algorithm>

namespace sc {
namespace {

constexpr auto kCards = [] {
    std::array<ProgramCard, kCoursePrograms.size()> cards{};
    std::transform(kCoursePrograms.begin(), kCoursePrograms.end(), cards.begin(),
                   [](const CourseProgram& p) { return p.card; });
    return cards;
}();

}  // namespace

std::span<const ProgramCard> programCards() { return kCards; }

const ProgramCard* findProgramCard(std::string_view name) {
    const auto it = std::find_if(kCards.begin(), kCards.end(), [&](const ProgramCard& c) { return c.name == name; });
    return it == kCards.end() ? nullptr : &*it;
}

}  // namespace sc
