/*
 * Keeps the window's scale and full screen as one JSON object in the state folder; loading takes
 * each value on its own, so a bad one leaves just its own default.
 */
#include "state/window_choices.hpp"

#include <nlohmann/json.hpp>

namespace sc {

WindowChoices loadWindowChoices(const StateFolder& folder) {
    WindowChoices choices;
    std::optional<std::string> text;
    try {
        text = folder.read(kWindowChoicesFile, 4096);
    } catch (const StateFolderError&) {
        return choices;
    }
    if (!text) return choices;
    // With exceptions off, text that is no JSON parses to a discarded value, which is no object.
    const auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return choices;
    if (json.contains("scale") && json["scale"].is_number_integer()) {
        const int scale = json["scale"].get<int>();
        if (scale >= 1 && scale <= 8) choices.scale = scale;
    }
    if (json.contains("fullScreen") && json["fullScreen"].is_boolean()) choices.fullScreen = json["fullScreen"].get<bool>();
    return choices;
}

void saveWindowChoices(StateFolder& folder, const WindowChoices& choices) {
    nlohmann::json json = {{"fullScreen", choices.fullScreen}};
    // Scale 0 is left out, so the next load finds no number and keeps 0.
    if (choices.scale > 0) json["scale"] = choices.scale;
    folder.replaceWith(kWindowChoicesFile, json.dump() + "\n");
}

}  // namespace sc
