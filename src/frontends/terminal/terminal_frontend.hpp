#pragma once
// The terminal frontend: the course's screen in the terminal salescourse runs
// in, and the terminal's keys as the PC keyboard's. It owns the terminal while
// it lives: raw mode and the alternate screen from construction, everything
// restored on destruction and on every signal that ends the process.

#include <cstdint>

#include "frontends/terminal/terminal_keys.hpp"
#include "frontends/terminal/terminal_mode.hpp"
#include "frontends/terminal/terminal_screen.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

namespace sc {

class TerminalFrontend : public KeySource {
public:
    // Whether salescourse runs in a terminal (standard input and output are one).
    static bool available();

    explicit TerminalFrontend(Machine& machine);
    // The frontend on another terminal than standard input and output (a pseudo-terminal in tests).
    TerminalFrontend(Machine& machine, int inputFd, int outputFd);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    // A program waits for a key: show the screen, read what the terminal sends
    // (a short wait), and press the keys it decodes. Ctrl-C throws CourseInterrupted.
    void awaitKey(Keyboard& keyboard) override;

    // Sends what changed on the screen since the last frame (and sounds a beep).
    void present();

private:
    // Takes in a resize or a resume: the terminal's picture is drawn anew at the next frame.
    bool terminalChanged();

    Machine& machine_;
    TerminalMode mode_;
    TerminalScreen screen_;
    TerminalKeyDecoder decoder_;
    TerminalSize size_;
    std::uint64_t shownChanges_ = 0;
    std::uint64_t beepsSounded_ = 0;
    bool presented_ = false;
};

}  // namespace sc
