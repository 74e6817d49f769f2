/*
 * Turns the bytes of a script file into source text and checks the result by compiling it again. A
 * walk finds where the commands begin, then renders headers, entry, commands and leftover bytes as
 * pieces in file order, noting which command starts need a label. The pieces are compiled once
 * with their fields alone, and bytes that come out different from the file become raw fields. A
 * second compile must reproduce the file exactly, or an error is thrown. A dumper object serves a
 * single run, since its pieces, labels and open text file build up along the way.
 */
#include "authoring/script_dumper.hpp"

#include <cctype>
#include <set>
#include <vector>

#include "authoring/authoring_error.hpp"
#include "authoring/script_compiler.hpp"
#include "authoring/script_syntax.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

// Two headers and the entry section.
constexpr std::size_t kRecordsBeforeCommands = 3;
// Raw runs closer than this are written as one.
constexpr std::size_t kRawGap = 4;

std::string trimmedRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// An empty view counts as blank too, so a part that lies wholly past the end of the text is
// treated like one filled with spaces.
bool allBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// One stretch of the file with the source line that stands for it. The pieces lie in file order
// and cover the file without gaps, so offset and length also pick the matching stretch out of the
// compiled bytes.
struct Piece {
    std::string source;      // "keyword field=value ..." without raw fields
    std::size_t offset = 0;  // where its bytes begin in the file
    std::size_t length = 0;
    // 1 to 3 for the headers and the entry, 0 for data; rawFields recognises data by that 0.
    long record = 0;  // its first record (commands)
    bool command = false;
};

// Keeps a view of the bytes and references to the format and the blocks, so it must not outlive
// them. dumpScript uses it as a temporary within one call.
class ScriptDumper {
public:
    ScriptDumper(std::string_view bytes, const ScriptFormat& format, const TextBlockIndex& blocks)
        : bytes_(bytes), format_(format), blocks_(blocks) {}

    std::string run(const std::string& fileName) {
        walk();
        // Empty for the first pass; index i belongs to pieces_[i] throughout.
        std::vector<std::string> raws(pieces_.size());
        std::string source = assemble(fileName, raws);
        // The fields alone; what they do not reproduce is kept as raw bytes.
        const std::string compiled = compileScript(source, fileName + " (dumped)", format_, blocks_).bytes;
        // The comparison goes by file offset, so it relies on every piece compiling to its old
        // length. That is why command() writes out an extra length that the tail alone would not
        // give.
        for (std::size_t i = 0; i < pieces_.size(); ++i) raws[i] = rawFields(pieces_[i], compiled);
        source = assemble(fileName, raws);
        if (compileScript(source, fileName + " (dumped)", format_, blocks_).bytes != bytes_) {
            throw AuthoringError("the dump of the script does not compile back to the same bytes", fileName);
        }
        return source;
    }

private:
    std::string record(long n) const {
        return std::string(bytes_.substr(static_cast<std::size_t>(n - 1) * kScriptRecord, kScriptRecord));
    }

    // Commands follow each other from record 4, each as many records as the fetch takes for it.
    void walk() {
        // Whole records only; a partial record at the end falls into the data piece.
        const std::size_t records = bytes_.size() / kScriptRecord;
        if (records < kRecordsBeforeCommands) {
            data(0);
            return;
        }
        long n = kRecordsBeforeCommands + 1;
        while (static_cast<std::size_t>(n) <= records) {
            // The first record is enough to size a command, because the extra-length columns lie
            // within it. The count is at least 1, so the loop moves forward.
            const long count = format_.recordCount(record(n));
            if (static_cast<std::size_t>(n + count - 1) > records) break;  // cut short by the end of the file
            // All starts are collected before anything is rendered: the entry or a command may
            // point forward to a later record, and target() can only give a label to a start it
            // already knows.
            starts_.insert(n);
            commands_.push_back({n, count});
            n += count;
        }
        for (int which = 1; which <= 2; ++which) {
            pieces_.push_back({format_.header(which).keyword + fields(format_.header(which), record(which)),
                               static_cast<std::size_t>(which - 1) * kScriptRecord, kScriptRecord, which, false});
        }
        pieces_.push_back({"entry" + fields(format_.entry(), record(3)), 2 * kScriptRecord, kScriptRecord, 3, false});
        for (const auto& [first, count] : commands_) {
            std::string text;
            for (long r = first; r < first + count; ++r) text += record(r);
            pieces_.push_back({command(text), static_cast<std::size_t>(first - 1) * kScriptRecord,
                               static_cast<std::size_t>(count) * kScriptRecord, first, true});
        }
        // n is now the first record that no complete command covers, so a command cut short is
        // kept here whole, together with any partial record behind it.
        data(static_cast<std::size_t>(n - 1) * kScriptRecord);
    }

