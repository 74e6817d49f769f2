/*
 * Compiles a course script from its source text into fixed-length records, along with the record
 * number of each label and the source line of each record. Parsed statements, with their styles
 * applied, are checked for order and then laid out twice: the first pass only finds where the
 * labels fall, the second writes the bytes with those numbers filled in. Each statement is built
 * as column-addressed text through one shared path that turns a field's value into padded bytes.
 * The passes share the label table, the current source line for errors and the name of the text
 * file last opened, so statements must be processed in script order.
 */
#include "authoring/script_compiler.hpp"

#include <cctype>
#include <set>

#include "authoring/authoring_error.hpp"
#include "authoring/nearest_name.hpp"
#include "authoring/readable_bytes.hpp"
#include "authoring/script_styles.hpp"
#include "authoring/script_syntax.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

enum class Kind { Header, Entry, Command, Data };

// Holds the state of one compilation. The label table is filled as it goes and moved out at the
// end, so an object serves for a single run.
class ScriptCompiler {
public:
    ScriptCompiler(const std::string& name, const ScriptFormat& format, const TextBlockIndex& blocks)
        : name_(name), format_(format), blocks_(blocks) {}

    CompiledScript run(std::string_view source) {
        const ScriptSyntax syntax = applyStyles(parseScriptSyntax(source, name_), name_, format_);
        // Must precede the passes: it sets recordStatements_, which decides where the first record
        // lies, and it guarantees that every command keyword is found in the format.
        classify(syntax);
        // Pass 1 sizes every command (labels do not change a command's size); pass 2 writes them.
        for (int pass = 1; pass <= 2; ++pass) {
            resolving_ = pass == 2;
            // Records 1 to 3 are reserved as blanks up front, so header1, header2 and entry can be
            // filled in whatever order they come, and an omitted one stays blank. A script of data
            // alone has no such records and starts at its first byte.
            std::string out = recordStatements_ ? std::string(3 * kScriptRecord, ' ') : std::string();
            std::vector<long> lines(out.size() / kScriptRecord, 0);
            // Cleared for each pass so that both resolve text=NAME against the same open-text
            // command; otherwise pass 2 would begin with the last file of pass 1.
            textFile_.clear();
            for (const auto& s : syntax.statements) {
                line_ = s.line;
                // Records count from 1. With the three opening records in place, out holds 57
                // bytes, and 57 / 19 + 1 makes the first command record 4.
                const long record = static_cast<long>(out.size() / kScriptRecord) + 1;
                if (pass == 1) {
                    // Labels are defined in pass 1 alone, since a second definition would be
                    // refused as a duplicate. The line is moved to each label in turn so that such
                    // an error points at the label and not at its statement.
                    for (std::size_t k = 0; k < s.labels.size(); ++k) {
                        line_ = s.labelLines[k];
                        define(s.labels[k], record);
                    }
                    line_ = s.line;
                }
                switch (kindOf(s)) {
                    case Kind::Header:
                        out.replace(static_cast<std::size_t>((s.keyword == "header1" ? 0 : 1) * kScriptRecord),
                                    kScriptRecord, recordStatement(format_.header(s.keyword == "header1" ? 1 : 2), s));
                        break;
                    case Kind::Entry:
                        out.replace(2 * kScriptRecord, kScriptRecord, recordStatement(format_.entry(), s));
                        break;
                    case Kind::Command:
                        out += command(*format_.find(s.keyword), s);
                        break;
                    case Kind::Data:
                        out += data(s);
                        break;
                }
                // The opening records already have entries in lines, so the resize below adds
                // nothing for them and their source lines are set by hand.
                if (kindOf(s) == Kind::Header) lines[s.keyword == "header1" ? 0 : 1] = s.line;
                if (kindOf(s) == Kind::Entry) lines[2] = s.line;
                // Gives this statement's line to each record it added; earlier entries keep
                // theirs. The division rounds up because data may end inside a record: 20 bytes
                // take two entries.
                lines.resize((out.size() + kScriptRecord - 1) / kScriptRecord, s.line);
            }
            if (pass == 1) {
                // Labels after the last statement have no statement to carry them, so they get the
                // record number that follows from the final size.
                for (std::size_t k = 0; k < syntax.trailingLabels.size(); ++k) {
                    line_ = syntax.trailingLabelLines[k];
                    define(syntax.trailingLabels[k], static_cast<long>(out.size() / kScriptRecord) + 1);
                }
            } else {
                // Only the second pass is kept, as the first one wrote 0 in place of every label.
                result_.bytes = std::move(out);
                result_.recordLines = std::move(lines);
            }
        }
        return std::move(result_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw AuthoringError(message, name_, line_); }

    Kind kindOf(const Statement& s) const {
        if (s.keyword == "header1" || s.keyword == "header2") return Kind::Header;
        if (s.keyword == "entry") return Kind::Entry;
        if (s.keyword == "data") return Kind::Data;
        return Kind::Command;
    }

    // Order and keywords: records 1 to 3 first, each once; data last.
    void classify(const ScriptSyntax& syntax) {
        std::set<std::string> seen;
        bool commands = false, dataSeen = false;
        for (const auto& s : syntax.statements) {
            line_ = s.line;
            if (dataSeen) fail("nothing may follow data, the script's last bytes");
            const Kind kind = kindOf(s);
            // The lookup is checked here so that run can dereference format_.find without a test
            // of its own.
            if (kind == Kind::Command && !format_.find(s.keyword)) {
                std::vector<std::string> known = {"header1", "header2", "entry", "data", "style", "defaults"};
                for (long code = 0; code <= kLastCommandCode; ++code) known.push_back(format_.forCode(code).keyword);
                fail("unknown command \"" + s.keyword + "\"" + didYouMean(s.keyword, known) + " (commands: " +
                     format_.keywords() + "; and header1, header2, entry, data, style, defaults)");
            }
            if (kind == Kind::Header || kind == Kind::Entry) {
                if (commands) fail(s.keyword + " must come before the first command");
                if (!seen.insert(s.keyword).second) fail(s.keyword + " is given twice");
                // The opening records have fixed places and are not numbered from the output size,
                // so a label there would get the number of the next free record instead of its
                // own.
                if (!s.labels.empty()) fail("the label " + s.labels.front() + " must stand before a command");
                recordStatements_ = true;
            }
            if (kind == Kind::Command) commands = recordStatements_ = true;
            if (kind == Kind::Data) dataSeen = true;
        }
    }

    void define(const std::string& label, long record) {
        if (!result_.labels.emplace(label, record).second) fail("the label " + label + " is defined twice");
    }

    // In pass 1 a label further down is not known yet, so 0 stands in. That leaves the layout
    // unchanged because a part is padded to its fixed width whatever the number. An undefined
    // label is therefore reported in pass 2.
    long resolve(const std::string& label) const {
        if (!resolving_) return 0;
        auto it = result_.labels.find(label);
        if (it == result_.labels.end()) fail("no label " + label + " in the script");
        return it->second;
    }

    // Writes bytes at a column counted from 1, overwriting what is there and filling a gap with
    // blanks: "ab" at column 5 of an empty text gives four blanks and then ab. The column must be
    // at least 1, since 0 would wrap round to a huge offset.
    static void put(std::string& text, long column, std::string_view bytes) {
        const auto at = static_cast<std::size_t>(column - 1);
        if (text.size() < at + bytes.size()) text.resize(at + bytes.size(), ' ');
        text.replace(at, bytes.size(), bytes);
    }

    // The conversion knows neither file nor line, so its error is raised again through fail, with
    // the field's name in front.
    std::string bytesOf(const SourceField& f) const {
        try {
            return bytesFromReadable(f.value);
        } catch (const AuthoringError& e) {
            fail(f.name + ": " + e.message());
        }
    }

    // The bytes of one part from its value: a literal when quoted, else a
    // number (or a label for record numbers) or letters.
    std::string part(const FieldPart& p, FieldRole role, const std::string& fieldName, std::string_view value,
                     bool quoted) const {
        std::string bytes;
        // A quoted value skips number and label handling, so it can put arbitrary characters into
        // a numeric column. An unquoted empty value for a numeric part leaves bytes empty and ends
        // up as blanks, not as 0.
        if (quoted || !p.numeric) {
            bytes = std::string(value);
        } else if (!value.empty()) {
            long number = 0;
            // In a target the label test comes before the number test; in the other roles a name
            // is simply not a number.
            if (role == FieldRole::Target && isLabelName(value)) {
                number = resolve(std::string(value));
            } else if (auto n = parseFieldNumber(value)) {
                number = *n;
            } else {
                fail(fieldName + ": \"" + std::string(value) + "\" is not a number" +
                     (role == FieldRole::Target ? " or a label" : ""));
            }
            auto formatted = formatFieldNumber(number, p.width);
            if (!formatted)
                fail(fieldName + ": " + std::to_string(number) + " does not fit in " + std::to_string(p.width) +
                     " columns");
            bytes = *formatted;
        }
        if (static_cast<long>(bytes.size()) > p.width) {
            fail(fieldName + ": \"" + readableFromBytes(bytes) + "\" is " + std::to_string(bytes.size()) +
                 " characters; the field has " + std::to_string(p.width) + " columns");
        }
        // The result is exactly p.width long, so writing a short value also blanks the rest of its
        // columns.
        bytes.resize(static_cast<std::size_t>(p.width), ' ');
        return bytes;
    }

    // text=NAME or text=FILE.NAME: the records of a text block.
    std::optional<std::pair<long, long>> textBlock(const std::string& value) const {
        // A value that starts with neither a letter nor an underscore is no block name; returning
        // nothing lets the caller read it as record numbers.
        if (value.empty() || !(std::isalpha(static_cast<unsigned char>(value[0])) || value[0] == '_'))
            return std::nullopt;
        const auto dot = value.find('.');
        // A file written before the dot is put in upper case, as textFile_ already is, so both
        // forms look up the index with the same spelling. The block name is matched as written.
        const std::string file = dot == std::string::npos ? textFile_ : upper(value.substr(0, dot));
        const std::string block = dot == std::string::npos ? value : value.substr(dot + 1);
        if (file.empty())
            fail("text=" + value + ": no open-text command above names the text file (write text=FILE." + block + ")");
        auto f = blocks_.find(file);
        if (f == blocks_.end()) fail("text=" + value + ": the course has no text source for " + file);
        auto b = f->second.find(block);
        if (b == f->second.end()) fail("text=" + value + ": " + file + " has no block " + block);
        return std::make_pair(b->second.first, b->second.last);
    }

    // Writes one named field into the text. A part index writes that part alone, a quoted value is
    // laid over all the parts as one literal, and other values are split at the separator with one
    // piece for each part.
    void field(std::string& text, const FieldFormat& f, std::optional<std::size_t> partIndex,
               const SourceField& source) {
        const std::string value = bytesOf(source);
        if (partIndex) {
            if (*partIndex < 1 || *partIndex > f.parts.size())
                fail(f.name + " has parts 1 to " + std::to_string(f.parts.size()));
            const FieldPart& p = f.parts[*partIndex - 1];
            put(text, p.column, part(p, f.role, source.name, value, source.quoted));
            return;
        }
        if (f.parts.size() == 1) {
            put(text, f.parts[0].column, part(f.parts[0], f.role, source.name, value, source.quoted));
            return;
        }
        if (source.quoted) {
            // A literal over all the parts, which must lie side by side.
            for (std::size_t i = 1; i < f.parts.size(); ++i) {
                if (f.parts[i].column != f.parts[i - 1].column + f.parts[i - 1].width) {
                    fail(f.name + ": its parts are not side by side; give them one by one (" + f.name + ".1=...)");
                }
            }
            // From the first part's column to the end of the last: parts at columns 5 and 9, each
            // 4 wide, give 9 + 4 - 5 = 8.
            const long width = f.parts.back().column + f.parts.back().width - f.parts.front().column;
            put(text, f.parts.front().column,
                part({f.parts.front().column, width, false}, FieldRole::Plain, f.name, value, true));
            return;
        }
        std::vector<std::string> values;
        if (f.role == FieldRole::TextRange) {
            // Tried before the separator, so a block name is replaced by its first and last
            // record. Something like 10 to 20 written with the separator leaves values empty and
            // is split below.
            if (auto block = textBlock(value)) {
                values = {std::to_string(block->first), std::to_string(block->second)};
            } else if (value.find(f.separator) == std::string::npos && !value.empty()) {
                values = {value, value};  // text=42: the one record
            }
        }
        if (values.empty()) {
            std::size_t start = 0;
            // An empty piece between separators is kept as an empty value, so the pieces stay
            // lined up with their parts and that part becomes blanks.
            for (;;) {
                const auto at = value.find(f.separator, start);
                values.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
                if (at == std::string::npos) break;
                start = at + 1;
            }
        }
        if (values.size() > f.parts.size()) {
            fail(f.name + " has " + std::to_string(f.parts.size()) + " parts (" + std::string(1, f.separator) +
                 " between them), not " + std::to_string(values.size()));
        }
        // Fewer values than parts are accepted; the remaining parts keep what the text already
        // holds there.
        for (std::size_t i = 0; i < values.size(); ++i) {
            put(text, f.parts[i].column, part(f.parts[i], f.role, source.name, values[i], false));
        }
    }

    // A shorter name would be padded with blanks into a file name the course
    // cannot have ("QZ" gives "QZ  .DAT"); a quoted value is taken as it is written.
    void checkFileName(const FieldFormat& ff, const SourceField& f) const {
        const std::string name = bytesOf(f);
        const auto width = static_cast<std::size_t>(ff.parts[0].width);
        if (name.size() >= width) return;  // a longer one does not fit its field, and says so
        fail(f.name + "=" + readableFromBytes(name) + ": a course file is named by " +
             (width == 4 ? std::string("four") : std::to_string(width)) + " characters, not " +
             std::to_string(name.size()) + " (the course would look for \"" +
             readableFromBytes(name + std::string(width - name.size(), ' ')) + "\")");
    }

    // A list of record numbers, four columns each: "a,b,c", or a quoted literal.
    std::string targets(const SourceField& f, std::size_t* count) const {
        // A quoted list is returned as written and counted by whole groups of four bytes.
        // Otherwise each item, even an empty one, fills four columns, so "a,b,c" gives 12 bytes
        // and a count of 3.
        const std::string value = bytesOf(f);
        if (f.quoted) {
            *count = value.size() / 4;
            return value;
        }
        std::string out;
        *count = 0;
        if (value.empty()) return out;
        std::size_t start = 0;
        for (;;) {
            const auto at = value.find(',', start);
            const std::string item = value.substr(start, at == std::string::npos ? std::string::npos : at - start);
            out += part({1, 4, true}, FieldRole::Target, f.name, item, false);
            ++*count;
            if (at == std::string::npos) break;
            start = at + 1;
        }
        return out;
    }

    // A command's text: its code, its fields, its tail and its raw bytes, as many
    // whole records as the command takes.
    std::string command(const CommandFormat& format, const Statement& s) {
        // Builds in a fixed order: code and plain fields, then the extra length, the tail and last
        // the raw bytes. The record count is read from that text, and the result is padded to it.
        // Returning whole records is what keeps the record numbers in run exact.
        std::string text;
        if (format.code >= 0) put(text, 1, *formatFieldNumber(format.code, 2));
        const SourceField *args = nullptr, *keys = nullptr, *to = nullptr;
        std::vector<std::pair<long, const SourceField*>> raws;
        std::set<std::string> given;
        bool extraGiven = false;
        for (const auto& f : s.fields) {
            line_ = f.line > 0 ? f.line : s.line;  // a field of a style is at the style's line
            // Names are compared whole, so a field and one of its parts may both be given; they
            // are written in order, and the later one wins in the columns they share.
            if (!given.insert(f.name).second) fail("the field " + f.name + " is given twice");
            if (f.name.rfind("raw.", 0) == 0) {
                const auto column = parseFieldNumber(f.name.substr(4));
                if (!column || *column < 1) fail(f.name + ": raw.C needs a column number C from 1");
                // Held back until everything else is written, so raw bytes override fields and
                // tail wherever they stand in the statement. The pointer stays valid because the
                // statement outlives this call.
                raws.emplace_back(*column, &f);
                continue;
            }
            const auto dot = f.name.find('.');
            const std::string base = f.name.substr(0, dot);
            std::optional<std::size_t> index;
            if (dot != std::string::npos) {
                const auto n = parseFieldNumber(f.name.substr(dot + 1));
                if (!n || *n < 1) fail(f.name + ": a part is named " + base + ".1, " + base + ".2, ...");
                index = static_cast<std::size_t>(*n);
            }
            if (const FieldFormat* ff = format.field(base)) {
                if (ff->role == FieldRole::Extra) extraGiven = true;
                if (!index && !f.quoted && ff->namesFile) checkFileName(*ff, f);
                field(text, *ff, index, f);
                if (format.keyword == "open-text" && ff->name == "file") {
                    const std::string name = trimmedRight(bytesOf(f));
                    // Remembered for later text=NAME values without a file. The name xxxx leaves
                    // the previous file in force.
                    if (name != "xxxx") textFile_ = upper(name);
                }
                continue;
            }
            // Tail fields are only noted here and assembled after the loop, so keys= and to= may
            // come in either order.
            if (!index && format.tail == TailKind::Arguments && base == "args") {
                args = &f;
            } else if (!index && format.tail == TailKind::KeysAndTargets && base == "keys") {
                keys = &f;
            } else if (!index && (format.tail == TailKind::KeysAndTargets || format.tail == TailKind::TargetTable) &&
                       base == "to") {
                to = &f;
            } else {
                std::string names;
                std::vector<std::string> known;
                for (const auto& ff : format.fields) known.push_back(ff.name);
                if (format.tail == TailKind::Arguments) known.push_back("args");
                if (format.tail == TailKind::KeysAndTargets) known.insert(known.end(), {"keys", "to"});
                if (format.tail == TailKind::TargetTable) known.push_back("to");
                for (const auto& n : known) names += (names.empty() ? "" : ", ") + n;
                fail(format.keyword + " has no field " + f.name + didYouMean(base, known) +
                     (names.empty() ? " (it has none but raw.C)" : " (its fields: " + names + ", raw.C)"));
            }
        }
        // Back to the statement's own line, since the checks from here on concern the command as a
        // whole.
        line_ = s.line;
        if (format.code < 0 && !given.count("code")) fail("command needs code=NN, the command's code");

        std::string tail;
        if (args) tail = bytesOf(*args);
        if (keys) tail = bytesOf(*keys);
        if (to) {
            std::size_t count = 0;
            // The targets follow the keys directly: keys ABC with three labels make a tail of 3 +
            // 12 = 15 bytes.
            tail += targets(*to, &count);
            // Each key needs one target. A quoted target list is exempt from the comparison.
            if (format.tail == TailKind::KeysAndTargets && !to->quoted && count != (keys ? bytesOf(*keys).size() : 0)) {
                fail("the question has " + std::to_string(keys ? bytesOf(*keys).size() : 0) + " keys but " +
                     std::to_string(count) + " targets in to=");
            }
        } else if (keys && !bytesOf(*keys).empty()) {
            fail("the question's keys need their targets: to=label,label,...");
        }
        if (format.tail != TailKind::None) {
            if (!extraGiven) {
                // The extra length is what the tail needs beyond the command's fixed length, and
                // never below 0. With a fixed length of 19 and a tail of 15 bytes from column 20,
                // needed is 19 + 15 = 34 and the extra is 15. A length given in the source is left
                // alone and checked against the tail further down. Each format with a tail must
                // define a field named extra, as the lookup is dereferenced untested.
                const long needed = format.tailColumn - 1 + static_cast<long>(tail.size());
                const FieldFormat& extra = *format.field("extra");
                const long value = std::max(0L, needed - format.fixedLength);
                auto formatted = formatFieldNumber(value, extra.parts[0].width);
                if (!formatted)
                    fail("the command's tail is too long: its extra length " + std::to_string(value) +
                         " does not fit in two columns");
                put(text, extra.parts[0].column, *formatted);
            }
            put(text, format.tailColumn, tail);
        }
        const long tailEnd = format.tail == TailKind::None ? 0 : format.tailColumn - 1 + static_cast<long>(tail.size());
        for (const auto& [column, f] : raws) put(text, column, bytesOf(*f));

        // Read from the finished first record and not from the format, so a code or length set
        // through code=, extra= or raw bytes counts as well.
        const long records = format_.recordCount(text.substr(0, std::min<std::size_t>(text.size(), kScriptRecord)));
        const auto length = static_cast<std::size_t>(records * kScriptRecord);
        if (tailEnd > static_cast<long>(length)) {
            fail("the command's tail ends at column " + std::to_string(tailEnd) +
                 " but its extra length gives it only " + std::to_string(length) + " columns");
        }
        // Only blanks may be cut off; anything else past the last record is an error, so no
        // written byte is dropped silently.
        if (text.size() > length) {
            const auto beyond = text.find_first_not_of(' ', length);
            if (beyond != std::string::npos) {
                fail("column " + std::to_string(beyond + 1) + " is past the command's " + std::to_string(records) +
                     " records (" + std::to_string(length) + " columns)");
            }
            text.resize(length);
        }
        text.resize(length, ' ');
        return text;
    }

    // Records 1 to 3: one record each, no code.
    std::string recordStatement(const CommandFormat& format, const Statement& s) {
        std::string text(kScriptRecord, ' ');
        std::set<std::string> given;
        for (const auto& f : s.fields) {
            if (!given.insert(f.name).second) fail("the field " + f.name + " is given twice");
            if (f.name.rfind("raw.", 0) == 0) {
                const auto column = parseFieldNumber(f.name.substr(4));
                const std::string bytes = bytesOf(f);
                // The last byte may fall on column 19 at most: two bytes fit at column 18 (17 + 2
                // = 19) but not at column 19. Unlike in a command, raw bytes are written at once,
                // so a later field can overwrite them.
                if (!column || *column < 1 || *column - 1 + static_cast<long>(bytes.size()) > kScriptRecord) {
                    fail(f.name + ": raw bytes must lie within the record's 19 columns");
                }
                put(text, *column, bytes);
                continue;
            }
            const FieldFormat* ff = format.field(f.name);
            if (!ff) {
                std::string names;
                for (const auto& x : format.fields) names += (names.empty() ? "" : ", ") + x.name;
                fail(format.keyword + " has no field " + f.name + " (its fields: " + names + ", raw.C)");
            }
            field(text, *ff, std::nullopt, f);
        }
        return text;
    }

    std::string data(const Statement& s) {
        if (s.fields.size() != 1 || s.fields[0].name != "bytes") fail("data takes one field, bytes=\"...\"");
        // The bytes are not padded to a whole record, which works because classify lets nothing
        // follow data.
        return bytesOf(s.fields[0]);
    }

    // The three references are not copies, so the name, format and block index must outlive the
    // compiler.
    const std::string& name_;
    const ScriptFormat& format_;
    const TextBlockIndex& blocks_;
    // The line fail reports; it has to be set before any step that can throw.
    long line_ = 0;
    bool resolving_ = false;
    bool recordStatements_ = false;
    std::string textFile_;  // the text file the last open-text above named
    CompiledScript result_;
};

}  // namespace

CompiledScript compileScript(std::string_view source, const std::string& sourceName, const ScriptFormat& format,
                             const TextBlockIndex& blocks) {
    return ScriptCompiler(sourceName, format, blocks).run(source);
}

}  // namespace sc
