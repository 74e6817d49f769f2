#pragma once
// What a terminal sends for the keys of a key script: the bytes an xterm types
// for each PC key, so a walkthrough can be piped into the frontends that read a
// terminal. Characters above ASCII go as the UTF-8 of their code page 437 glyph.

#include <string>
#include <variant>
#include <vector>

#include "frontends/headless/key_script.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

namespace sc::test {

inline std::string terminalBytes(const Key& key) {
    if (!key.isExtended()) {
        switch (key.ch) {
            case 8: return "\x7f";  // Backspace as xterm sends it
            case 13: return "\r";
            default:
                // DEL would be Backspace: the house glyph is typed as its character.
                if (key.ch >= 0x7F) return cp437::toUtf8(std::string(1, static_cast<char>(key.ch)));
                return std::string(1, static_cast<char>(key.ch));
        }
    }
    switch (key.scan) {
        case scan::F1: return "\x1bOP";
        case scan::F2: return "\x1bOQ";
        case scan::F3: return "\x1bOR";
        case scan::F4: return "\x1bOS";
        case scan::F5: return "\x1b[15~";
        case scan::F6: return "\x1b[17~";
        case scan::F7: return "\x1b[18~";
        case scan::F8: return "\x1b[19~";
        case scan::F9: return "\x1b[20~";
        case scan::F10: return "\x1b[21~";
        case scan::Up: return "\x1b[A";
        case scan::Down: return "\x1b[B";
        case scan::Right: return "\x1b[C";
        case scan::Left: return "\x1b[D";
        case scan::Home: return "\x1b[H";
        case scan::End: return "\x1b[F";
        case scan::PgUp: return "\x1b[5~";
        case scan::PgDn: return "\x1b[6~";
        case scan::Ins: return "\x1b[2~";
        case scan::Del: return "\x1b[3~";
        default: return {};
    }
}

// The bytes of a whole key script, its snapshot requests left out.
inline std::string terminalBytes(const std::string& keyScript) {
    std::string out;
    for (const ScriptItem& item : parseKeyScript(keyScript, /*skipLineBreaks=*/true)) {
        if (const Key* key = std::get_if<Key>(&item)) out += terminalBytes(*key);
    }
    return out;
}

}  // namespace sc::test
