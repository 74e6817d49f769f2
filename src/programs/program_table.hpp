#pragma once
// The one table of the course's programs: what the program folders declare,
// joined. The registry of the built-in programs (app/builtin_programs.cpp) reads it;
// programCards() (program_table.cpp) gives its cards without the run functions to
// the default [programs] table (state/course_settings.cpp) and to the checker.
//
// It includes the program folders' declaration headers, so only what sits above
// them includes it: app/, authoring/ (beside app/) and programs/program_table.cpp.
// state/ reads the cards through programCards() (programs/program_card.hpp).

#include <algorithm>
#include <array>
#include <cstddef>

#include "display/display_programs.hpp"
#include "driver/driver_programs.hpp"
#include "forms/form_programs.hpp"
#include "obf/obf_programs.hpp"
#include "programs/program_card.hpp"
#include "quiz/quiz_programs.hpp"

namespace sc {

template <std::size_t... N>
constexpr std::array<CourseProgram, (N + ...)> joinPrograms(const std::array<CourseProgram, N>&... lists) {
    std::array<CourseProgram, (N + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(lists.begin(), lists.end(), at)), ...);
    return all;
}

inline constexpr auto kCoursePrograms =
    joinPrograms(kDriverPrograms, kObfPrograms, kFormPrograms, kQuizPrograms, kDisplayPrograms);

// Each name and each launch code once, every program with its run function.
constexpr bool tableIsSound(const auto& programs) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].run == nullptr || programs[i].card.launchCode.size() != 4) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (programs[i].card.name == programs[j].card.name) return false;
            if (programs[i].card.launchCode == programs[j].card.launchCode) return false;
        }
    }
    return true;
}
static_assert(tableIsSound(kCoursePrograms));

}  // namespace sc
