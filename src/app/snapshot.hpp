#pragma once
// Screen snapshots (JSON): the screen, the course state block, the running
// program and how the run stands.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host.hpp"
#include "platform/display.hpp"
#include "state/course_state.hpp"

namespace sc {

nlohmann::ordered_json makeSnapshot(const Display& display, const CourseState& state, const std::string& program,
                                    RunEnd end, const std::string& error);

// Writes JSON text as the file's whole new content, every write checked; false
// (the reason, naming the file, in *error) when it cannot be written.
bool writeJsonFile(const std::filesystem::path& path, const nlohmann::ordered_json& json,
                   std::string* error = nullptr);

}  // namespace sc
