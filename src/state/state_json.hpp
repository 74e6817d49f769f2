#pragma once
// The course state block as JSON, for screen snapshots: every field by its name,
// numbers as numbers, texts as Unicode, arrays from element 0. Room is left out.

#include <nlohmann/json.hpp>

#include "state/course_state.hpp"

namespace sc {

nlohmann::ordered_json stateToJson(const CourseState& state);

}  // namespace sc
