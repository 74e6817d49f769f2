/*
 * Maps source file names to course file names and back through one table of suffixes, compared
 * with case. Names that no suffix claims stand for files copied as they are, and an added .raw
 * keeps a copied file from being taken for a source.
 */
#include "authoring/source_names.hpp"

#include <array>

namespace sc {
namespace {

struct Suffix {
    SourceKind kind;
    std::string_view suffix;     // of the source
    std::string_view extension;  // of the course file, when the source name has none
};

constexpr std::array<Suffix, 4> kSuffixes = {{
    {SourceKind::Script, ".script", ".SCR"},
    {SourceKind::Text, ".text", ".DAT"},
    {SourceKind::Image, ".png", ".SCR"},
    {SourceKind::HelpBox, ".help", ".HLP"},
}};
constexpr std::string_view kRaw = ".raw";

// The strict comparison means a bare suffix such as ".png" does not match, so a stem is never
// empty.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

SourceTarget courseFileOf(std::string_view name) {
    for (const auto& s : kSuffixes) {
        if (!endsWith(name, s.suffix)) continue;
        const std::string stem(name.substr(0, name.size() - s.suffix.size()));
        // "intro.text" gives intro.DAT, while "intro.TXT.text" keeps its own extension and gives
        // intro.TXT.
        return {s.kind, stem.find('.') == std::string::npos ? stem + std::string(s.extension) : stem};
    }
    if (endsWith(name, kRaw)) return {SourceKind::Copy, std::string(name.substr(0, name.size() - kRaw.size()))};
    return {SourceKind::Copy, std::string(name)};
}

std::optional<std::string> sourceNameOf(std::string_view courseName, SourceKind kind) {
    if (kind == SourceKind::Copy) return copiedSourceName(courseName);
    for (const auto& s : kSuffixes) {
        if (s.kind != kind) continue;
        if (endsWith(courseName, s.extension)) {
            const std::string_view stem = courseName.substr(0, courseName.size() - s.extension.size());
            // A.B.DAT as text must become A.B.DAT.text, because A.B.text would lead back to A.B.
            if (stem.find('.') == std::string_view::npos) return std::string(stem) + std::string(s.suffix);
        }
        // Without a dot there is no way back: DEMO.text would yield DEMO.DAT.
        if (courseName.find('.') == std::string_view::npos) return std::nullopt;
        return std::string(courseName) + std::string(s.suffix);
    }
    return std::nullopt;
}

std::string copiedSourceName(std::string_view courseName) {
    for (const auto& s : kSuffixes) {
        // a.png is stored as a.png.raw, from which courseFileOf takes off one .raw; x.raw likewise
        // needs a second one.
        if (endsWith(courseName, s.suffix)) return std::string(courseName) + std::string(kRaw);
    }
    if (endsWith(courseName, kRaw)) return std::string(courseName) + std::string(kRaw);
    return std::string(courseName);
}

}  // namespace sc
