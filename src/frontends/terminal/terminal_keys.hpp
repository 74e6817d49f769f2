#pragma once
// What a terminal sends when keys are typed, turned into the keys of the PC
// keyboard: the escape sequences of xterm, tmux/screen, rxvt and the Linux
// console, UTF-8 characters as their code page 437 bytes, and the two control
// keys the frontend itself answers (Ctrl-C, Ctrl-Z). A pure class: bytes and
// the time they arrived go in, keys come out, so it runs without a terminal.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"

namespace sc {

struct TerminalInput {
    enum class Kind {
        Key,        // a key for the course's keyboard
        Interrupt,  // Ctrl-C: the learner ends the course
        Suspend,    // Ctrl-Z: the learner puts the course in the background
    };
    Kind kind = Kind::Key;
    Key key{};

    static TerminalInput pressed(Key k) { return {Kind::Key, k}; }
    friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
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

private:
    void decode(bool timedOut);
    // Decodes one input at the front of `s`: the bytes it takes, or 0 when `s`
    // holds only the start of a sequence and more bytes may follow.
    std::size_t decodeOne(std::string_view s, bool timedOut);
    std::size_t decodeControlSequence(std::string_view s, bool timedOut);
    std::size_t decodeShiftedSequence(std::string_view s, bool timedOut);
    std::size_t decodeUtf8(std::string_view s, bool timedOut);
    void key(Key k) { out_.push_back(TerminalInput::pressed(k)); }

    std::string pending_;
    Time pendingSince_{0};
    std::vector<TerminalInput> out_;
};

}  // namespace sc
