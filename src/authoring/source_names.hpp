#pragma once
// Which source file becomes which course file. A source's kind is its suffix:
//   NAME.script -> NAME.SCR (the lesson script)   NAME.text -> NAME.DAT (a text file)
//   NAME.png    -> NAME.SCR (a screen image)       NAME.help -> NAME.HLP (a help box)
//   NAME.raw    -> NAME (copied as it is)          course.toml and any other file: copied as it is
// When NAME has an extension of its own, it is the course file's whole name
// ("obje.hlp.help" -> "obje.hlp"), so any spelling of a name survives a dump.

#include <optional>
#include <string>
#include <string_view>

namespace sc {

enum class SourceKind { Script, Text, Image, HelpBox, Copy };

struct SourceTarget {
    SourceKind kind = SourceKind::Copy;
    std::string courseName;
};

// The course file a source file makes.
SourceTarget courseFileOf(std::string_view sourceName);

// The source name of a course file of a kind; nullopt when no source name gives it back.
std::optional<std::string> sourceNameOf(std::string_view courseName, SourceKind kind);

// The source name of a course file copied as it is.
std::string copiedSourceName(std::string_view courseName);

}  // namespace sc
