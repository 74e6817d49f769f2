#include "frontends/window/window_keys.hpp"

#include <optional>

#include "platform/cp437.hpp"

namespace sc {
namespace {

WindowKey pressed(Key key, char keypadText = 0) { return {WindowKey::Kind::Key, key, keypadText}; }
WindowKey action(WindowKey::Kind kind) { return {kind, {}, false}; }

// The extended keys, by their place on the keyboard (layouts do not move them).
std::optional<std::uint8_t> extendedScan(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_UP: return scan::Up;
        case SDL_SCANCODE_DOWN: return scan::Down;
        case SDL_SCANCODE_LEFT: return scan::Left;
        case SDL_SCANCODE_RIGHT: return scan::Right;
        case SDL_SCANCODE_PAGEUP: return scan::PgUp;
        case SDL_SCANCODE_PAGEDOWN: return scan::PgDn;
        case SDL_SCANCODE_HOME: return scan::Home;
        case SDL_SCANCODE_END: return scan::End;
        case SDL_SCANCODE_INSERT: return scan::Ins;
        case SDL_SCANCODE_DELETE: return scan::Del;
        default: break;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return static_cast<std::uint8_t>(scan::F1 + (scancode - SDL_SCANCODE_F1));
    }
    return std::nullopt;
}

// The keypad's navigation keys: on the PC they are the same keys as the arrows and the rest.
std::optional<std::uint8_t> keypadScan(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_7: return scan::Home;
        case SDL_SCANCODE_KP_8: return scan::Up;
        case SDL_SCANCODE_KP_9: return scan::PgUp;
        case SDL_SCANCODE_KP_4: return scan::Left;
        case SDL_SCANCODE_KP_6: return scan::Right;
        case SDL_SCANCODE_KP_1: return scan::End;
        case SDL_SCANCODE_KP_2: return scan::Down;
        case SDL_SCANCODE_KP_3: return scan::PgDn;
        case SDL_SCANCODE_KP_0: return scan::Ins;
        case SDL_SCANCODE_KP_PERIOD: return scan::Del;
        default: return std::nullopt;
    }
}

// The character printed on a keypad key.
char keypadCharacter(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_KP_1));
    }
    return scancode == SDL_SCANCODE_KP_0 ? '0' : '.';
}

}  // namespace

WindowKey windowKeyDown(const SDL_Keysym& keysym, bool numLock) {
    const bool ctrl = keysym.mod & KMOD_CTRL;
    const bool alt = keysym.mod & KMOD_ALT;
    const bool shift = keysym.mod & KMOD_SHIFT;
    const SDL_Scancode code = keysym.scancode;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;

    if (alt && enter) return action(WindowKey::Kind::ToggleFullScreen);
    if (code == SDL_SCANCODE_F12) return action(WindowKey::Kind::Screenshot);
    if (ctrl && (keysym.sym == SDLK_c || code == SDL_SCANCODE_PAUSE)) return action(WindowKey::Kind::Interrupt);
    if ((ctrl && !alt && keysym.sym == SDLK_v) || (shift && !ctrl && code == SDL_SCANCODE_INSERT)) {
        return action(WindowKey::Kind::Paste);
    }

    if (enter) return pressed(Key::character(13));
    if (code == SDL_SCANCODE_BACKSPACE) return pressed(Key::character(8));
    // Esc opens the player's menu: no program of the course reads it.
    if (code == SDL_SCANCODE_ESCAPE) return pressed(Key::menu());
    if (code == SDL_SCANCODE_TAB) return pressed(shift ? Key::extended(15) : Key::character(9));  // Shift-Tab: back-tab
    if (auto s = extendedScan(code)) return pressed(Key::extended(*s));
    if (auto s = keypadScan(code)) return pressed(Key::extended(*s), keypadCharacter(code));
    // The PC's keypad 5 is no navigation key: a digit with NumLock on, nothing without.
    if (code == SDL_SCANCODE_KP_5) {
        return numLock ? pressed(Key::character('5'), '5') : WindowKey{WindowKey::Kind::None, {}, '5'};
    }
    // Ctrl and a letter: the control character, as the PC gives it (Ctrl-H is 8, Ctrl-M 13).
    if (ctrl && !alt && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
        return pressed(Key::character(static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1)));
    }
    return {};
}

std::vector<Key> textKeys(std::string_view utf8) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // One character at a time, so a character code page 437 lacks loses only itself.
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
        const unsigned char lead = byte(i);
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 1;
        // A broken sequence ends where its continuation bytes do.
        std::size_t n = 1;
        while (n < length && i + n < utf8.size() && (byte(i + n) & 0xC0) == 0x80) ++n;
        const std::string_view one = utf8.substr(i, n);
        i += n;
        if (auto bytes = cp437::fromUtf8(one)) {
            for (char c : *bytes) {
                const auto b = static_cast<std::uint8_t>(c);
                // Bytes below 32 and 127 are control keys to the course (the glyph of Enter's byte 13 is
                // a note): typed text gives only printable characters.
                if (b >= 32 && b != 127) keys.push_back(Key::character(b));
            }
        }
    }
    return keys;
}

}  // namespace sc
