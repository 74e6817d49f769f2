#include "frontends/terminal/terminal_frontend.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "frontends/terminal/terminal_image.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace {

// The longest wait for input before the caller polls the keyboard again: one frame.
constexpr TerminalKeyDecoder::Time kFrameWait{16};
// The longest wait at the start for the terminal's answers: a terminal that answers nothing costs this much.
constexpr TerminalKeyDecoder::Time kReplyWait{300};

// The questions to the terminal: does it show kitty graphics (a one-pixel image
// it is asked to check, not to keep); its cell size in pixels, and its text
// area's; the primary device attributes, which nearly every terminal answers,
// and, as terminals answer in order, last.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQueries = "\x1b[16t\x1b[14t";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

TerminalKeyDecoder::Time now() {
    return std::chrono::duration_cast<TerminalKeyDecoder::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

std::optional<GraphicsChoice> graphicsChoiceNamed(std::string_view name) {
    if (name == "auto") return GraphicsChoice::Auto;
    if (name == "blocks") return GraphicsChoice::Blocks;
    if (name == "halves") return GraphicsChoice::Halves;
    if (name == "quadrants") return GraphicsChoice::Quadrants;
    if (name == "sextants") return GraphicsChoice::Sextants;
    if (name == "kitty") return GraphicsChoice::Kitty;
    if (name == "sixel") return GraphicsChoice::Sixel;
    return std::nullopt;
}

bool TerminalFrontend::available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

TerminalFrontend::TerminalFrontend(Machine& machine, GraphicsChoice graphics)
    : TerminalFrontend(machine, STDIN_FILENO, STDOUT_FILENO, graphics) {}

TerminalFrontend::TerminalFrontend(Machine& machine, int inputFd, int outputFd, GraphicsChoice graphics)
    : machine_(machine),
      mode_(inputFd, outputFd),
      traits_(traitsOf(TerminalEnvironment::ofProcess())),
      screen_(traits_.depth),
      size_(mode_.size()),
      beepsSounded_(machine.keyboard.beepCount()) {
    screen_.setBackColourErase(traits_.backColourErase);
    screen_.setBrightBackgrounds(traits_.brightBackgrounds);
    screen_.setPictureSymbols(graphics == GraphicsChoice::Halves      ? PictureSymbols::Halves
                              : graphics == GraphicsChoice::Quadrants ? PictureSymbols::Quadrants
                              : graphics == GraphicsChoice::Sextants  ? PictureSymbols::Sextants
                                                                      : traits_.symbols);
    chooseGraphics(graphics);
    present();
}

void TerminalFrontend::chooseGraphics(GraphicsChoice choice) {
    // The Linux console shows no images and would print the kitty query as text.
    const char* term = std::getenv("TERM");
    if (choice == GraphicsChoice::Auto && term && std::string_view(term) == "linux") choice = GraphicsChoice::Blocks;
    if (choice == GraphicsChoice::Auto || choice == GraphicsChoice::Sixel) {
        // A multiplexer passes no kitty query on: tmux would show it as the pane's title.
        std::string questions(choice == GraphicsChoice::Auto && traits_.mayAskKitty ? kKittyQuery : "");
        questions += kCellSizeQueries;
        questions += kDeviceAttributesQuery;
        mode_.write(questions);
        // Keys typed meanwhile wait in the decoder for the first key wait; answers
        // that come after the wait are taken in there too.
        const auto until = now() + kReplyWait;
        while (!decoder_.replies().deviceAttributes && now() < until) {
            if (!readInput(until - now())) break;
        }
    }
    GraphicsOutput output = choice == GraphicsChoice::Kitty   ? GraphicsOutput::Kitty
                            : choice == GraphicsChoice::Sixel ? GraphicsOutput::Sixel
                            : choice == GraphicsChoice::Auto  ? decoder_.replies().graphicsOutput()
                                                              : GraphicsOutput::Blocks;
    screen_.setGraphicsOutput(output, cellPixels());
    mode_.setKittyImages(output == GraphicsOutput::Kitty);
}

PixelSize TerminalFrontend::cellPixels() const {
    TerminalReplies replies = decoder_.replies();
    // A terminal that answers neither question (xterm without its window operations)
    // may still have given its text area's pixels with its size.
    if (!replies.cellPixels && !replies.windowPixels) replies.windowPixels = mode_.pixels();
    return replies.cellSize(size_);
}

bool TerminalFrontend::readInput(TerminalKeyDecoder::Time wait) {
    pollfd input{mode_.inputFd(), POLLIN, 0};
    if (::poll(&input, 1, static_cast<int>(wait.count())) <= 0) return true;
    if (input.revents & POLLIN) {
        char bytes[256];
        const ssize_t got = ::read(mode_.inputFd(), bytes, sizeof bytes);
        // End of input or a terminal that is gone: nobody is left to type.
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return false;
        if (got > 0) decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now());
        return true;
    }
    return !(input.revents & (POLLHUP | POLLERR | POLLNVAL));
}

