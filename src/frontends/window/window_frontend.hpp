#pragma once
// The window frontend: the course's screen pixel for pixel in an SDL2 window,
// the window's keys as the PC keyboard's, the beep as a tone.

#include <string>

#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

namespace sc {

struct WindowOptions {
    int textFontHeight = 16;     // 8x16 (640x400) or 8x8 (640x200) text
    bool aspectCorrection = true;  // a 4:3 picture
    bool integerScaling = false;
    std::string screenshotDir;   // where F12 writes its PNG; empty: the learner's pictures folder
};

class WindowFrontend : public KeySource {
public:
    // Whether a display (X11 or Wayland) is there to open a window on.
    static bool available();

    WindowFrontend(Machine& machine, WindowOptions options);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    // A program waits for a key: show the screen, handle the window's events
    // (a short wait), and press the keys they give. Closing the window or Ctrl-C
    // throws CourseInterrupted.
    void awaitKey(Keyboard& keyboard) override;

    // Shows the screen when it changed (and sounds a beep).
    void present();

private:
    Machine& machine_;
    WindowOptions options_;
};

}  // namespace sc
