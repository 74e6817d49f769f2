// The window's keys as the PC keyboard's: the key presses that are keys of
// their own (Enter, the extended keys, the keypad, the Ctrl letters), the ones
// the frontend answers itself (Ctrl-C, Alt+Enter, F12), and typed text as code
// page 437 bytes.
#include <gtest/gtest.h>

#include "frontends/window/window_keys.hpp"

namespace sc {
namespace {

// Builds the key event a row feeds to windowKeyDown. Rows whose result hangs on the keyboard
// layout pass `sym` themselves: Dvorak's Ctrl-C is SDL_SCANCODE_J with SDLK_c. The others may
// leave it out.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
    // The empty braces zero the whole struct, so no field left unset below carries a stray value
    // into a test.
    SDL_Keysym k{};
    k.scancode = scancode;
    // The derived keycode is the scancode with SDL's scancode bit set. For Up or F1 that is SDL's
    // own keycode, but for Enter it isn't SDLK_RETURN, which is 13. The rows for plain Enter, Tab,
    // Backspace and Esc therefore pass only if the scancode is enough to recognise the key.
    k.sym = sym == SDLK_UNKNOWN ? SDL_SCANCODE_TO_KEYCODE(scancode) : sym;
    k.mod = mod;
    return k;
}

// `keypadText` stays 0 except for keypad rows, which name the character the desktop may also send
// as text for the same press.
WindowKey key(Key k, char keypadText = 0) { return {WindowKey::Kind::Key, k, keypadText}; }
// An action carries a default key and a zero `keypadText`, and the test compares those too, so a
// frontend action must not bring a PC key along with it.
WindowKey act(WindowKey::Kind kind) { return {kind, {}, false}; }
Key ext(std::uint8_t scanCode) { return Key::extended(scanCode); }
Key chr(std::uint8_t c) { return Key::character(c); }

struct Press {
    SDL_Keysym keysym;
    // Kept apart from KMOD_NUM in `keysym.mod`, which is the desktop's own lock. Among these rows
    // only keypad 5 changes its result with this flag.
    bool numLock;  // the course's NumLock
    WindowKey expected;
    const char* what;
};

// Each row is one press, independent of the others. EXPECT rather than ASSERT lets the loop go on
// after a mismatch, so one run reports all the failing rows by their `what`.
TEST(WindowKeys, KeyPressesAreThePcKeysOrTheFrontendsOwn) {
    const WindowKey none{};
    // Ctrl with a letter is expected to give the letter's place in the alphabet: 'a' is 97, less
    // 96 is 1, and 'z' gives 26. The frontend's own keys come before that rule: Ctrl-C would be 3
    // and Ctrl-V 22, yet they are Interrupt and Paste. Alt held with Ctrl turns the rule off,
    // since layouts with AltGr type characters that way. Likewise Shift makes Ins a Paste, and Alt
    // makes Enter a full-screen toggle.
    const Press table[] = {
        {keysym(SDL_SCANCODE_RETURN), false, key(chr(13)), "Enter"},
        {keysym(SDL_SCANCODE_KP_ENTER), false, key(chr(13)), "the keypad's Enter"},
        {keysym(SDL_SCANCODE_BACKSPACE), false, key(chr(8)), "Backspace"},
        {keysym(SDL_SCANCODE_TAB), false, key(chr(9)), "Tab"},
        {keysym(SDL_SCANCODE_TAB, SDLK_UNKNOWN, KMOD_LSHIFT), false, key(ext(15)), "Shift-Tab is the back-tab"},
        {keysym(SDL_SCANCODE_ESCAPE), false, key(Key::menu()), "Esc: the player's menu"},
        {keysym(SDL_SCANCODE_UP), false, key(ext(scan::Up)), "Up"},
        {keysym(SDL_SCANCODE_DOWN), false, key(ext(scan::Down)), "Down"},
        {keysym(SDL_SCANCODE_LEFT), false, key(ext(scan::Left)), "Left"},
        {keysym(SDL_SCANCODE_RIGHT), false, key(ext(scan::Right)), "Right"},
        {keysym(SDL_SCANCODE_PAGEUP), false, key(ext(scan::PgUp)), "PgUp"},
        {keysym(SDL_SCANCODE_PAGEDOWN), false, key(ext(scan::PgDn)), "PgDn"},
        {keysym(SDL_SCANCODE_HOME), false, key(ext(scan::Home)), "Home"},
        {keysym(SDL_SCANCODE_END), false, key(ext(scan::End)), "End"},
        {keysym(SDL_SCANCODE_INSERT), false, key(ext(scan::Ins)), "Ins"},
        {keysym(SDL_SCANCODE_DELETE), false, key(ext(scan::Del)), "Del"},
        {keysym(SDL_SCANCODE_F1), false, key(ext(scan::F1)), "F1"},
        {keysym(SDL_SCANCODE_F5), false, key(ext(scan::F5)), "F5"},
        {keysym(SDL_SCANCODE_F10), false, key(ext(scan::F10)), "F10"},
        {keysym(SDL_SCANCODE_F11), false, none, "F11: the PC keyboard has none"},
        // The course's NumLock is applied by the Keyboard; the keypad gives the navigation keys,
        // and names the text the desktop may type for it as well.
        {keysym(SDL_SCANCODE_KP_8), false, key(ext(scan::Up), '8'), "keypad 8"},
        {keysym(SDL_SCANCODE_KP_8), true, key(ext(scan::Up), '8'), "keypad 8, the course's NumLock on"},
        {keysym(SDL_SCANCODE_KP_8, SDLK_UNKNOWN, KMOD_NUM), false, key(ext(scan::Up), '8'),
         "keypad 8, the desktop's NumLock on"},
        {keysym(SDL_SCANCODE_KP_7), false, key(ext(scan::Home), '7'), "keypad 7"},
        {keysym(SDL_SCANCODE_KP_9), false, key(ext(scan::PgUp), '9'), "keypad 9"},
        {keysym(SDL_SCANCODE_KP_4), false, key(ext(scan::Left), '4'), "keypad 4"},
        {keysym(SDL_SCANCODE_KP_6), false, key(ext(scan::Right), '6'), "keypad 6"},
        {keysym(SDL_SCANCODE_KP_1), false, key(ext(scan::End), '1'), "keypad 1"},
        {keysym(SDL_SCANCODE_KP_2), false, key(ext(scan::Down), '2'), "keypad 2"},
        {keysym(SDL_SCANCODE_KP_3), false, key(ext(scan::PgDn), '3'), "keypad 3"},
        {keysym(SDL_SCANCODE_KP_0), false, key(ext(scan::Ins), '0'), "keypad 0"},
        {keysym(SDL_SCANCODE_KP_PERIOD), false, key(ext(scan::Del), '.'), "keypad ."},
        {keysym(SDL_SCANCODE_KP_5), true, key(chr('5'), '5'), "keypad 5 with the course's NumLock"},
        {keysym(SDL_SCANCODE_KP_5), false, WindowKey{WindowKey::Kind::None, {}, '5'},
         "keypad 5 without it gives nothing, as on the PC, nor does its text"},
        {keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), false, act(WindowKey::Kind::Interrupt), "Ctrl-C"},
        {keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL), false, act(WindowKey::Kind::Interrupt), "Ctrl-Break"},
        {keysym(SDL_SCANCODE_J, SDLK_c, KMOD_LCTRL), false, act(WindowKey::Kind::Interrupt),
         "Ctrl-C is the layout's C (Dvorak's C sits on J)"},
        {keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), false, key(chr(1)), "Ctrl-A"},
        {keysym(SDL_SCANCODE_H, SDLK_h, KMOD_RCTRL), false, key(chr(8)), "Ctrl-H"},
        {keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), false, key(chr(26)), "Ctrl-Z: no suspending a window"},
        {keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_RALT), false, none, "Ctrl-Alt-A: its text, if any"},
        {keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, act(WindowKey::Kind::ToggleFullScreen),
         "Alt+Enter"},
        {keysym(SDL_SCANCODE_F12), false, act(WindowKey::Kind::Screenshot), "F12"},
        {keysym(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL), false, act(WindowKey::Kind::Paste), "Ctrl+V"},
        {keysym(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT), false, act(WindowKey::Kind::Paste), "Shift+Ins"},
        {keysym(SDL_SCANCODE_INSERT), false, key(ext(scan::Ins)), "Ins alone is the PC's Ins"},
        {keysym(SDL_SCANCODE_A, SDLK_a), false, none, "a letter: its text input types it"},
        {keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), false, none, "the space bar: its text input types it"},
        {keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), false, none, "Shift alone"},
    };
    for (const Press& p : table) {
        const WindowKey got = windowKeyDown(p.keysym, p.numLock);
        // The cast to int lets gtest print a mismatched kind as a number.
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(p.expected.kind)) << p.what;
        EXPECT_EQ(got.key.ch, p.expected.key.ch) << p.what;
        EXPECT_EQ(got.key.scan, p.expected.key.scan) << p.what;
        // This is the only check that tells keypad 8 from the Up arrow: both give ext(scan::Up),
        // but the keypad one also carries '8' where the arrow carries 0.
        EXPECT_EQ(got.keypadText, p.expected.keypadText) << p.what;
    }
}

