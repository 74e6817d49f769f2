#pragma once
// Text pasted into the course (the window's clipboard, the terminal's bracketed
// paste), typed one key at each of the course's key waits, as the learner would
// type it. A key the course refuses with its beep (a field already full) ends the
// paste: the rest is dropped, and that one beep is all the learner hears of it, as
// for one typed key that does not fit.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/keyboard.hpp"

namespace sc {

class PasteQueue {
public:
    // The most keys one paste types.
    static constexpr std::size_t kLongest = 4096;

    void add(Key key) {
        if (keys_.empty()) typedOne_ = false;  // a new paste: nothing of it refused yet
        if (keys_.size() < kLongest) keys_.push_back(key);
    }
    bool empty() const { return keys_.empty(); }

    // At a key wait with no key waiting (and the player's menu closed, `paused` otherwise):
    // types the next key, or ends the paste when the course beeped at the key before.
    void typeNext(Keyboard& keyboard, bool paused) {
        if (keys_.empty() || paused || keyboard.hasKey()) return;
        if (typedOne_ && keyboard.beepCount() != beepsAtLastKey_) {
            keys_.clear();
            return;
        }
        keyboard.press(keys_.front());
        keys_.pop_front();
        typedOne_ = true;
        beepsAtLastKey_ = keyboard.beepCount();
    }

private:
    std::deque<Key> keys_;
    bool typedOne_ = false;
    std::uint64_t beepsAtLastKey_ = 0;
};

}  // namespace sc
