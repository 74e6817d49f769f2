#include "frontends/reading/spoken_text.hpp"

#include <cctype>
#include <cstddef>
#include <string_view>

namespace sc::reading {
namespace {

// The course's pointer marks and its tick, as the screen's UTF-8 gives them.
constexpr const char* kRightMark = "\u25BA";
constexpr const char* kLeftMark = "\u25C4";
constexpr const char* kTick = "\u221A";
constexpr const char* kRightMarkAndBlank = "\u25BA ";
constexpr const char* kLeftMarkAndBlank = "\u25C4 ";
constexpr const char* kTickedBox = "[\u221A]";

// One UTF-8 character's length from its first byte.
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool isWordCharacter(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }

// A whole word `from` (not inside a longer word) replaced by `to`.
void replaceWord(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const std::size_t end = at + from.size();
        const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
        if (startsWord && endsWord) {
            text.replace(at, from.size(), to);
            at += to.size() - 1;
        }
    }
}

// "blank, N characters" for each run of two or more underscores.
std::string fieldsInWords(const std::string& text) {
    if (text.find("__") == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && text[end] == '_') ++end;
        const std::size_t run = end - i;
        if (run >= 2) {
            if (!out.empty() && out.back() != ' ') out += ", ";
            out += "blank, " + std::to_string(run) + " characters";
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Letters one or two blanks apart, at least four in a row, with a wider gap between
// words: "C  U  S  T  O  M  E  R   P  R  O  F  I  L  E" is "CUSTOMER PROFILE".
std::string spacedLettersJoined(const std::string& text) {
    std::string out;
    // The text is copied in pieces, up to each run of spaced letters joined (a call a
    // character costs the browser's build dearly, and this runs at every key wait).
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool startsLetter = std::isalpha(static_cast<unsigned char>(text[i])) &&
                                  (i == 0 || text[i - 1] == ' ') &&
                                  (i + 1 < text.size() && text[i + 1] == ' ');
        if (!startsLetter) {
            ++i;
            continue;
        }
        // The gap after the first letter sets the spacing; the run goes on while
        // each letter is followed by exactly that gap (or ends the text).
        std::size_t gap = 0;
        while (i + 1 + gap < text.size() && text[i + 1 + gap] == ' ') ++gap;
        if (gap > 2) {
            ++i;
            continue;
        }
        std::string words(1, text[i]);
        std::size_t letters = 1;
        std::size_t at = i + 1 + gap;
        std::size_t runEnd = i + 1;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) &&
               (at + 1 == text.size() || text[at + 1] == ' ')) {
            words += text[at];
            ++letters;
            runEnd = at + 1;
            std::size_t blanks = 0;
            while (at + 1 + blanks < text.size() && text[at + 1 + blanks] == ' ') ++blanks;
            if (blanks == gap) {
                at += 1 + blanks;
            } else if (blanks > gap && at + 1 + blanks < text.size() &&
                       std::isalpha(static_cast<unsigned char>(text[at + 1 + blanks])) &&
                       at + 2 + blanks < text.size() && text[at + 2 + blanks] == ' ') {
                words += ' ';  // a wider gap between two spaced-out words
                at += 1 + blanks;
            } else {
                break;
            }
        }
        if (letters >= 4) {
            out.append(text, copied, i - copied);
            out += words;
            i = runEnd;
            copied = runEnd;
        } else {
            ++i;
        }
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

// Blanks at both ends dropped and runs of them inside kept as they were, but a
// mark's place left no blank at the start.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string spokenText(const std::string& line) {
    std::string text = line;
    replaceAll(text, kRightMarkAndBlank, "");
    replaceAll(text, kLeftMarkAndBlank, "");
    replaceAll(text, kRightMark, "");
    replaceAll(text, kLeftMark, "");
    // A check list's boxes: "[√]" and "[ ]".
    replaceAll(text, kTickedBox, "ticked:");
    replaceAll(text, "[ ]", "not ticked:");
    replaceAll(text, kTick, "ticked");
    text = fieldsInWords(text);
    text = spacedLettersJoined(text);
    replaceWord(text, "PgUp", "Page Up");
    replaceWord(text, "PgDn", "Page Down");
    replaceAll(text, "Y/N", "Y or N");
    return trimmed(text);
}

std::vector<std::string> brokenForBraille(const std::vector<std::string>& lines, int width) {
    if (width <= 0) return lines;
    const std::size_t limit = static_cast<std::size_t>(width);
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string rest = line;
        while (characterCount(rest) > limit) {
            // The last blank within the limit; a word longer than the line is cut.
            std::size_t cut = 0;
            std::size_t count = 0;
            std::size_t lastBlank = std::string::npos;
            while (cut < rest.size() && count < limit) {
                if (rest[cut] == ' ') lastBlank = cut;
                cut += characterLength(static_cast<unsigned char>(rest[cut]));
                ++count;
            }
            if (cut < rest.size() && rest[cut] == ' ') lastBlank = cut;
            const std::size_t end = lastBlank != std::string::npos && lastBlank > 0 ? lastBlank : cut;
            out.push_back(trimmed(rest.substr(0, end)));
            rest = trimmed(rest.substr(end));
        }
        if (!rest.empty() || line.empty()) out.push_back(rest);
    }
    return out;
}

}  // namespace sc::reading
