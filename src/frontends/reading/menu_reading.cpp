/*
 * Turns the menu into lines to be spoken, comparing it with the one read before to decide between
 * the whole page and the chosen line alone.
 */
#include "frontends/reading/menu_reading.hpp"

#include "platform/cp437.hpp"

namespace sc::reading {
namespace {

// An item is a line that begins with its letter or sign and two blanks ("Q  Save and quit").
bool isItem(const std::string& line) {
    return line.size() > 3 && line[0] != ' ' && line[1] == ' ' && line[2] == ' ' && line[3] != ' ';
}

}  // namespace

std::vector<std::string> readMenu(const std::optional<PlayerOverlay>& before, const PlayerOverlay& now) {
    const bool samePage = before && before->heading == now.heading && before->lines == now.lines;
    int items = 0;
    // Counted beforehand, since the first item's "1 of 4" already needs the total.
    for (const auto& line : now.lines) items += isItem(line) ? 1 : 0;
    std::vector<std::string> said;
    if (!samePage) said.push_back(cp437::toUtf8(now.heading));
    int item = 0;
    for (std::size_t i = 0; i < now.lines.size(); ++i) {
        const std::string& line = now.lines[i];
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const bool chosen = static_cast<int>(i) == now.highlighted;
        std::string text = cp437::toUtf8(line);
        if (isItem(line)) {
            // The number goes up for items that are not read out too, so a choice read alone keeps
            // its place.
            text = std::to_string(++item) + " of " + std::to_string(items) + ": " + text;
            if (chosen) text += " (chosen)";
        }
        // On an unchanged page with no line highlighted, nothing is said.
        if (!samePage || chosen) said.push_back(text);
    }
    return said;
}

}  // namespace sc::reading
