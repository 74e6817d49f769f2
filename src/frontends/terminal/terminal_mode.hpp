#pragma once
// Owns the terminal while the course runs: raw mode (every key reaches the
// course, Ctrl-C as a byte), the alternate screen, and the promise to give the
// terminal back as it was on every way out: destruction, exit(), the signals
// that end the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, and the crashes), and
// a stop (Ctrl-Z, SIGTSTP) with raw mode entered again on resume.

#include <optional>
#include <string_view>

#include "frontends/terminal/terminal_screen.hpp"

namespace sc {

class TerminalMode {
public:
    // Takes over the terminal on `inputFd` (read) and `outputFd` (written). Only one
    // TerminalMode may live at a time. Throws std::runtime_error when inputFd is no terminal.
    // Without `alternateScreen` only raw mode is taken and nothing is written to the terminal
    // (the text frontend's plain lines stay in the shell's screen).
    TerminalMode(int inputFd, int outputFd, bool alternateScreen = true);
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    int inputFd() const { return inputFd_; }

    // The terminal's size; 80x25 when the terminal cannot tell.
    TerminalSize size() const;
    // The size of its text area in pixels, where the terminal sets it with its size (xterm does); else nothing.
    std::optional<PixelSize> pixels() const;

    // Writes all of `bytes` (one write unless the terminal takes them in parts).
    void write(std::string_view bytes) const;

    // Ctrl-Z: gives the terminal back, stops the process as SIGTSTP does, and takes
    // the terminal again when the shell resumes it.
    void suspend();

    // Whether the course shows kitty images: then giving the terminal back, on every
    // way out, deletes the image first, so none outlives the course.
    void setKittyImages(bool shown);

    // Whether the terminal changed size, or the process was resumed from a stop,
    // since the last call: the terminal's picture must be drawn anew.
    bool takeResized();
    bool takeResumed();

private:
    int inputFd_;
    int outputFd_;
};

}  // namespace sc
