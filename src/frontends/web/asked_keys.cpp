#include "frontends/web/asked_keys.hpp"

#include <cctype>
#include <string_view>

#include "frontends/reading/screen_text.hpp"

namespace sc {
namespace {

bool isKeyName(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

void add(std::string& keys, char key) {
    if (keys.find(key) == std::string::npos) keys += key;
}

// At `at`: one key's name standing alone ("A", not "ENTER" or "F1").
bool keyAt(std::string_view line, std::size_t at) {
    return at < line.size() && isKeyName(line[at]) && (at == 0 || !isWordCharacter(line[at - 1])) &&
           (at + 1 == line.size() || !isWordCharacter(line[at + 1]));
}

// Past the spaces from `at`.
std::size_t skipSpaces(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == ' ') ++at;
    return at;
}

// `word` at `at`, a whole word; where it ends, or npos.
std::size_t wordAt(std::string_view line, std::size_t at, std::string_view word) {
    if (line.substr(at, word.size()) != word) return std::string_view::npos;
    const std::size_t end = at + word.size();
    return end < line.size() && isWordCharacter(line[end]) ? std::string_view::npos : end;
}

// "A, B or C", "A,B or C", "T for True or F for False" from `at`: the keys listed.
void keyList(std::string_view line, std::size_t at, std::string& keys) {
    for (;;) {
        at = skipSpaces(line, at);
        if (!keyAt(line, at)) return;
        add(keys, line[at]);
        std::size_t next = skipSpaces(line, at + 1);
        // "T for True": the key's meaning, one word.
        if (const std::size_t forEnd = wordAt(line, next, "for"); forEnd != std::string_view::npos) {
            next = skipSpaces(line, forEnd);
            while (next < line.size() && isWordCharacter(line[next])) ++next;
            next = skipSpaces(line, next);
        }
        bool listed = false;
        if (next < line.size() && line[next] == ',') {
            next = skipSpaces(line, next + 1);
            listed = true;
        }
        if (const std::size_t orEnd = wordAt(line, next, "or"); orEnd != std::string_view::npos) {
            next = orEnd;
            listed = true;
        }
        if (!listed) return;
        at = next;
    }
}

}  // namespace

std::string askedKeysOfLine(const std::string& text) {
    const std::string_view line = text;
    std::string keys;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line.substr(at, 3) == "Y/N") {
            add(keys, 'Y');
            add(keys, 'N');
        }
        if (at > 0 && isWordCharacter(line[at - 1])) continue;
        for (const std::string_view verb : {"Type", "Press"}) {
            if (const std::size_t end = wordAt(line, at, verb); end != std::string_view::npos) keyList(line, end, keys);
        }
        // "..., or Q to quit": a key offered beside the one asked.
        if (const std::size_t end = wordAt(line, at, "or"); end != std::string_view::npos) {
            const std::size_t key = skipSpaces(line, end);
            if (keyAt(line, key) && wordAt(line, skipSpaces(line, key + 1), "to") != std::string_view::npos) {
                add(keys, line[key]);
            }
        }
    }
    return keys;
}

std::string askedKeys(const Display& display, const std::optional<PlayerOverlay>& overlay) {
    return AskedKeys().of(display, overlay);
}

std::string AskedKeys::of(const Display& display, const std::optional<PlayerOverlay>& overlay) {
    std::string keys;
    if (overlay) {
        // A menu's items ("R  Return to the course"); its help pages take any key.
        if (overlay->highlighted < 0) return keys;
        for (const std::string& line : overlay->lines) {
            if (line.size() > 3 && line[1] == ' ' && line[2] == ' ' && line[0] != ' ') add(keys, line[0]);
        }
        return keys;
    }
    const reading::ScreenText screen = reading::ScreenText::of(display);
    for (int row = 1; row <= reading::ScreenText::kRows; ++row) {
        // The row's text written in place (no call a character: this runs at every key wait).
        std::string line(static_cast<std::size_t>(screen.columns()), ' ');
        for (int column = 1; column <= screen.columns(); ++column) {
            const std::uint8_t ch = screen.cell(row, column).ch;
            if (!reading::isBlankCharacter(ch)) line[static_cast<std::size_t>(column - 1)] = static_cast<char>(ch);
        }
        const auto at = static_cast<std::size_t>(row - 1);
        if (line != rowTexts_[at]) {
            rowKeys_[at] = askedKeysOfLine(line);
            rowTexts_[at] = std::move(line);
        }
        for (const char key : rowKeys_[at]) add(keys, key);
    }
    return keys;
}

}  // namespace sc