struct Text {
    const char* utf8;
    // The keys in typing order; an empty list means the text must give no key at all.
    std::vector<Key> expected;
    const char* what;
};

TEST(WindowKeys, TypedTextIsItsCodePage437Bytes) {
    // The bytes C3 A9 decode to U+00E9, which code page 437 holds at 0x82. Some literals are split
    // in two because a hex escape takes in every hex digit after it: unsplit, the 'a' after \xFF
    // or the 'b' after \xAC would become part of the escape. In the cut-short row the 'a' that
    // breaks the sequence must still be typed, so a decoder may drop the lead byte but not the
    // byte after it.
    const Text table[] = {
        {"a", {chr('a')}, "ASCII"},
        {" ", {chr(' ')}, "the space bar"},
        {"\xC3\xA9", {chr(0x82)}, "e acute"},
        {"\xC3\x9F\xC3\xBC", {chr(0xE1), chr(0x81)}, "two characters at once (an input method's word)"},
        {"\xE2\x96\x91", {chr(0xB0)}, "a shade block"},
        {"\xE2\x82\xAC", {}, "the euro sign: code page 437 has none"},
        {"a\xE2\x82\xAC" "b", {chr('a'), chr('b')}, "a missing character loses only itself"},
        {"\xE2\x99\xAA", {}, "the note, glyph of byte 13: no Enter from text"},
        {"\xE2\x98\xBA", {}, "the smiling face, glyph of byte 1"},
        {"\xE2\x8C\x82", {}, "the house, glyph of byte 127"},
        {"\xFF" "a", {chr('a')}, "a byte that is no UTF-8"},
        {"\xC3" "a", {chr('a')}, "a sequence cut short"},
    };
    // Whole vectors are compared, so a lost, extra or misplaced key fails the row, as does a wrong
    // one.
    for (const Text& t : table) EXPECT_EQ(textKeys(t.utf8), t.expected) << t.what;
}

}  // namespace
}  // namespace sc
