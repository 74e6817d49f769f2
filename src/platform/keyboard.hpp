#pragma once
// The original 83-key PC keyboard: a queue of keys, each one byte or, for an
// extended key, a zero byte and a scan code.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace sc {

struct Key {
    std::uint8_t ch = 0;    // 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key

    static Key character(std::uint8_t c) { return Key{c, 0}; }
    static Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
    // The player's menu key: a key the PC keyboard never sends, which the frontends
    // press for their Esc key (no program of the course reads Esc: it only beeps or is
    // ignored). It never reaches a program; the keyboard hands it to the player.
    static Key menu() { return Key{0, 0xFE}; }
    bool isMenu() const { return *this == menu(); }
    bool isExtended() const { return ch == 0; }
    // The key as the course reads it: one character, or a zero and the scan code.
    std::string bytes() const;
    friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys the course knows.
namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PgDn = 81, Ins = 82, Del = 83;
}  // namespace scan

// What the keyboard asks of the frontend when a program waits for a key and the
// queue is empty: fetch input (or, headless, type the next scripted key), pace
// the wait, or end the run by throwing.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual void awaitKey(class Keyboard& keyboard) = 0;
};

class Keyboard {
public:
    // A key pressed on the keyboard. With NumLock on, the keypad's navigation keys
    // give their digits ("8" for Up, "9" for PgUp, ...), as on the 83-key keyboard.
    void press(Key key);

    // Non-blocking poll of a key wait: the next key, or nothing. An empty queue
    // lets the frontend deliver input first. The menu key is taken out of the queue
    // and runs the player's menu (set with setMenuHandler; without one it is dropped).
    std::optional<Key> poll();
    // The same poll for the player's own screens (the menu, the completion screen):
    // the menu key comes back as a key like any other.
    std::optional<Key> pollForPlayer();
    // Runs while a program waits and the menu key comes; it may throw to end the run.
    void setMenuHandler(std::function<void()> handler) { menuHandler_ = std::move(handler); }
    bool hasKey() const { return !queue_.empty(); }

    // Throws away every key typed ahead (a queue clear: it reads nothing).
    void discardTypeahead() { queue_.clear(); }

    void setNumLock(bool on) { numLock_ = on; }
    bool numLock() const { return numLock_; }

    // The PC speaker's beep; frontends sound it, tests count it.
    void beep() { ++beeps_; }
    std::uint64_t beepCount() const { return beeps_; }

    // How many times a program has found the queue empty and waited.
    std::uint64_t waitCount() const { return waits_; }

    void setSource(KeySource* source) { source_ = source; }

private:
    std::deque<Key> queue_;
    bool numLock_ = false;
    std::uint64_t beeps_ = 0;
    std::uint64_t waits_ = 0;
    KeySource* source_ = nullptr;
    std::function<void()> menuHandler_;
};

}  // namespace sc
