/*
 * Keys are translated on their way into the queue and filtered on their way out. NumLock acts at
 * the moment of the press, so switching it later leaves keys already queued as they are.
 */
#include "platform/keyboard.hpp"

namespace sc {
namespace {

// The keypad digit of a navigation key, or 0 when the key is not on the keypad.
char keypadDigit(std::uint8_t scanCode) {
    switch (scanCode) {
        case scan::Home: return '7';
        case scan::Up: return '8';
        case scan::PgUp: return '9';
        case scan::Left: return '4';
        case scan::Right: return '6';
        case scan::End: return '1';
        case scan::Down: return '2';
        case scan::PgDn: return '3';
        case scan::Ins: return '0';
        case scan::Del: return '.';
        default: return 0;
    }
}

}  // namespace

std::string Key::bytes() const {
    if (!isExtended()) return std::string(1, static_cast<char>(ch));
    std::string s(1, '\0');
    s += static_cast<char>(scan);
    return s;
}

void Keyboard::press(Key key) {
    if (numLock_ && key.isExtended()) {
        // Up becomes the character '8' with scan code 0; function keys and the menu key have no
        // digit and stay extended.
        if (char digit = keypadDigit(key.scan)) key = Key::character(static_cast<std::uint8_t>(digit));
    }
    queue_.push_back(key);
}

std::optional<Key> Keyboard::poll() {
    // Once the handler returns, the poll starts afresh, so a menu key never counts as the answer
    // to a wait.
    for (;;) {
        std::optional<Key> key = pollForPlayer();
        if (!key || !key->isMenu()) return key;
        if (menuHandler_) menuHandler_();
    }
}

std::optional<Key> Keyboard::pollForPlayer() {
    if (queue_.empty()) {
        ++waits_;
        if (source_) source_->awaitKey(*this);
    }
    // The source may have pressed a key meanwhile, so the queue is tested again.
    if (queue_.empty()) return std::nullopt;
    Key k = queue_.front();
    queue_.pop_front();
    return k;
}

}  // namespace sc
