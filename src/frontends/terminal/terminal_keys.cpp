#include "frontends/terminal/terminal_keys.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace sc {
namespace {

constexpr std::uint8_t kEsc = 27;
// A control sequence longer than this is no key; its bytes are dropped.
constexpr std::size_t kLongestSequence = 32;
// An application command string (ESC _ ... ESC \) longer than this is no reply to the frontend; dropped.
constexpr std::size_t kLongestCommandString = 1024;
// The image number of the kitty graphics query, as its reply names it.
constexpr std::string_view kKittyQueryKey = "i=31";

std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// The first number of a sequence's parameters ("1;5" is 1 with a modifier); 0 when none.
int firstParameter(std::string_view params) {
    int n = 0;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 999) break;
    }
    return n;
}

// All the numbers of a sequence's parameters; an empty one is 0.
std::vector<int> parameters(std::string_view params) {
    std::vector<int> out{0};
    for (char c : params) {
        if (c == ';') {
            out.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (out.back() <= 99999) out.back() = out.back() * 10 + (c - '0');
        }
    }
    return out;
}

// Whether the comma-separated keys of a kitty graphics reply hold `wanted` ("i=31").
bool hasKey(std::string_view keys, std::string_view wanted) {
    for (std::size_t at = 0; at <= keys.size();) {
        const std::size_t comma = std::min(keys.find(',', at), keys.size());
        if (keys.substr(at, comma - at) == wanted) return true;
        at = comma + 1;
    }
    return false;
}

// The key of a "CSI n ~" sequence (rxvt ends shifted and control keys with $, ^ or @ instead).
std::optional<Key> numberedKey(int n) {
    switch (n) {
        case 1: case 7: return Key::extended(scan::Home);
        case 2: return Key::extended(scan::Ins);
        case 3: return Key::extended(scan::Del);
        case 4: case 8: return Key::extended(scan::End);
        case 5: return Key::extended(scan::PgUp);
        case 6: return Key::extended(scan::PgDn);
        case 11: case 12: case 13: case 14: case 15:
            return Key::extended(static_cast<std::uint8_t>(scan::F1 + (n - 11)));
        case 17: case 18: case 19: case 20: case 21:
            return Key::extended(static_cast<std::uint8_t>(scan::F6 + (n - 17)));
        default: return std::nullopt;  // F11, F12 and the rest: the PC keyboard has no such key
    }
}

// Final bytes shared by CSI and SS3: the cursor keys, Home/End and F1-F4.
std::optional<Key> cursorKey(char final) {
    switch (final) {
        case 'A': case 'a': return Key::extended(scan::Up);
        case 'B': case 'b': return Key::extended(scan::Down);
        case 'C': case 'c': return Key::extended(scan::Right);
        case 'D': case 'd': return Key::extended(scan::Left);
        case 'H': return Key::extended(scan::Home);
        case 'F': return Key::extended(scan::End);
        case 'P': case 'Q': case 'R': case 'S':
            return Key::extended(static_cast<std::uint8_t>(scan::F1 + (final - 'P')));
        default: return std::nullopt;
    }
}

// The keypad in application mode (SS3 p..y and friends) types what its keys show.
std::optional<Key> keypadKey(char final) {
    if (final >= 'p' && final <= 'y') return Key::character(static_cast<std::uint8_t>('0' + (final - 'p')));
    switch (final) {
        case 'M': return Key::character(13);
        case 'n': return Key::character('.');
        case 'k': return Key::character('+');
        case 'm': return Key::character('-');
        case 'j': return Key::character('*');
        case 'o': return Key::character('/');
        case 'l': return Key::character(',');
        case 'X': return Key::character('=');
        default: return std::nullopt;
    }
}

}  // namespace

GraphicsOutput TerminalReplies::graphicsOutput() const {
    if (kittyGraphics) return GraphicsOutput::Kitty;
    return sixel ? GraphicsOutput::Sixel : GraphicsOutput::Blocks;
}

PixelSize TerminalReplies::cellSize(TerminalSize size) const {
    // A size no font has is no answer: the sixel image is made this large, so a wild one would be huge.
    const auto plausible = [](PixelSize cell) {
        return cell.width >= 2 && cell.width <= 64 && cell.height >= 2 && cell.height <= 128;
    };
    if (cellPixels && plausible(*cellPixels)) return *cellPixels;
    if (windowPixels && size.columns > 0 && size.rows > 0) {
        const PixelSize cell{windowPixels->width / size.columns, windowPixels->height / size.rows};
        if (plausible(cell)) return cell;
    }
    return {};
}