TerminalFrontend::~TerminalFrontend() = default;

bool TerminalFrontend::terminalChanged() {
    const bool resized = mode_.takeResized();
    const bool resumed = mode_.takeResumed();
    if (!resized && !resumed) return false;
    size_ = mode_.size();
    screen_.invalidate();
    // Another size may come with another font: a sixel image is drawn to the cells' size.
    if (screen_.graphicsOutput() == GraphicsOutput::Sixel) mode_.write(kCellSizeQueries);
    return true;
}

void TerminalFrontend::present() {
    terminalChanged();
    const Keyboard& keyboard = machine_.keyboard;
    const bool beep = keyboard.beepCount() != beepsSounded_;
    beepsSounded_ = keyboard.beepCount();
    shownChanges_ = machine_.display.changeCount();
    shownOverlay_ = machine_.player.changeCount();
    presented_ = true;
    // The player's menu is drawn over the screen's own cells, in any mode; once it is gone the
    // next frame sends the course's cells that it covered again.
    const auto& overlay = machine_.player.overlay();
    // The screen the menu covered is sent whole again, as its first frame was.
    if (overlayShown_ && !overlay) screen_.invalidate();
    overlayShown_ = overlay.has_value();
    const std::string bytes = screen_.frame(machine_.display, size_, beep, overlay ? &*overlay : nullptr);
    if (!bytes.empty()) mode_.write(bytes);
}

void TerminalFrontend::awaitKey(Keyboard& keyboard) {
    if (terminalChanged() || !presented_ || machine_.display.changeCount() != shownChanges_ ||
        machine_.player.changeCount() != shownOverlay_ || keyboard.beepCount() != beepsSounded_) {
        present();
    }

    // Wait up to a frame, or less when an Esc waits to be told from the start of a sequence.
    auto wait = kFrameWait;
    if (auto deadline = decoder_.deadline()) wait = std::clamp(*deadline - now(), TerminalKeyDecoder::Time{0}, wait);
    // Nobody is left to type: the course stops.
    if (!readInput(wait)) throw CourseInterrupted();
    decoder_.tick(now());
    if (screen_.graphicsOutput() == GraphicsOutput::Sixel) screen_.setCellPixels(cellPixels());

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
                if (size_.columns >= TerminalScreen::kPictureColumns && size_.rows >= TerminalScreen::kLeastRows) {
                    // Esc (told from the start of a sequence by the decoder) opens the player's menu:
                    // no program of the course reads it.
                    keyboard.press(in.key == Key::character(27) ? Key::menu() : in.key);
                }
                break;
            case TerminalInput::Kind::Pasted:
                // Only characters the course reads as characters; the decoder left out the controls.
                if (!in.key.isExtended() && in.key.ch >= 32 && in.key.ch != 127) pasted_.add(in.key);
                break;
        }
    }
    // A paste types on at the course's own pace: one key at each wait for one, and waits
    // while the player's menu is open (it is text for the course, not choices of the menu).
    pasted_.typeNext(keyboard, machine_.player.overlay().has_value());
}

}  // namespace sc
