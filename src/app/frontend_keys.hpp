#pragma once
// The keys each frontend adds to the course's, in the words the learner meets them
// in, for the second page of the player's key help.

#include <string_view>

#include "app/player_menu.hpp"

namespace sc {

// The keys of the frontend named as --frontend names it; none for headless runs.
FrontendKeys frontendKeys(std::string_view frontend);

}  // namespace sc
