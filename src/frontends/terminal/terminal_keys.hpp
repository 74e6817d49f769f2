#pragma once
// What a terminal sends when keys are typed, turned into the keys of the PC
// keyboard: the escape sequences of xterm, tmux/screen, rxvt and the Linux
// console, UTF-8 characters as their code page 437 bytes, and the two control
// keys the frontend itself answers (Ctrl-C, Ctrl-Z). The terminal's answers to
// the frontend's questions (which pictures it shows, its cell size) come in on
// the same line; they are taken in as replies, never as keys, whenever they
// arrive. A pure class: bytes and the time they arrived go in, keys come out,
// so it runs without a terminal.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_screen.hpp"
#include "platform/keyboard.hpp"

namespace sc {

struct TerminalInput {
    enum class Kind {
        Key,        // a key for the course's keyboard
        Interrupt,  // Ctrl-C: the learner ends the course
        Suspend,    // Ctrl-Z: the learner puts the course in the background
        Pasted,     // a character of text pasted into the terminal (bracketed paste)
    };
    Kind kind = Kind::Key;
    Key key{};

    static TerminalInput pressed(Key k) { return {Kind::Key, k}; }
    friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

// What the terminal has answered so far; a later answer to the same question replaces an earlier one.
struct TerminalReplies {
    bool kittyGraphics = false;      // "ESC _ G i=31;OK ESC \": the kitty graphics query succeeded
    bool deviceAttributes = false;   // a primary device attributes report ("ESC [ ? ... c") came
    bool sixel = false;              // ... and it names sixel graphics (a parameter 4)
    std::optional<PixelSize> cellPixels;    // "ESC [ 6 ; height ; width t"
    std::optional<PixelSize> windowPixels;  // "ESC [ 4 ; height ; width t": the text area

    // How graphics screens are best shown by what the terminal said: the kitty
    // protocol's image, else a sixel image, else characters.
    GraphicsOutput graphicsOutput() const;
    // A cell's size in pixels: as reported, else the text area's size in pixels over
    // its size in cells (a terminal of `size`), else 8x16; sizes beyond 64x128 are no answer.
    PixelSize cellSize(TerminalSize size) const;
};

class TerminalKeyDecoder {
public:
    // Time as the frontend counts it: any steady clock's milliseconds.
    using Time = std::chrono::milliseconds;
    // An Esc with nothing after it for this long is the Esc key, not the start of a sequence.
    static constexpr Time kEscapeWait{50};

    // Bytes read from the terminal at `now`. A sequence split over two reads is joined.
    void feed(std::string_view bytes, Time now);
    // Time passing with nothing read: an unfinished sequence older than kEscapeWait
    // is taken as typed (a lone Esc is the Esc key).
    void tick(Time now);
    // When tick() has an unfinished sequence to settle; nothing when none waits.
    std::optional<Time> deadline() const;

    // The inputs decoded so far, in the order typed; the list is emptied.
    std::vector<TerminalInput> take();

    // The terminal's answers decoded so far.
    const TerminalReplies& replies() const { return replies_; }

private:
    void decode(bool timedOut);
    // Decodes one input at the front of `s`: the bytes it takes, or 0 when `s`
    // holds only the start of a sequence and more bytes may follow.
    std::size_t decodeOne(std::string_view s, bool timedOut);
    std::size_t decodeControlSequence(std::string_view s, bool timedOut);
    std::size_t decodeShiftedSequence(std::string_view s, bool timedOut);
    std::size_t decodeUtf8(std::string_view s, bool timedOut);
    std::size_t decodeCommandString(std::string_view s, bool timedOut);
    // A report in a control sequence (a private one when `privateMarker` is set): taken in when it is one.
    void takeReport(char privateMarker, std::string_view params, char final);
    void key(Key k) { out_.push_back({pasting_ ? TerminalInput::Kind::Pasted : TerminalInput::Kind::Key, k}); }

    std::string pending_;
    Time pendingSince_{0};
    std::vector<TerminalInput> out_;
    TerminalReplies replies_;
    bool pasting_ = false;  // between "ESC [ 200 ~" and "ESC [ 201 ~"
};

}  // namespace sc
