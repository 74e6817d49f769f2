#pragma once
// The window's keys as the keys of the PC keyboard. Printable characters come
// from the window system's text input (so every keyboard layout and dead key
// works) as their code page 437 bytes; the other keys come from key presses:
// Enter, Backspace, Tab, Esc, the Ctrl letters, and the extended keys with their
// scan codes. The PC's navigation keys are its keypad, so today's keypad gives
// them too, whatever the desktop's NumLock says; the course's NumLock turns
// them into digits when the key is pressed on the Keyboard. Pure functions, so
// the table is tested without a window.

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"

namespace sc {

struct WindowKey {
    enum class Kind {
        None,              // no key of the course (a printable key: its text input follows)
        Key,               // a key for the course's keyboard
        Interrupt,         // Ctrl-C or Ctrl-Break: the learner ends the course
        ToggleFullScreen,  // Alt+Enter
        Screenshot,        // F12
        Paste,             // Ctrl+V or Shift+Ins: the clipboard's text typed as keys
    };
    Kind kind = Kind::None;
    Key key{};
    // What the desktop may also type as text for this key: a keypad key's digit
    // or decimal point (with the desktop's NumLock on, which SDL does not always
    // know); 0 for none. That text is the same key press and is not typed again.
    char keypadText = 0;
    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

// What a key press means. `numLock` is the course's NumLock, which alone says
// what the keypad's 5 gives (a digit, or nothing as on the PC).
WindowKey windowKeyDown(const SDL_Keysym& keysym, bool numLock);

// The keys that text input typed: each character as its code page 437 byte. A
// character that code page 437 lacks types nothing, nor does one whose byte is
// a control key to the course (below 32, and 127).
std::vector<Key> textKeys(std::string_view utf8);

}  // namespace sc
