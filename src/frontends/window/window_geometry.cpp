/*
 * Sizes the picture and the window by choosing a height first; width and border follow from it,
 * mostly through Shape. layoutWindow goes from a given window to the picture inside it, and the
 * window size functions go from a picture height to the window around it. The list of offered
 * sizes is built and stepped through by comparing heights alone. No state is kept between calls.
 */
#include "frontends/window/window_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace sc {
namespace {

// The shape of one picture: its width for a height, its border, and whether it fits a window.
struct Shape {
    double ratio;  // picture width / height as shown

    int widthFor(int height) const { return static_cast<int>(std::lround(height * ratio)); }
    static int borderFor(int height) {
        return static_cast<int>(std::lround(static_cast<double>(height) / kBorderDivisor));
    }
    bool fits(int height, int windowWidth, int windowHeight) const {
        const int border = borderFor(height);
        return widthFor(height) + 2 * border <= windowWidth && height + 2 * border <= windowHeight;
    }
    // The tallest picture that fits, to the pixel.
    int largestFitting(int windowWidth, int windowHeight) const {
        const double share = 2.0 / kBorderDivisor;
        // Only an estimate: the border takes a twentieth on each side, so 660 rows give 660 / 1.1
        // = 600. Width and border are rounded separately, so the loops below correct it by testing
        // real pixel sizes.
        int height = static_cast<int>(std::min(windowHeight / (1 + share), windowWidth / (ratio + share)));
        // A window too small for anything still gets a height of 1, whether or not that fits.
        height = std::max(height, 1);
        while (height > 1 && !fits(height, windowWidth, windowHeight)) --height;
        while (fits(height + 1, windowWidth, windowHeight)) ++height;
        return height;
    }
};

}  // namespace

WindowLayout layoutWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, ScreenShape shape) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    const Shape s{shape.aspectCorrection ? 4.0 / 3.0 : static_cast<double>(pictureWidth) / pictureHeight};
    int height = 0;
    if (shape.integerScaling) {
        int rows = 0;
        while (s.fits((rows + 1) * pictureHeight, windowWidth, windowHeight)) ++rows;
        // At 4:3 a 640x200 picture in a 688x528 window gets two rows a row, but 400 rows are only
        // 533 wide, less than 640, so height stays 0 and the picture is fitted instead.
        if (rows >= 1 && s.widthFor(rows * pictureHeight) >= pictureWidth) height = rows * pictureHeight;
    }
    if (height == 0) height = s.largestFitting(windowWidth, windowHeight);

    const int width = s.widthFor(height);
    const int border = Shape::borderFor(height);
    WindowLayout layout;
    layout.screen.w = width + 2 * border;
    layout.screen.h = height + 2 * border;
    layout.screen.x = (windowWidth - layout.screen.w) / 2;
    layout.screen.y = (windowHeight - layout.screen.h) / 2;
    layout.picture = {layout.screen.x + border, layout.screen.y + border, width, height};
    return layout;
}

WindowRect defaultWindowSize(int maxWidth, int maxHeight) {
    const Shape s{4.0 / 3.0};
    int height = 600;
    // The limit counts only when both sides are positive; one zero lifts it altogether.
    if (maxWidth > 0 && maxHeight > 0) height = std::min(height, s.largestFitting(maxWidth, maxHeight));
    const int border = Shape::borderFor(height);
    return {0, 0, s.widthFor(height) + 2 * border, height + 2 * border};
}

WindowRect scaledWindowSize(int scale) {
    // A scale below 1 counts as 1. The height is a multiple of 480, so the 4/3 below divides
    // exactly: scale 1 gives 688x528.
    const int height = 480 * std::max(scale, 1);
    const int border = Shape::borderFor(height);
    return {0, 0, height * 4 / 3 + 2 * border, height + 2 * border};
}

std::vector<OfferedSize> offeredWindowSizes(const WindowRect& firstSize, int maxWidth, int maxHeight) {
    std::vector<OfferedSize> sizes{{0, {0, 0, firstSize.w, firstSize.h}}};
    for (int scale = 1; scale <= 8; ++scale) {
        const WindowRect size = scaledWindowSize(scale);
        // Sizes grow with the scale, so none after the first misfit can fit.
        if (size.w > maxWidth || size.h > maxHeight) break;
        if (size.h != firstSize.h) sizes.push_back({scale, size});
    }
    // The first size went in at the front but may belong between others: 660 rows fall between 528
    // and 1056.
    std::sort(sizes.begin(), sizes.end(), [](const OfferedSize& a, const OfferedSize& b) { return a.size.h < b.size.h; });
    return sizes;
}

// The height need not be in the list, and an equal one is passed over. The result points into
// `sizes`, so it is valid only while that vector lives unchanged.
const OfferedSize* nextOfferedSize(const std::vector<OfferedSize>& sizes, int height, bool larger) {
    if (larger) {
        for (const OfferedSize& s : sizes) {
            if (s.size.h > height) return &s;
        }
        return nullptr;
    }
    for (auto s = sizes.rbegin(); s != sizes.rend(); ++s) {
        if (s->size.h < height) return &*s;
    }
    return nullptr;
}

}  // namespace sc
