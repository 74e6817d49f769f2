#include "platform/clock.hpp"

#include <thread>

namespace sc {

void Clock::sleep(Duration d) {
    if (d <= Duration::zero()) return;
    elapsed_ += d;
    if (presenter_) presenter_();
    if (!virtual_) std::this_thread::sleep_for(d);
}

void Clock::pauseSteps(long steps) {
    if (steps > 0) sleep(kPauseStep * steps);
}

void Clock::frame() { sleep(kFrame); }

}  // namespace sc
