/*
 * Reads a script source into statements and writes single values back in the same notation. The
 * parser takes the source line by line, with a fresh LineReader as the cursor on each, and
 * collects labels until a statement comes to carry them. A style or defaults statement without
 * fields goes on to consume the lines after it. Values keep their escapes unread, apart from the
 * backslash pairs that quoting itself needs. The first fault ends the parse with an exception.
 */
#include "authoring/script_syntax.hpp"

#include <cctype>

#include "authoring/authoring_error.hpp"
#include "authoring/readable_bytes.hpp"
#include "authoring/source_lines.hpp"

namespace sc {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A cursor over one line that only moves forward. word() and field() do not skip leading blanks,
// so callers go through atEnd() or skipBlanks() first. It keeps a view and a reference, so the
// line and the file name must outlive it.
class LineReader {
public:
    LineReader(std::string_view line, const std::string& file, long number) : s_(line), file_(file), line_(number) {}

    void skipBlanks() {
        while (i_ < s_.size() && blank(s_[i_])) ++i_;
    }
    // A '#' opens a comment only where a new word could begin; inside a word or a bare value, as
    // in kind=A#1, it is an ordinary character.
    bool atEnd() {
        skipBlanks();
        return i_ >= s_.size() || s_[i_] == '#';
    }
    // Comes back empty, without moving, when the cursor stands on a blank, '=' or a quote; callers
    // take that as a missing name.
    std::string_view word() {
        const std::size_t start = i_;
        while (i_ < s_.size() && !blank(s_[i_]) && s_[i_] != '=' && s_[i_] != '"') ++i_;
        return s_.substr(start, i_ - start);
    }
    bool take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    SourceField field() {
        SourceField f;
        f.name = std::string(word());
        if (f.name.empty()) fail("expected a field name=value here");
        if (!take('=')) fail("the field " + f.name + " needs =value (fields are written name=value)");
        if (take('"')) {
            f.quoted = true;
            for (;;) {
                if (i_ >= s_.size()) fail("the quoted value of " + f.name + " has no closing quote");
                const char c = s_[i_++];
                if (c == '"') break;
                // Quotes accept only these two pairs, so a backslash meant for a later escape has
                // to be doubled here, while a bare value keeps its backslashes as they stand.
                if (c == '\\') {
                    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\\')) {
                        fail("in quotes a backslash is written \\\\ and a quote \\\"");
                    }
                    f.value += s_[i_++];
                    continue;
                }
                f.value += c;
            }
        } else {
            // Runs to the next blank, so a bare value may be empty or hold '=' itself: a=b=c is
            // the field a with the value b=c.
            const std::size_t start = i_;
            while (i_ < s_.size() && !blank(s_[i_])) {
                if (s_[i_] == '"') fail("a quote inside the bare value of " + f.name + " (quote the whole value)");
                ++i_;
            }
            f.value = std::string(s_.substr(start, i_ - start));
        }
        // Only a quoted value can get here with text right behind it, as in name="a"b.
        if (i_ < s_.size() && !blank(s_[i_])) fail("expected a blank after the value of " + f.name);
        f.line = line_;
        return f;
    }
    [[noreturn]] void fail(const std::string& message) const { throw AuthoringError(message, file_, line_); }

private:
    std::string_view s_;
    const std::string& file_;
    long line_;
    std::size_t i_ = 0;
};

}  // namespace

bool isLabelName(std::string_view text) {
    // The cast matters because isalpha and isalnum are undefined for negative char values.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

ScriptSyntax parseScriptSyntax(std::string_view source, const std::string& sourceName) {
    ScriptSyntax out;
    std::vector<std::string> labels;
    std::vector<long> labelLines;
    const auto lines = sourceLines(source);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const long number = static_cast<long>(n) + 1;
        LineReader r(lines[n], sourceName, number);
        if (r.atEnd()) continue;
        std::string_view first = r.word();
        if (!first.empty() && first.back() == ':') {
            first.remove_suffix(1);
            if (!isLabelName(first))
                r.fail("\"" + std::string(first) +
                       "\" is no label name (letters, digits, '_' and '-', a letter first)");
            // Labels pile up over several lines, and over blank and comment lines, until a
            // statement takes them all.
            labels.emplace_back(first);
            labelLines.push_back(number);
            if (r.atEnd()) continue;
            first = r.word();
        }
        if (first.empty()) r.fail("expected a command keyword or a label here");
        Statement s;
        s.line = number;
        s.keyword = std::string(first);
        s.labels = std::move(labels);
        s.labelLines = std::move(labelLines);
        // A moved-from vector has unspecified contents, so it is cleared before it collects the
        // next labels.
        labels.clear();
        labelLines.clear();
        const bool fieldSet = s.keyword == "style" || s.keyword == "defaults";
        if (fieldSet) {
            r.skipBlanks();
            s.name = std::string(r.word());
            // An '=' straight after the word shows that a field stands where the name belongs, as
            // in "style kind=B".
            if (s.name.empty() || r.take('='))
                r.fail(s.keyword == "style" ? "a style needs a name: style NAME field=value ..."
                                            : "defaults needs the command it is for: defaults page field=value ...");
        }
        while (!r.atEnd()) s.fields.push_back(r.field());
        if (fieldSet && s.fields.empty()) {
            // A block: lines of fields up to "end".
            for (;;) {
                // Advances the outer loop's own counter, so the lines of the block are not parsed
                // again as statements.
                if (++n >= lines.size())
                    throw AuthoringError(s.keyword + " " + s.name + " has no line \"end\" to close it", sourceName,
                                         s.line);
                LineReader b(lines[n], sourceName, static_cast<long>(n) + 1);
                if (b.atEnd()) continue;
                // A second reader tests for "end" so that `b` still stands before the first field.
                // The word must be alone on its line but for a comment; "end=1" is read as a
                // field.
                LineReader peek(lines[n], sourceName, static_cast<long>(n) + 1);
                peek.skipBlanks();
                if (peek.word() == "end" && peek.atEnd()) break;
                while (!b.atEnd()) s.fields.push_back(b.field());
            }
        }
        out.statements.push_back(std::move(s));
    }
    out.trailingLabels = std::move(labels);
    out.trailingLabelLines = std::move(labelLines);
    return out;
}

std::string writeValue(std::string_view bytes, std::string_view separators, bool quoted) {
    // The choice between bare and quoted is made on the readable form, since that is what lands in
    // the source.
    const std::string readable = readableFromBytes(bytes);
    bool bare = !quoted && !readable.empty() && readable[0] != '#';
    for (char c : readable) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks, control characters and bytes from 0x7F up force quotes, as do separators: with
        // "," given, 2,9 is written "2,9".
        if (u <= 0x20 || u >= 0x7F || c == '"' || c == '\\' || separators.find(c) != std::string_view::npos) {
            bare = false;
            break;
        }
    }
    if (bare) return readable;
    std::string out = "\"";
    // Undone by the pairs LineReader::field reads: the readable text a"b is written "a\"b".
    for (char c : readable) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace sc