void TerminalKeyDecoder::feed(std::string_view bytes, Time now) {
    if (bytes.empty()) return;
    pending_ += bytes;
    decode(false);
    if (!pending_.empty()) pendingSince_ = now;
}

void TerminalKeyDecoder::tick(Time now) {
    if (!pending_.empty() && now - pendingSince_ >= kEscapeWait) decode(true);
}

std::optional<TerminalKeyDecoder::Time> TerminalKeyDecoder::deadline() const {
    if (pending_.empty()) return std::nullopt;
    return pendingSince_ + kEscapeWait;
}

std::vector<TerminalInput> TerminalKeyDecoder::take() {
    std::vector<TerminalInput> out;
    out.swap(out_);
    return out;
}

void TerminalKeyDecoder::decode(bool timedOut) {
    const std::string_view all = pending_;
    std::size_t i = 0;
    while (i < all.size()) {
        const std::size_t used = decodeOne(all.substr(i), timedOut);
        if (used == 0) break;
        i += used;
    }
    pending_.erase(0, i);
}

std::size_t TerminalKeyDecoder::decodeOne(std::string_view s, bool timedOut) {
    const std::uint8_t b = byteAt(s, 0);
    if (b == kEsc) {
        if (s.size() == 1) {
            if (!timedOut) return 0;
            key(Key::character(kEsc));
            return 1;
        }
        if (s[1] == '[') return decodeControlSequence(s, timedOut);
        if (s[1] == 'O') return decodeShiftedSequence(s, timedOut);
        if (s[1] == '_') return decodeCommandString(s, timedOut);
        // Esc followed by anything else (Alt-x, Esc Esc): the Esc key, and the next
        // byte decodes on its own.
        key(Key::character(kEsc));
        return 1;
    }
    if (b >= 0x80) return decodeUtf8(s, timedOut);
    // Control characters of pasted text (line breaks, tabs, a Ctrl-C) are no keys: they are left out.
    if (pasting_ && (b < 0x20 || b == 0x7F)) return 1;
    switch (b) {
        case 3: out_.push_back({TerminalInput::Kind::Interrupt, {}}); break;
        case 26: out_.push_back({TerminalInput::Kind::Suspend, {}}); break;
        case 127: case 8: key(Key::character(8)); break;     // Backspace, whichever the terminal sends
        case 13: case 10: key(Key::character(13)); break;    // Enter
        case 0: break;                                       // Ctrl-Space: no key of the course
        default: key(Key::character(b)); break;              // Tab, the other Ctrl keys, ASCII
    }
    return 1;
}

// ESC [ ... : a CSI sequence, or ESC [ [ A..E, the Linux console's F1-F5.
std::size_t TerminalKeyDecoder::decodeControlSequence(std::string_view s, bool timedOut) {
    const auto unfinished = [&]() -> std::size_t {
        if (!timedOut) return 0;
        // Nothing more came: the learner typed Esc and what followed it.
        key(Key::character(kEsc));
        return 1;
    };
    if (s.size() < 3) return unfinished();
    if (s[2] == '[') {
        if (s.size() < 4) return unfinished();
        if (s[3] >= 'A' && s[3] <= 'E') key(Key::extended(static_cast<std::uint8_t>(scan::F1 + (s[3] - 'A'))));
        return 4;
    }
    std::size_t i = 2;
    while (i < s.size() && byteAt(s, i) >= 0x30 && byteAt(s, i) <= 0x3F) ++i;
    // '$' ends rxvt's shifted keys, so it is taken as a final byte, not an intermediate one.
    while (i < s.size() && byteAt(s, i) >= 0x20 && byteAt(s, i) <= 0x2F && s[i] != '$') ++i;
    if (i == s.size()) return i > kLongestSequence ? i : unfinished();
    const char final = s[i];
    if (!(byteAt(s, i) >= 0x40 && byteAt(s, i) <= 0x7E) && final != '$') {
        // Not a sequence after all: drop its start; the stray byte decodes on its own.
        return i;
    }
    const std::string_view params = s.substr(2, i - 2);
    // Private sequences (<, =, >, ?) are reports, not keys; so is the window's "CSI ... t".
    if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
        takeReport(params[0], params.substr(1), final);
        return i + 1;
    }
    if (final == 't') {
        takeReport(0, params, final);
        return i + 1;
    }
    // Bracketed paste: what comes between these two is text pasted, not keys typed.
    if (final == '~' && (params == "200" || params == "201")) {
        pasting_ = params == "200";
        return i + 1;
    }
    std::optional<Key> k;
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        k = numberedKey(firstParameter(params));
    } else if (final == 'Z') {
        k = Key::extended(15);  // Shift-Tab, the PC's back-tab
    } else {
        k = cursorKey(final);  // rxvt's shifted cursor keys end in a-d
    }
    if (k) key(*k);
    return i + 1;
}

