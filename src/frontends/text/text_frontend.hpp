#pragma once
// The text frontend: the course for a screen reader, a braille display or a plain
// SSH session. What changes on the screen after each key is written to standard
// output as plain UTF-8 lines in reading order (see frontends/reading), with no
// escape sequence or other control code; keys come from the terminal as the
// terminal frontend reads them (raw mode, so the space bar and F1 reach the
// course; the terminal is given back on every way out), or from a pipe or a file,
// decoded the same way, one key at each key wait, the end of input ending the run.

#include <chrono>
#include <cstdint>
#include <string>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/reading/screen_reading.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "frontends/terminal/terminal_mode.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

namespace sc {

class TextFrontend : public KeySource {
public:
    // Ctrl-R reads the whole screen again; the course never reads it.
    static constexpr std::uint8_t kReadAgainKey = 0x12;

    // Whether standard input is a terminal: keys are typed live, time is real.
    static bool interactive();

    // How long a non-blocking standard output may take no line before nothing reads it.
    static constexpr std::chrono::milliseconds kStalledOutput{10'000};

    // Keys from `inputFd` (raw mode while the frontend lives when it is a terminal), lines to `outputFd`.
    explicit TextFrontend(Machine& machine, int inputFd = 0, int outputFd = 1,
                          std::chrono::milliseconds stalledOutput = kStalledOutput);
    ~TextFrontend() override;
    TextFrontend(const TextFrontend&) = delete;
    TextFrontend& operator=(const TextFrontend&) = delete;

    // A program waits for a key: read out what changed, then take a key. Ctrl-C or a
    // terminal that is gone throws CourseInterrupted; a pipe that ends throws KeysExhausted.
    void awaitKey(Keyboard& keyboard) override;

    // Reads out what changed on the screen since it was last read, after "beep" when
    // the course beeped meanwhile, and after where the learner is when a new lesson's
    // screen is shown. The player's menu, while it is open, is read instead: its
    // heading, its items numbered, and the chosen one again as it moves.
    // CourseInterrupted when the lines cannot be written.
    void present();
    // Why the lines could not be written (a closed or full output, or one nothing
    // reads), empty while they could: the run fails with it.
    const std::string& outputFailure() const { return outputFailure_; }

    // Where the learner is ("Lesson 3 of 6: <name>", code page 437), asked at each key
    // wait; empty: nothing is said.
    void setPlaceSource(std::function<std::string()> source) { placeSource_ = std::move(source); }
    // Lines broken at words to at most `cells` characters, for a braille display of
    // that many cells (0: lines as long as they come).
    void setBrailleWidth(int cells) { brailleWidth_ = cells; }

    // The last words of the run (the course's end), after what the screen still had to say.
    void sayClosing(const std::string& words);

private:
    void say(const std::vector<std::string>& lines);
    // What present() reads; `atKeyWait`: the course goes on after it.
    void readOut(bool atKeyWait);
    // The menu's lines as they are read; false when the menu is not open.
    bool readMenu(bool atKeyWait);
    // Reads what the input holds within `wait` milliseconds (-1: until something comes)
    // into the decoder; false at the end of input.
    bool readInput(int waitMs);
    void awaitTerminalKey(Keyboard& keyboard);
    void awaitPipedKey(Keyboard& keyboard);
    // Takes one decoded input; false when it is no key for the course.
    bool take(const TerminalInput& in, Keyboard& keyboard);

    Machine& machine_;
    int inputFd_;
    int outputFd_;
    std::chrono::milliseconds stalledOutput_;
    std::string outputFailure_;
    std::optional<TerminalMode> terminal_;
    TerminalKeyDecoder decoder_;
    std::deque<TerminalInput> piped_;  // decoded from a pipe, typed one at each key wait
    bool inputEnded_ = false;
    reading::Listener listener_;  // what of the screen has been read out
    std::uint64_t beepsSaid_ = 0;
    std::function<std::string()> placeSource_;
    std::string placeSaid_;
    int brailleWidth_ = 0;
    std::uint64_t menuRead_ = 0;       // the player's layer as read (its change count)
    std::optional<PlayerOverlay> menuShown_;  // the menu as last read
    void (*previousPipeAction_)(int) = nullptr;
};

}  // namespace sc
