#include "app/snapshot.hpp"

#include <fstream>

#include "frontends/headless/screen_json.hpp"
#include "state/state_json.hpp"

namespace sc {

nlohmann::ordered_json makeSnapshot(const Display& display, const CourseState& state, const std::string& program,
                                    RunEnd end, const std::string& error) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    addScreenJson(display, out);
    out["state"] = stateToJson(state);
    out["program"] = program;
    const char* ended = end == RunEnd::CourseEnded   ? "course-ended"
                        : end == RunEnd::CourseError ? "course-error"
                                                     : "waiting-for-key";
    out["ended"] = ended;
    if (end == RunEnd::CourseError) out["error"] = error;
    return out;
}

bool writeJsonFile(const std::filesystem::path& path, const nlohmann::ordered_json& json) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace sc
