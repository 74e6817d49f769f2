#pragma once
// The sequences of screens the terminal renderers are fed: phases of what a
// learner sees. Each starts from a screen drawn in full (`start`) and goes on
// frame by frame.

#include <string>
#include <vector>

#include "platform/display.hpp"

namespace sc::bench {

struct ScreenPhase {
    std::string name;
    Display start;
    std::vector<Display> frames;
};

// Every screen of the demo walkthrough, from a blank screen.
ScreenPhase walkthroughPhase();
// A learner fills in three fields of an 80-column form: one character a frame,
// the cursor after it, a move to the next field at Enter.
ScreenPhase typingPhase();
// Two different full 80-column pages of lesson text, each after the other.
ScreenPhase pageFlipPhase();
// The OBF chart's body (rows 6-21, columns 2-78) scrolled one objective (8 rows,
// a row a frame) forward three times and back three times.
ScreenPhase chartScrollPhase();

std::vector<ScreenPhase> allPhases();

}  // namespace sc::bench