// ESC O x: SS3, the cursor keys and F1-F4 in application mode, and the keypad.
std::size_t TerminalKeyDecoder::decodeShiftedSequence(std::string_view s, bool timedOut) {
    std::size_t i = 2;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i == s.size()) {
        if (i > kLongestSequence) return i;
        if (!timedOut) return 0;
        key(Key::character(kEsc));
        return 1;
    }
    if (!(byteAt(s, i) >= 0x40 && byteAt(s, i) <= 0x7E)) return i;
    const char final = s[i];
    std::optional<Key> k = cursorKey(final);
    if (!k) k = keypadKey(final);
    if (k) key(*k);
    return i + 1;
}

// ESC _ ... ESC \: an application command string, which only a terminal sends (the
// kitty graphics reply). Anything that does not end as one is Esc and the keys typed after it.
std::size_t TerminalKeyDecoder::decodeCommandString(std::string_view s, bool timedOut) {
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::uint8_t b = byteAt(s, i);
        if (b == kEsc) {
            if (i + 1 == s.size()) break;  // the string terminator may be on its way
            if (s[i + 1] != '\\') {
                key(Key::character(kEsc));
                return 1;
            }
            const std::string_view text = s.substr(2, i - 2);
            // "G" keys ";" message: the answer to the query; the answers to other commands are not asked for.
            if (!text.empty() && text[0] == 'G') {
                const std::size_t semicolon = std::min(text.find(';'), text.size());
                const std::string_view message = text.substr(std::min(semicolon + 1, text.size()));
                if (message == "OK" && hasKey(text.substr(1, semicolon - 1), kKittyQueryKey)) {
                    replies_.kittyGraphics = true;
                }
            }
            return i + 2;
        }
        if (b < 0x20 || b == 0x7F) {
            // A control key typed after Alt-_: no string.
            key(Key::character(kEsc));
            return 1;
        }
    }
    if (s.size() > kLongestCommandString) return s.size();
    if (!timedOut) return 0;
    key(Key::character(kEsc));
    return 1;
}

void TerminalKeyDecoder::takeReport(char privateMarker, std::string_view params, char final) {
    const std::vector<int> p = parameters(params);
    if (privateMarker == '?' && final == 'c') {
        // Primary device attributes: the terminal's class, then the features it has; 4 is sixel graphics.
        replies_.deviceAttributes = true;
        replies_.sixel = std::find(p.begin() + 1, p.end(), 4) != p.end();
    } else if (privateMarker == 0 && final == 't' && p.size() == 3 && p[1] > 0 && p[2] > 0) {
        if (p[0] == 6) replies_.cellPixels = PixelSize{p[2], p[1]};
        if (p[0] == 4) replies_.windowPixels = PixelSize{p[2], p[1]};
    }
}

// A UTF-8 character: its code page 437 byte when the code page has it; any other is no key.
std::size_t TerminalKeyDecoder::decodeUtf8(std::string_view s, bool timedOut) {
    const std::uint8_t lead = byteAt(s, 0);
    const std::size_t extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 0;
    if (extra == 0) return 1;  // a stray continuation byte or no UTF-8 at all
    for (std::size_t k = 1; k <= extra; ++k) {
        if (k == s.size()) return timedOut ? k : 0;
        if ((byteAt(s, k) & 0xC0) != 0x80) return k;  // broken: the byte that broke it decodes on its own
    }
    if (auto bytes = cp437::fromUtf8(s.substr(0, extra + 1)); bytes && bytes->size() == 1) {
        key(Key::character(static_cast<std::uint8_t>((*bytes)[0])));
    }
    return extra + 1;
}

}  // namespace sc
