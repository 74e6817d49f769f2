#include "platform/clock.hpp"

#include <algorithm>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sc {

void Clock::sleep(Duration d) {
    if (d <= Duration::zero()) return;
    if (!standingStill_) elapsed_ += d;
    if (virtual_) {
        if (presenter_) presenter_();
        return;
    }
#ifdef __EMSCRIPTEN__
    // In the browser a pause gives the page its event loop back for all of its time:
    // the screen is shown first, and the page paints it and takes the learner's keys
    // meanwhile, so the pause needs no slices.
    if (presenter_) presenter_();
    emscripten_sleep(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
#else
    // A long pause goes in frame-sized slices, so the frontend keeps showing the
    // screen and taking its events (a window that does not answer for seconds
    // looks hung to the desktop).
    while (d > Duration::zero()) {
        if (presenter_) presenter_();
        const Duration slice = std::min(d, kFrame);
        std::this_thread::sleep_for(slice);
        d -= slice;
    }
#endif
}

void Clock::standStill(bool still) {
    const auto now = std::chrono::steady_clock::now();
    if (still && !standingStill_) stillSince_ = now;
    if (!still && standingStill_) stoodStill_ += now - stillSince_;
    standingStill_ = still;
}

Clock::Duration Clock::courseTime() const {
    if (virtual_) return elapsed_;
    const auto now = std::chrono::steady_clock::now();
    auto ran = now - started_ - stoodStill_;
    if (standingStill_) ran -= now - stillSince_;
    return std::chrono::duration_cast<Duration>(ran);
}

void Clock::pauseSteps(long steps) {
    if (steps > 0) sleep(kPauseStep * steps);
}

void Clock::frame() { sleep(kFrame); }

}  // namespace sc
