#include "frontends/terminal/terminal_frontend.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/course_error.hpp"

namespace sc {
namespace {

// The longest wait for input before the caller polls the keyboard again: one frame.
constexpr TerminalKeyDecoder::Time kFrameWait{16};

TerminalKeyDecoder::Time now() {
    return std::chrono::duration_cast<TerminalKeyDecoder::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

bool TerminalFrontend::available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

TerminalFrontend::TerminalFrontend(Machine& machine) : TerminalFrontend(machine, STDIN_FILENO, STDOUT_FILENO) {}

TerminalFrontend::TerminalFrontend(Machine& machine, int inputFd, int outputFd)
    : machine_(machine),
      mode_(inputFd, outputFd),
      screen_(TerminalScreen::depthFor(std::getenv("COLORTERM"))),
      size_(mode_.size()),
      beepsSounded_(machine.keyboard.beepCount()) {
    present();
}

TerminalFrontend::~TerminalFrontend() = default;

bool TerminalFrontend::terminalChanged() {
    const bool resized = mode_.takeResized();
    const bool resumed = mode_.takeResumed();
    if (!resized && !resumed) return false;
    size_ = mode_.size();
    screen_.invalidate();
    return true;
}

void TerminalFrontend::present() {
    terminalChanged();
    const Keyboard& keyboard = machine_.keyboard;
    const bool beep = keyboard.beepCount() != beepsSounded_;
    beepsSounded_ = keyboard.beepCount();
    shownChanges_ = machine_.display.changeCount();
    presented_ = true;
    const std::string bytes = screen_.frame(machine_.display, size_, beep);
    if (!bytes.empty()) mode_.write(bytes);
}

void TerminalFrontend::awaitKey(Keyboard& keyboard) {
    if (terminalChanged() || !presented_ || machine_.display.changeCount() != shownChanges_ ||
        keyboard.beepCount() != beepsSounded_) {
        present();
    }

    // Wait up to a frame, or less when an Esc waits to be told from the start of a sequence.
    auto wait = kFrameWait;
    if (auto deadline = decoder_.deadline()) wait = std::clamp(*deadline - now(), TerminalKeyDecoder::Time{0}, wait);
    pollfd input{mode_.inputFd(), POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(wait.count()));
    if (ready > 0) {
        if (input.revents & POLLIN) {
            char bytes[256];
            const ssize_t got = ::read(mode_.inputFd(), bytes, sizeof bytes);
            // End of input or a terminal that is gone: nobody is left to type, the course stops.
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) throw CourseInterrupted();
            if (got > 0) decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now());
        } else if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            throw CourseInterrupted();
        }
    }
    decoder_.tick(now());

    for (const TerminalInput& in : decoder_.take()) {
        switch (in.kind) {
            case TerminalInput::Kind::Interrupt:
                throw CourseInterrupted();
            case TerminalInput::Kind::Suspend:
                mode_.suspend();
                terminalChanged();
                screen_.invalidate();
                present();
                break;
            case TerminalInput::Kind::Key:
                // While the terminal is too small to show the screen, the learner cannot see what
                // a key would answer: only Ctrl-C and Ctrl-Z count.
                if (size_.columns >= TerminalScreen::kPictureColumns && size_.rows >= TerminalScreen::kPictureRows) {
                    keyboard.press(in.key);
                }
                break;
        }
    }
}

}  // namespace sc