    void data(std::size_t from) {
        if (from >= bytes_.size()) return;
        pieces_.push_back(
            {"data bytes=" + writeValue(bytes_.substr(from), {}, true), from, bytes_.size() - from, 0, false});
    }

    // Has a side effect: the record is noted in used_, and assemble prints label lines only for
    // those. Record 41 becomes "r41" if a command starts there; a number inside a command or past
    // the end stays "41".
    std::string target(long record) {
        if (!starts_.count(record)) return std::to_string(record);
        used_.insert(record);
        return "r" + std::to_string(record);
    }

    // The value of one part: a number (or label) or letters when the compiler
    // writes the same bytes back from it; nullopt when only a literal does.
    std::optional<std::string> partValue(const FieldPart& p, FieldRole role, std::string_view bytes,
                                         std::string_view separators) {
        if (allBlank(bytes)) return std::string();
        if (p.numeric) {
            const auto n = parseFieldNumber(bytes);
            // Accepts only the spelling the formatter itself would give. In four columns "0041"
            // passes as 41, while "  41" fails to parse and "-000" parses as 0 but comes back as
            // "0000"; both need a literal.
            if (!n || formatFieldNumber(*n, p.width) != bytes) return std::nullopt;
            return role == FieldRole::Target ? target(*n) : std::to_string(*n);
        }
        const std::string value = trimmedRight(bytes);
        const std::string written = writeValue(value, separators);
        // A leading quote means the letters cannot stand bare, for instance beside a separator, so
        // the caller has to choose a quoted form.
        if (written[0] == '"') return std::nullopt;
        return written;
    }

