#pragma once
// The keys a screen asks for, as its text names them, for the page's key bar on
// a touch device: "(Y/N)", "Type A, B or C", "Type T for True or F for False",
// "or Q to quit", and the letters of the player's menu. Only a help for the
// learner's fingers: the course still takes any key, and reads what it will.

#include <array>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "platform/player_overlay.hpp"

namespace sc {

// The keys (upper-case letters and digits, each once, in the order the text names
// them) that the visible screen, or the player's menu over it, asks for.
std::string askedKeys(const Display& display, const std::optional<PlayerOverlay>& overlay);

// The same, asked at every key wait: a row's keys are worked out again only when its
// text changed (a typed character changes one row).
class AskedKeys {
public:
    std::string of(const Display& display, const std::optional<PlayerOverlay>& overlay);

private:
    std::array<std::string, Display::kRows> rowTexts_;
    std::array<std::string, Display::kRows> rowKeys_;
};

// The same for one line of text.
std::string askedKeysOfLine(const std::string& line);

}  // namespace sc
