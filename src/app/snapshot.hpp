#pragma once
// Screen snapshots (JSON): the screen, the course state block, the running
// program and how the run stands.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host.hpp"
#include "platform/display.hpp"
#include "platform/player_overlay.hpp"
#include "state/course_state.hpp"

namespace sc {

nlohmann::ordered_json makeSnapshot(const Display& display, const CourseState& state, const std::string& program,
                                    RunEnd end, const std::string& error);

// The player's menu, when it is open, beside the course's screen it is drawn over:
// snap["menu"] with its heading, lines and the highlighted line.
void addPlayerMenu(nlohmann::ordered_json& snap, const PlayerLayer& player);

// Writes JSON text as the file's whole new content, every write checked; false
// (the reason, naming the file, in *error) when it cannot be written.
bool writeJsonFile(const std::filesystem::path& path, const nlohmann::ordered_json& json,
                   std::string* error = nullptr);

}  // namespace sc
