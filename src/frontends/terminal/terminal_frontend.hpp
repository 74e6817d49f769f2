#pragma once
// The terminal frontend: the course's screen in the terminal salescourse runs
// in, and the terminal's keys as the PC keyboard's. It owns the terminal while
// it lives: raw mode and the alternate screen from construction, everything
// restored on destruction and on every signal that ends the process. At the
// start it asks the terminal whether it shows images, for the graphics screens.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "frontends/terminal/terminal_keys.hpp"
#include "frontends/terminal/terminal_mode.hpp"
#include "frontends/terminal/terminal_screen.hpp"
#include "frontends/terminal/terminal_traits.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/paste_queue.hpp"

namespace sc {

// How the graphics screens are shown: as the terminal's answers at the start say
// (Auto), or as the learner chose: in characters with the block symbols the
// terminal is known to draw (Blocks) or with those named, or as an image.
enum class GraphicsChoice { Auto, Blocks, Halves, Quadrants, Sextants, Kitty, Sixel };

// The choice a `--graphics` value names: "auto", "blocks", "halves", "quadrants", "sextants", "kitty" or
// "sixel"; nothing for any other.
std::optional<GraphicsChoice> graphicsChoiceNamed(std::string_view name);

class TerminalFrontend : public KeySource {
public:
    // Whether salescourse runs in a terminal (standard input and output are one).
    static bool available();

    explicit TerminalFrontend(Machine& machine, GraphicsChoice graphics = GraphicsChoice::Auto);
    // The frontend on another terminal than standard input and output (a pseudo-terminal in tests).
    TerminalFrontend(Machine& machine, int inputFd, int outputFd, GraphicsChoice graphics = GraphicsChoice::Auto);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    // A program waits for a key: show the screen, read what the terminal sends
    // (a short wait), and press the keys it decodes. Ctrl-C throws CourseInterrupted.
    void awaitKey(Keyboard& keyboard) override;

    // Sends what changed on the screen since the last frame (and sounds a beep).
    void present();

    // How the graphics screens are shown, as chosen at the start.
    GraphicsOutput graphicsOutput() const { return screen_.graphicsOutput(); }

private:
    // Takes in a resize or a resume: the terminal's picture is drawn anew at the next frame.
    bool terminalChanged();
    // Asks the terminal what it shows (when the choice needs to know) and sets the screen's graphics output.
    void chooseGraphics(GraphicsChoice choice);
    // The size of a cell in pixels, as the terminal answered or else as its window size says.
    PixelSize cellPixels() const;
    // Reads what the terminal sends within `wait` into the decoder; false when the terminal is gone.
    bool readInput(TerminalKeyDecoder::Time wait);

    Machine& machine_;
    TerminalMode mode_;
    TerminalTraits traits_;
    TerminalScreen screen_;
    TerminalKeyDecoder decoder_;
    TerminalSize size_;
    std::uint64_t shownChanges_ = 0;
    std::uint64_t shownOverlay_ = 0;
    bool overlayShown_ = false;
    // Pasted text still to type, one key at each of the course's key waits.
    PasteQueue pasted_;
    std::uint64_t beepsSounded_ = 0;
    bool presented_ = false;
};

}  // namespace sc
