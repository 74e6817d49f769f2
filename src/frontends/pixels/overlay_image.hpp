#pragma once
// The player's overlay (its menu) as text cells, and drawn over a picture of the
// screen. The cells are what every frontend shows: the terminal writes them into
// the screen's own cells, the window and the pictures draw them with the 8x16 font.

#include <cstddef>
#include <string>
#include <vector>

#include "frontends/pixels/screen_image.hpp"
#include "platform/display.hpp"
#include "platform/player_overlay.hpp"

namespace sc {

// kColumns x kRows cells, row by row: a double-lined box, white on blue, its
// heading in the top line and the highlighted line black on cyan.
std::vector<Cell> overlayCells(const PlayerOverlay& overlay);

// Where the box goes on an 80x25 screen: its top row and left column (0-based).
inline constexpr int kOverlayTop = (Display::kRows - PlayerOverlay::kRows) / 2;
inline constexpr int kOverlayLeft = (80 - PlayerOverlay::kColumns) / 2;

// The picture of the screen at 640x400 (scaled by whole pixels from 320 or 200
// pixels), darkened, with the box drawn over its middle.
RgbImage pictureWithOverlay(const RgbImage& screen, const PlayerOverlay& overlay);

// A short notice of the player's own (where a screenshot went) where no title bar
// shows it: one line in a single-lined box, white on blue, centred over rows 22 to 24
// of the screen; a text longer than kLongestNotice is cut, "..." at its end.
inline constexpr std::size_t kLongestNotice = 74;
inline constexpr int kNoticeTop = 21;
std::vector<Cell> noticeCells(const std::string& text);
// The picture at 640x400 (scaled by whole pixels), the notice over it.
RgbImage pictureWithNotice(const RgbImage& picture, const std::string& text);

// The screen with the box written into its cells, for frontends that show cells (the
// terminal). An 80-column screen keeps its cells around the box; a 40-column or
// graphics screen, whose cells are not the box's, gives way to a blank 80-column one.
Display displayWithOverlay(const Display& screen, const PlayerOverlay& overlay);

}  // namespace sc
