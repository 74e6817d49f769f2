#include "frontends/text/text_frontend.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "frontends/reading/menu_reading.hpp"
#include "frontends/reading/screen_reading.hpp"
#include "frontends/reading/spoken_text.hpp"
#include "platform/course_error.hpp"
#include "platform/cp437.hpp"

namespace sc {
namespace {

// The longest wait for a typed key before the course polls the keyboard again: one frame.
constexpr int kFrameWaitMs = 16;

TerminalKeyDecoder::Time now() {
    return std::chrono::duration_cast<TerminalKeyDecoder::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

// Writes all of `bytes`; the reason when they cannot all be written, empty when they were.
// A standard output left non-blocking is waited on for `stalled` before its reader counts as gone.
std::string writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stalled) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&out, 1, static_cast<int>(stalled.count()));
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                return "nothing reads the course's lines on standard output: it took none for " +
                       std::to_string(stalled.count() / 1000) + " s";
            }
            continue;
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            if (error == EPIPE) return "standard output was closed: nothing reads the course's lines any more";
            if (error == ENOSPC) return "cannot write the course's lines to standard output: the disk is full";
            return std::string("cannot write the course's lines to standard output: ") + std::strerror(error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace

bool TextFrontend::interactive() { return ::isatty(STDIN_FILENO); }

TextFrontend::TextFrontend(Machine& machine, int inputFd, int outputFd, std::chrono::milliseconds stalledOutput)
    : machine_(machine),
      inputFd_(inputFd),
      outputFd_(outputFd),
      stalledOutput_(stalledOutput),
      beepsSaid_(machine.keyboard.beepCount()) {
    // Raw mode without the alternate screen: the lines stay in the terminal's own scrollback.
    if (::isatty(inputFd)) terminal_.emplace(inputFd, outputFd, /*alternateScreen=*/false);
    // A listener who goes away (a closed pipe) ends the run as Ctrl-C does, not by SIGPIPE.
    previousPipeAction_ = std::signal(SIGPIPE, SIG_IGN);
}

TextFrontend::~TextFrontend() {
    if (previousPipeAction_ != SIG_ERR) std::signal(SIGPIPE, previousPipeAction_);
}

void TextFrontend::say(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : reading::brokenForBraille(lines, brailleWidth_)) out += line + "\n";
    // Once the lines could not be written, nothing more is tried.
    if (!outputFailure_.empty()) throw CourseInterrupted();
    if (out.empty()) return;
    outputFailure_ = writeAll(outputFd_, out, stalledOutput_);
    // The course stops, as at Ctrl-C; the run gives the reason and fails.
    if (!outputFailure_.empty()) throw CourseInterrupted();
}

void TextFrontend::present() { readOut(false); }

void TextFrontend::readOut(bool atKeyWait) {
    // The beep of a key the course refuses (a full field, a key it does not take): a
    // listener hears no speaker, so it is said.
    if (machine_.keyboard.beepCount() != beepsSaid_) {
        beepsSaid_ = machine_.keyboard.beepCount();
        say({"beep"});
    }
    if (readMenu(atKeyWait)) return;
    // A new lesson is told as its first screen is read, and its heading read again.
    const std::string place = placeSource_ ? cp437::toUtf8(placeSource_()) : std::string();
    const bool newPlace = !place.empty() && place != placeSaid_;
    if (newPlace) listener_.forgetHeading();
    std::vector<std::string> lines = listener_.readNext(machine_.display);
    if (newPlace && !lines.empty()) {
        placeSaid_ = place;
        lines.insert(lines.begin(), place);
    }
    say(lines);
}

bool TextFrontend::readMenu(bool atKeyWait) {
    const auto& menu = machine_.player.overlay();
    if (machine_.player.changeCount() == menuRead_) return menu.has_value();
    menuRead_ = machine_.player.changeCount();
    if (!menu) {
        // Said only when the course goes on: after save and quit nothing follows.
        if (menuShown_ && atKeyWait) say({"Back to the course."});
        menuShown_.reset();
        return false;
    }
    say(reading::readMenu(menuShown_, *menu));
    menuShown_ = *menu;
    return true;
}

void TextFrontend::sayClosing(const std::string& words) {
    present();
    say({words});
}

bool TextFrontend::readInput(int waitMs) {
    pollfd input{inputFd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, waitMs);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    if (input.revents & POLLIN) {
        char bytes[256];
        const ssize_t got = ::read(inputFd_, bytes, sizeof bytes);
        if (got < 0) return errno == EINTR || errno == EAGAIN;
        if (got == 0) return false;
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now());
        return true;
    }
    return !(input.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool TextFrontend::take(const TerminalInput& in, Keyboard& keyboard) {
    switch (in.kind) {
        case TerminalInput::Kind::Interrupt:
            throw CourseInterrupted();
        case TerminalInput::Kind::Suspend:
            if (terminal_) terminal_->suspend();
            return false;
        case TerminalInput::Kind::Pasted:  // no bracketed paste is asked for here: a paste comes as keys
        case TerminalInput::Kind::Key:
            if (in.key == Key::character(kReadAgainKey)) {
                if (const auto& menu = machine_.player.overlay()) {
                    say(reading::readMenu(std::nullopt, *menu));
                } else {
                    say(reading::readAgain(reading::ScreenText::of(machine_.display)));
                }
                return false;
            }
            // Esc is the player's menu, as in the window and the terminal.
            keyboard.press(in.key == Key::character(27) ? Key::menu() : in.key);
            return true;
    }
    return false;
}

void TextFrontend::awaitKey(Keyboard& keyboard) {
    readOut(true);
    if (terminal_) {
        awaitTerminalKey(keyboard);
    } else {
        awaitPipedKey(keyboard);
    }
}

void TextFrontend::awaitTerminalKey(Keyboard& keyboard) {
    // Keys typed ahead reach the course as the terminal frontend gives them: all at once.
    int wait = kFrameWaitMs;
    if (auto deadline = decoder_.deadline()) {
        wait = static_cast<int>(std::clamp<long long>((*deadline - now()).count(), 0, kFrameWaitMs));
    }
    // Nobody is left to type: the course stops.
    if (!readInput(wait)) throw CourseInterrupted();
    decoder_.tick(now());
    for (const TerminalInput& in : decoder_.take()) take(in, keyboard);
}

void TextFrontend::awaitPipedKey(Keyboard& keyboard) {
    // As a key script does, the pipe types its next key only into an empty queue, so
    // a program that discards typed-ahead keys never loses the keys still to come.
    if (keyboard.hasKey()) return;
    for (;;) {
        while (!piped_.empty()) {
            const TerminalInput in = piped_.front();
            piped_.pop_front();
            if (take(in, keyboard)) return;
        }
        if (inputEnded_) throw KeysExhausted();
        if (!readInput(-1)) {
            inputEnded_ = true;
            // An Esc at the very end is the Esc key: nothing can follow it any more.
            decoder_.tick(now() + TerminalKeyDecoder::kEscapeWait + TerminalKeyDecoder::kEscapeWait);
        }
        for (const TerminalInput& in : decoder_.take()) piped_.push_back(in);
    }
}

}  // namespace sc
