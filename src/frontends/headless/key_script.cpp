/*
 * Turns the text of a key script into the list of keys and snapshot requests that a headless run
 * plays back. The text can come from a file or pipe, read whole into memory first; the parser then
 * walks it once from left to right, taking a brace group, a skipped line break or one UTF-8
 * character at each step. Every failure is thrown as a KeyScriptError, so a caller gets the
 * complete list or none.
 */
#include "frontends/headless/key_script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/cp437.hpp"

namespace sc {
namespace {

const std::map<std::string, Key, std::less<>>& namedKeys() {
    // Built once, on the first call. The transparent std::less<> lets a string_view be looked up
    // without making a string of it; names are case-sensitive, so {enter} is unknown.
    static const std::map<std::string, Key, std::less<>> keys = {
        {"Enter", Key::character(13)},     {"Esc", Key::character(27)},       {"Bksp", Key::character(8)},
        {"Tab", Key::character(9)},        {"Space", Key::character(' ')},    {"F1", Key::extended(scan::F1)},
        {"F2", Key::extended(scan::F2)},   {"F3", Key::extended(scan::F3)},   {"F4", Key::extended(scan::F4)},
        {"F5", Key::extended(scan::F5)},   {"F6", Key::extended(scan::F6)},   {"F7", Key::extended(scan::F7)},
        {"F8", Key::extended(scan::F8)},   {"F9", Key::extended(scan::F9)},   {"F10", Key::extended(scan::F10)},
        {"Up", Key::extended(scan::Up)},   {"Down", Key::extended(scan::Down)},
        {"Left", Key::extended(scan::Left)}, {"Right", Key::extended(scan::Right)},
        {"PgUp", Key::extended(scan::PgUp)}, {"PgDn", Key::extended(scan::PgDn)},
        {"Home", Key::extended(scan::Home)}, {"End", Key::extended(scan::End)},
        {"Ins", Key::extended(scan::Ins)}, {"Del", Key::extended(scan::Del)},
        {"Menu", Key::menu()},  // the player's menu (Esc in the window and the terminal)
    };
    return keys;
}

// No slash gets through and the two directory names are refused, so an accepted name is a single
// path component.
bool validSnapName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kLongestSnapName) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Bad text quoted in a message: its first characters only, so that a huge
// brace cannot make a huge message.
// A NUL byte shows as \0: it would end the message where what() is read as C text.
std::string quoted(std::string_view text) {
    constexpr std::size_t kLongestQuote = 32;
    // Counts bytes: a name of 40 bytes is shown as its first 32 and "...".
    const std::string_view shown = text.substr(0, kLongestQuote);
    std::string out;
    for (char c : shown) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return text.size() <= kLongestQuote ? out : out + "...";
}

}  // namespace

std::string readKeyFile(const std::string& path) {
    const auto failed = [&](int error) {
        return KeyScriptError("cannot read the key file " + path + ": " + std::strerror(error));
    };
    int fd;
    do {
        // O_NOCTTY keeps a terminal given as the path from becoming the controlling terminal. An
        // open interrupted by a signal is tried again.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw failed(errno);
    struct stat st {};
    // A folder can be opened for reading, so it has to be caught here; pipes pass.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // The zeroed st makes S_ISDIR false when fstat itself failed, so errno is used then. It is
        // saved before close, which may change it.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw failed(error);
    }
    std::string text;
    char buffer[65536];
    // Reads until the end rather than by a size from fstat, since a pipe has no size to go by.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw failed(error);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each chunk, so the text outgrows the limit by at most one buffer before
        // the read stops; exactly 4 MiB is still accepted.
        if (text.size() > kLargestKeyScript) {
            ::close(fd);
            throw KeyScriptError("the key file " + path + " is larger than " + std::to_string(kLargestKeyScript >> 20) +
                                 " MiB");
        }
    }
    ::close(fd);
    return text;
}

std::vector<ScriptItem> parseKeyScript(std::string_view script, bool skipLineBreaks) {
    std::vector<ScriptItem> items;
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '{') {
            // Tested before the search for "}", so "{{Up}" gives the four characters "{", "U", "p"
            // and "}", not the Up key.
            if (i + 1 < script.size() && script[i + 1] == '{') {
                items.emplace_back(Key::character('{'));
                i += 2;
                continue;
            }
            const auto close = script.find('}', i);
            if (close == std::string_view::npos) {
                // The position counts bytes from 1, not characters.
                throw KeyScriptError("key script: \"{\" at character " + std::to_string(i + 1) +
                                     " is not closed (type \"{{\" for a brace)");
            }
            const std::string_view name = script.substr(i + 1, close - i - 1);
            if (name.substr(0, 5) == "snap:") {
                const std::string_view snap = name.substr(5);
                if (!validSnapName(snap)) {
                    throw KeyScriptError("key script: \"" + quoted(snap) +
                                         "\" is not a snapshot name (1 to 64 letters, digits, '-', '_', '.')");
                }
                items.emplace_back(SnapRequest{std::string(snap)});
            } else {
                auto it = namedKeys().find(name);
                if (it == namedKeys().end()) throw KeyScriptError("key script: unknown key {" + quoted(name) + "}");
                items.emplace_back(it->second);
            }
            i = close + 1;
            continue;
        }
        // Applies only outside braces; a line break within a brace group stays part of the name.
        if (skipLineBreaks && (c == '\n' || c == '\r')) {
            ++i;
            continue;
        }
        // One UTF-8 character, typed as its code page 437 byte.
        std::size_t length = 1;
        // The lead byte tells how many bytes the character takes: 0xC3 starts two, 0xE2 three,
        // 0xF0 four.
        const auto lead = static_cast<unsigned char>(c);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        char32_t bad = 0;
        auto byte = cp437::fromUtf8(script.substr(i, length), &bad);
        // Zero is refused because a leading zero byte marks an extended key.
        if (!byte || byte->size() != 1 || (*byte)[0] == '\0') {
            throw KeyScriptError("key script: character " + std::to_string(i + 1) +
                                 " cannot be typed on the course's keyboard");
        }
        items.emplace_back(Key::character(static_cast<std::uint8_t>((*byte)[0])));
        // Steps over the UTF-8 bytes, not the typed byte: "é" is two bytes here but one key, 0x82.
        i += length;
    }
    return items;
}

}  // namespace sc
