/*
 * Collects from a lesson script which record ranges of which text file it shows. One walk over the
 * script follows the text file currently open and files each range under that name. A second pass
 * over each file's ranges sorts them and drops overlaps, so that the ranges left can be written as
 * separate blocks.
 */
#include "authoring/text_uses.hpp"

#include <algorithm>
#include <cctype>

#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr long kFirstCommand = 4;

std::string trimmedUpper(std::string_view s) {
    std::string out(s);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The bytes of a one-part field of the command, if it has it.
std::string fieldOf(const CommandFormat& format, std::string_view text, const char* name) {
    const FieldFormat* f = format.field(name);
    if (!f || f->parts.size() != 1) return {};
    return std::string(columns(text, f->parts[0].column, f->parts[0].width));
}

std::string nameOf(const CommandFormat& format, std::string_view text, long first) {
    std::string name = format.keyword == "menu-load" ? "items" : format.keyword;
    if (format.keyword == "launch") {
        name.clear();
        for (char c : trimmedUpper(fieldOf(format, text, "program")))
            if (std::isalnum(static_cast<unsigned char>(c))) name += static_cast<char>(std::tolower(c));
        // A block name must not begin with a digit, hence the prefix: a program "2UP" at record 7
        // gives "launch2up7".
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "launch" + name;
    }
    return name + std::to_string(first);
}

}  // namespace

TextUses textUsesOf(std::string_view bytes, const ScriptFormat& format) {
    std::map<std::string, std::vector<TextUse>> all;
    std::string open;  // the text file the last open-text above named, as the compiler reads text=NAME
    const long records = static_cast<long>(bytes.size()) / kScriptRecord;
    for (long n = kFirstCommand; n <= records;) {
        const std::string_view first = bytes.substr(static_cast<std::size_t>(n - 1) * kScriptRecord, kScriptRecord);
        const long count = format.recordCount(first);
        // A command whose records run past the end of the script ends the walk.
        if (n + count - 1 > records) break;
        const std::string_view text =
            bytes.substr(static_cast<std::size_t>(n - 1) * kScriptRecord, static_cast<std::size_t>(count) * kScriptRecord);
        n += count;
        const long code = numberAt(text, 1, 2);
        const CommandFormat& command = format.forCode(code);
        if (code == 8) {
            const std::string file = fieldOf(command, text, "file");
            // "xxxx", compared before any change of case, leaves the file opened earlier in force.
            if (file != "xxxx") open = trimmedUpper(file);
            continue;
        }
        if (code != 1 && code != 2 && code != 4 && code != 6 && code != 15) continue;
        const long from = numberAt(text, 3, 4), to = numberAt(text, 7, 4);
        if (open.empty() || from < 1 || to < from) continue;
        const bool wide = (code == 2 || code == 6) && fieldOf(command, text, "kind") == "C";
        all[open].push_back({nameOf(command, text, from), from, to, wide});
    }
    TextUses out;
    for (auto& [file, uses] : all) {
        // Of ranges with one start the longest comes first, and equal ranges keep script order, so
        // the earliest command gives the name.
        std::stable_sort(uses.begin(), uses.end(), [](const TextUse& a, const TextUse& b) {
            return a.first != b.first ? a.first < b.first : a.last > b.last;
        });
        auto& kept = out[file];
        for (const TextUse& u : uses) {
            // The starts ascend, so comparing with the last range kept is enough: of 10-20, 10-12,
            // 15-25 and 21-30, the first and last stay. A repeat of the kept range adds only its
            // wide flag.
            if (!kept.empty() && kept.back().first == u.first && kept.back().last == u.last) {
                kept.back().wide = kept.back().wide || u.wide;
            } else if (kept.empty() || u.first > kept.back().last) {
                kept.push_back(u);
            }
        }
    }
    return out;
}

}  // namespace sc
