/*
 * Turns the state of a run into ordered JSON, whose keys keep the order they were added in.
 * makeSnapshot builds the object, addPlayerMenu may then add the open menu to that same object,
 * and writeJsonFile puts any such JSON on disk.
 */
#include "app/snapshot.hpp"


#include "frontends/headless/screen_json.hpp"
#include "platform/checked_file.hpp"
#include "platform/cp437.hpp"
#include "state/state_json.hpp"

namespace sc {

void addPlayerMenu(nlohmann::ordered_json& snap, const PlayerLayer& player) {
    const auto& menu = player.overlay();
    // With no menu open the "menu" key is absent, not null.
    if (!menu) return;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const auto& line : menu->lines) lines.push_back(cp437::toUtf8(line));
    snap["menu"] = {{"heading", cp437::toUtf8(menu->heading)}, {"lines", lines}, {"highlighted", menu->highlighted}};
}

nlohmann::ordered_json makeSnapshot(const Display& display, const CourseState& state, const std::string& program,
                                    RunEnd end, const std::string& error) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    addScreenJson(display, out);
    out["state"] = stateToJson(state);
    out["program"] = program;
    // Any end not named here reads as "waiting-for-key", so a new RunEnd value needs its own case.
    const char* ended = end == RunEnd::CourseEnded   ? "course-ended"
                        : end == RunEnd::CourseError ? "course-error"
                        : end == RunEnd::SaveFailed  ? "save-failed"
                        : end == RunEnd::Quit        ? "learner-quit"
                                                     : "waiting-for-key";
    out["ended"] = ended;
    if (end == RunEnd::CourseError || end == RunEnd::SaveFailed) out["error"] = error;
    return out;
}

bool writeJsonFile(const std::filesystem::path& path, const nlohmann::ordered_json& json, std::string* error) {
    try {
        // The replace handler turns invalid UTF-8 into U+FFFD where dump would otherwise throw an
        // exception that the catch below does not take.
        replaceFileContent(path, json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    } catch (const FileWriteError& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

}  // namespace sc
