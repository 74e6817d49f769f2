#pragma once
#include <vector>

// Where the screen goes in the window: the picture scaled to the shape of the
// PC's monitor (4:3) or to square pixels, a frame of the border colour around
// it, and black beyond, as a monitor's bezel. A pure function of sizes, so the
// layout is tested without a window.

namespace sc {

struct WindowRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowLayout {
    WindowRect screen;   // the picture and its border frame, filled with the border colour
    WindowRect picture;  // where the picture's pixels are drawn
    friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

struct ScreenShape {
    bool aspectCorrection = true;  // the picture is 4:3 whatever its pixel count; otherwise its pixels are square
    bool integerScaling = false;   // every source row becomes the same whole number of window rows
};

// The border frame on each side, as a share of the picture's height: about what
// a monitor showed of the adapter's border around the picture.
inline constexpr int kBorderDivisor = 20;

// Lays out a picture of pictureWidth x pictureHeight pixels in a window of
// windowWidth x windowHeight, centred, as large as fits with its border.
// Integer scaling takes the largest whole number of window rows a source row
// that fits (the width follows the shape: 4:3 of that height, or the same whole
// number of columns with square pixels); where even one row a row would not
// show every source pixel, the picture is scaled to fit as without it.
WindowLayout layoutWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, ScreenShape shape);

// The window's first size (x and y 0): the screen with a 4:3 picture 600 rows
// high (800x600, so every pixel of an 80-column screen shows), made smaller to
// fit a desktop of maxWidth x maxHeight (0: no limit).
WindowRect defaultWindowSize(int maxWidth, int maxHeight);

// The window for `scale` whole 640x480 pictures (--scale): 640*scale x 480*scale
// and the border around it.
WindowRect scaledWindowSize(int scale);

// A size the player's menu offers the window at: `scale` whole 640x480 pictures, or
// scale 0 for the window's first size.
struct OfferedSize {
    int scale = 0;
    WindowRect size;
    friend bool operator==(const OfferedSize&, const OfferedSize&) = default;
};

// The sizes a larger or smaller window steps through, smallest first: the first size
// (always, as the window opened at it) and those of 1 to 8 pictures that fit in
// maxWidth x maxHeight (the desktop's usable area less the window's own frame).
std::vector<OfferedSize> offeredWindowSizes(const WindowRect& firstSize, int maxWidth, int maxHeight);

// The offered size one step larger (or smaller) than a window `height` rows high; the
// window's own size (nullptr) where none is.
const OfferedSize* nextOfferedSize(const std::vector<OfferedSize>& sizes, int height, bool larger);

}  // namespace sc
