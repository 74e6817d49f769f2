#pragma once
// The player's menu by ear, for the text frontend and the page's live region: its
// heading, then its lines with the items numbered and the chosen one marked
// ("1 of 4: R  Return to the course (chosen)"); the same page with another item
// chosen reads only that item.

#include <optional>
#include <string>
#include <vector>

#include "platform/player_overlay.hpp"

namespace sc::reading {

// What to say for `now` after `before` was read (none: a page not read yet), in UTF-8.
std::vector<std::string> readMenu(const std::optional<PlayerOverlay>& before, const PlayerOverlay& now);

}  // namespace sc::reading
