#pragma once
// The screen part of a snapshot: mode, rows as Unicode text, attributes, cursor,
// border and page.

#include <nlohmann/json.hpp>

#include "platform/display.hpp"

namespace sc {

// Adds "mode", "rows", "attrs", "cursor", "border" and "page" to `out`.
void addScreenJson(const Display& display, nlohmann::ordered_json& out);

}  // namespace sc