    // Tries the most readable form first: a block name, then joined values, then one quoted
    // literal over the whole field, then a separate field for each part. Gives " name=value" with
    // its leading space, or nothing when the field is blank.
    std::string field(const FieldFormat& f, std::string_view text) {
        std::vector<std::string_view> parts;
        for (const auto& p : f.parts) parts.push_back(columns(text, p.column, p.width));
        bool blank = true;
        for (auto b : parts) blank = blank && allBlank(b);
        if (blank) return {};
        const std::string separators(1, f.separator);
        std::vector<std::string> values;
        bool canonical = true;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A part the command text does not reach is left to the raw fields.
            if (parts[i].size() < static_cast<std::size_t>(f.parts[i].width)) {
                canonical = false;
                break;
            }
            auto v = partValue(f.parts[i], f.role, parts[i], parts.size() > 1 ? separators : std::string());
            if (!v) {
                canonical = false;
                break;
            }
            values.push_back(*v);
        }
        // A file name shorter than its columns builds only from a quoted value.
        if (canonical && f.namesFile && !values.empty() && trimmedRight(parts[0]).size() < parts[0].size()) {
            return " " + f.name + "=" + writeValue(trimmedRight(parts[0]), {}, true);
        }
        if (canonical && f.role == FieldRole::TextRange && values.size() == 2) {
            if (const std::string* name = blockOf(values[0], values[1])) return " " + f.name + "=" + *name;
        }
        // Blank parts at the end are dropped, but inner ones keep their place: with three
        // two-digit parts "0102  " gives 1,2 and "01  03" gives 1,,3.
        if (canonical) {
            while (!values.empty() && values.back().empty()) values.pop_back();
            std::string joined;
            for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? separators : "") + values[i];
            return " " + f.name + "=" + joined;
        }
        // A single literal can replace the field only if its parts touch. The two parts of
        // "choices" stand at columns 13 and 15, so that field falls through to choices.1 and
        // choices.2.
        bool sideBySide = true;
        for (std::size_t i = 1; i < f.parts.size(); ++i) {
            sideBySide = sideBySide && f.parts[i].column == f.parts[i - 1].column + f.parts[i - 1].width;
        }
        const long span = f.parts.back().column + f.parts.back().width - f.parts.front().column;
        const std::string_view all = columns(text, f.parts.front().column, span);
        if (sideBySide && all.size() == static_cast<std::size_t>(span)) {
            return " " + f.name + "=" + writeValue(trimmedRight(all), {}, true);
        }
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Blank parts need no mention, and parts cut off by the end of the text are picked up
            // by rawFields.
            if (allBlank(parts[i]) || parts[i].size() < static_cast<std::size_t>(f.parts[i].width)) continue;
            const std::string name = f.parts.size() > 1 ? f.name + "." + std::to_string(i + 1) : f.name;
            auto v = partValue(f.parts[i], f.role, parts[i], {});
            out += " " + name + "=" + (v ? *v : writeValue(trimmedRight(parts[i]), {}, true));
        }
        return out;
    }

    std::string fields(const CommandFormat& format, std::string_view text) {
        std::string out;
        for (const auto& f : format.fields) {
            // The extra length depends on the tail, so command() deals with it once the tail is
            // known.
            if (f.role != FieldRole::Extra) out += field(f, text);
        }
        return out;
    }

    // Four-column record numbers: labels and numbers, or a literal.
    std::string targetList(std::string_view region) {
        std::vector<std::string> items;
        for (std::size_t i = 0; i + 4 <= region.size(); i += 4) {
            const std::string_view item = region.substr(i, 4);
            const auto n = parseFieldNumber(item);
            // One entry that is not a plain zero-padded number, a blank one included, turns the
            // whole list into a literal, because entries are not quoted one by one.
            if (!n || formatFieldNumber(*n, 4) != item) return writeValue(region, {}, true);
            items.push_back(target(*n));
        }
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
        return out;
    }

    // The block of the open text file that is exactly these records.
    const std::string* blockOf(const std::string& first, const std::string& last) const {
        auto file = blocks_.find(openText_);
        if (file == blocks_.end()) return nullptr;
        for (const auto& [name, block] : file->second) {
            // Compared as decimal text because partValue has already dropped the leading zeros. If
            // several blocks have the same range, the first in name order is taken.
            if (std::to_string(block.first) == first && std::to_string(block.last) == last) return &name;
        }
        return nullptr;
    }

    std::string command(const std::string& text) {
        const long code = numberAt(text, 1, 2);
        const CommandFormat& format = format_.forCode(code);
        // Must come before the fields are rendered, so that this command's own text range is
        // already looked up in the file it opens. A file of "xxxx" leaves the earlier name in
        // force.
        if (code == 8) {
            // The text file that text=NAME reads from here on, as the compiler finds it.
            const FieldFormat* file = format.field("file");
            std::string name(columns(text, file->parts[0].column, file->parts[0].width));
            name = trimmedRight(name);
            if (name != "xxxx") {
                for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                openText_ = name;
            }
        }
        std::string out = format.keyword + fields(format, text);
        std::string tail;
        long tailLength = 0;
        switch (format.tail) {
            case TailKind::None:
                break;
            case TailKind::Arguments: {
                const std::string args = trimmedRight(columnsFrom(text, format.tailColumn));
                if (!args.empty()) out += " args=" + writeValue(args);
                tailLength = static_cast<long>(args.size());
                break;
            }
            case TailKind::KeysAndTargets: {
                const std::string rest = trimmedRight(columnsFrom(text, format.tailColumn));
                // Each choice takes five columns: all the one-letter keys come first, then a
                // four-column record number for each. "AB00410052" has ten characters, so k is 2,
                // the keys are "AB" and the targets 41 and 52. Up to four characters beyond the
                // last full choice are left to the raw fields.
                const std::size_t k = rest.size() / 5;
                if (k > 0) {
                    out += " keys=" + writeValue(rest.substr(0, k)) +
                           " to=" + targetList(std::string_view(rest).substr(k, 4 * k));
                }
                tailLength = static_cast<long>(5 * k);
                break;
            }
            case TailKind::TargetTable: {
                // The size comes from the command's own length, not from its trailing blanks. With
                // a length of 18 and a tail from column 7, twelve columns remain, which makes
                // three entries.
                const long length = format.fixedLength + numberAt(text, 3, 2);
                const long entries = std::max(0L, length - (format.tailColumn - 1)) / 4;
                if (entries > 0) out += " to=" + targetList(columns(text, format.tailColumn, 4 * entries));
                tailLength = 4 * entries;
                break;
            }
        }
        if (format.tail != TailKind::None) {
            // The extra length is written only when it is not the one the tail gives.
            const FieldFormat& extra = *format.field("extra");
            // For a tail from column 25, ten argument characters and a fixed length of 24, this is
            // 24 + 10 - 24 = 10. A result too wide for its columns formats to nothing, which
            // counts as different, so the file's own value is written.
            const long computed = std::max(0L, format.tailColumn - 1 + tailLength - format.fixedLength);
            if (formatFieldNumber(computed, extra.parts[0].width) !=
                columns(text, extra.parts[0].column, extra.parts[0].width)) {
                const std::string written = field(extra, text);
                // A blank extra length has to be spelled out, since leaving the field away stands
                // for the computed one.
                out += written.empty() ? " extra=\"\"" : written;
            }
        }
        return out;
    }

    // raw.C fields for the columns where the piece's fields do not give the file's bytes.
    std::string rawFields(const Piece& piece, const std::string& compiled) const {
        if (!piece.command && piece.record == 0) return {};  // data is exact already
        const std::string_view want = bytes_.substr(piece.offset, piece.length);
        const std::string_view have =
            std::string_view(compiled).substr(std::min(piece.offset, compiled.size()), piece.length);
        std::string out;
        std::size_t i = 0;
        while (i < want.size()) {
            if (i < have.size() && have[i] == want[i]) {
                ++i;
                continue;
            }
            std::size_t end = i + 1, same = 0;
            // end moves only on a differing byte, so the run never closes with matching ones.
            // Differences at columns 3 and 7 have three equal bytes between them and become one
            // raw.3 of five bytes; at columns 3 and 8 they become two fields.
            for (std::size_t j = i + 1; j < want.size(); ++j) {
                if (j < have.size() && have[j] == want[j]) {
                    if (++same >= kRawGap) break;
                } else {
                    same = 0;
                    end = j + 1;
                }
            }
            out += " raw." + std::to_string(i + 1) + "=" + writeValue(want.substr(i, end - i), {}, true);
            i = end;
        }
        return out;
    }

    std::string assemble(const std::string& fileName, const std::vector<std::string>& raws) const {
        std::string out =
            "# The lesson script " + fileName + ": one command a line, fields by name, labels for record numbers.\n";
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& p = pieces_[i];
            // used_ is complete by now, as walk has rendered every piece, so a label also appears
            // above a command that is only referred to further down.
            if (p.command && used_.count(p.record)) out += "\nr" + std::to_string(p.record) + ":\n";
            out += p.source + raws[i] + "\n";
        }
        return out;
    }

    std::string_view bytes_;
    const ScriptFormat& format_;
    const TextBlockIndex& blocks_;
    // Key into blocks_, in upper case as the index has it; changes as the open-text commands are
    // rendered in file order.
    std::string openText_;
    std::vector<std::pair<long, long>> commands_;  // first record, record count
    std::set<long> starts_;
    std::set<long> used_;
    std::vector<Piece> pieces_;
};

}  // namespace

std::string dumpScript(std::string_view bytes, const ScriptFormat& format, const std::string& fileName,
                       const TextBlockIndex& blocks) {
    return ScriptDumper(bytes, format, blocks).run(fileName);
}

}  // namespace sc
