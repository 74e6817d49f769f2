#pragma once
// The player's own box drawn over the course's screen (its menu): not part of
// the emulated PC. The frontends draw it over the picture while it is set and
// show the course's screen, untouched, when it is gone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sc {

struct PlayerOverlay {
    std::string heading;
    // The box's lines (code page 437 bytes; lesson names come from course.toml).
    std::vector<std::string> lines;
    int highlighted = -1;  // the line shown as chosen, or -1
    // The box's size in text cells, lines and a blank margin included.
    static constexpr int kColumns = 60;
    static constexpr int kRows = 16;
    friend bool operator==(const PlayerOverlay&, const PlayerOverlay&) = default;
};

// What the frontends read: the overlay, and a counter that moves at each change.
class PlayerLayer {
public:
    const std::optional<PlayerOverlay>& overlay() const { return overlay_; }
    void show(PlayerOverlay overlay) {
        if (overlay_ && *overlay_ == overlay) return;
        overlay_ = std::move(overlay);
        ++changes_;
    }
    void hide() {
        if (!overlay_) return;
        overlay_.reset();
        ++changes_;
    }
    std::uint64_t changeCount() const { return changes_; }

private:
    std::optional<PlayerOverlay> overlay_;
    std::uint64_t changes_ = 0;
};

}  // namespace sc
