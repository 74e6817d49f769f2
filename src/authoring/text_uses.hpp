#pragma once
// The text ranges a lesson script shows, by the text file each reads: a dump
// writes them as named blocks of the text source (text=page98 in the script,
// "@block page98" in the text), and the ranges of 80-column pages as wide lines,
// two records a line, as the page joins them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/script_format.hpp"

namespace sc {

struct TextUse {
    std::string name;  // the command's keyword (or the launched program) and the first record: "page98"
    long first = 0, last = 0;
    bool wide = false;  // an 80-column page or question shows it
};

// By the text file's name as open-text gives it ("DEMO"): the ranges in record
// order, none overlapping another (of overlapping ranges the first is taken).
using TextUses = std::map<std::string, std::vector<TextUse>>;

TextUses textUsesOf(std::string_view scriptBytes, const ScriptFormat& format);

}  // namespace sc
