/*
 * Converts a lesson text between its readable source and its 40-byte records, both ways. Compiling
 * goes line by line: directives change the state (wide mode, open block, tail) and text lines
 * append padded records, so the bytes gathered so far also tell which record comes next. Dumping
 * walks the records with the named blocks beside them, and holds blank lines back until it knows
 * whether to write them as empty lines or as a pin.
 */
#include "authoring/text_source.hpp"

#include <cctype>
#include <vector>

#include "authoring/authoring_error.hpp"
#include "authoring/nearest_name.hpp"
#include "authoring/readable_bytes.hpp"
#include "authoring/source_lines.hpp"

namespace sc {
namespace {

// Blank runs at least this long before a line are written as a pin in a dump.
constexpr long kPinnedGap = 4;

// The casts to unsigned char matter because the character tests are undefined for negative values.
bool validBlockName(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

// Good for one run, which moves the result out. It keeps a reference to the source name, so the
// caller's string must outlive it.
class TextCompiler {
public:
    explicit TextCompiler(const std::string& sourceName) : name_(sourceName) {}

    CompiledText run(std::string_view source) {
        const auto lines = sourceLines(source);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            line_ = static_cast<long>(i) + 1;
            try {
                take(lines[i]);
            } catch (const AuthoringError& e) {
                throw e.in(name_, line_);
            }
        }
        // A block still open at the end of the source ends with the last record. The tail comes
        // after all records, so they stay aligned.
        closeBlock();
        out_.bytes += tail_;
        return std::move(out_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw AuthoringError(message, name_, line_); }

    // Exact because only whole records are added before the tail: with 80 bytes gathered, the next
    // is record 3.
    long nextRecord() const { return static_cast<long>(out_.bytes.size() / kTextRecord) + 1; }

    void addRecord(std::string_view bytes) {
        std::string record(bytes);
        record.resize(kTextRecord, ' ');
        out_.bytes += record;
        out_.recordLines.push_back(line_);
    }

    void take(std::string_view line) {
        const bool directive = !line.empty() && line[0] == '@' && !(line.size() > 1 && line[1] == '@');
        // After @tail only "@" alone or "@ ..." passes; even an empty line is refused, as it would
        // add a record.
        if (tailSeen_ && !(directive && (line.size() == 1 || line[1] == ' '))) {
            fail("nothing but comments may follow @tail, the end of the file");
        }
        if (directive) return takeDirective(line.substr(1));
        if (!line.empty() && line[0] == '@') line.remove_prefix(1);  // "@@": a line beginning with "@"
        const std::string bytes = bytesFromReadable(line);
        const std::size_t room = wide_ ? 2 * kTextRecord : kTextRecord;
        if (bytes.size() > room) {
            fail("the line is " + std::to_string(bytes.size()) + " characters; " +
                 (wide_ ? "a wide line holds 80 (two records)" : "a record holds 40 (use @wide for 80-column lines)"));
        }
        addRecord(bytes.substr(0, std::min(bytes.size(), kTextRecord)));
        // A wide line must make two records even when short, or later lines would shift: 50 bytes
        // give 40 and then 10 with 30 blanks, and a line of 40 or fewer gives a blank second
        // record.
        if (wide_) addRecord(bytes.size() > kTextRecord ? bytes.substr(kTextRecord) : std::string());
    }

    void takeDirective(std::string_view rest) {
        if (rest.empty() || rest[0] == ' ') return;  // a comment
        const auto blank = rest.find(' ');
        const std::string word(rest.substr(0, blank));
        std::string_view argument = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        // Handled before trailing blanks are stripped, because those of a tail are part of its
        // text.
        if (word == "tail") {
            tail_ = bytesFromReadable(argument);
            if (tail_.size() >= kTextRecord)
                fail("the @tail is " + std::to_string(tail_.size()) + " bytes; it must be shorter than a record");
            tailSeen_ = true;
            return;
        }
        while (!argument.empty() && argument.back() == ' ') argument.remove_suffix(1);
        if (word == "record") {
            const long record = wholeNumber(argument);
            // Pins only move forward. With record 3 next, "@record 5" adds blank records 3 and 4,
            // and "@record 3" adds none.
            if (record < nextRecord()) {
                fail("@record " + std::string(argument) + " is before record " + std::to_string(nextRecord()) +
                     ", where the next line goes");
            }
            closeBlock();  // a block ends where the text jumps to a pinned record
            while (nextRecord() < record) addRecord("");
        } else if (word == "block") {
            if (!validBlockName(argument))
                fail("@block needs a name of letters, digits, '_' and '-' (not \"" + std::string(argument) + "\")");
            closeBlock();
            if (out_.blocks.count(std::string(argument)))
                fail("the block " + std::string(argument) + " is named twice");
            block_ = std::string(argument);
            blockFirst_ = nextRecord();
            blockLine_ = line_;
        } else if (word == "end") {
            if (block_.empty()) fail("@end without a @block");
            closeBlock();
        } else if (word == "wide" || word == "narrow") {
            if (!argument.empty()) fail("@" + word + " takes nothing after it");
            wide_ = word == "wide";
        } else {
            const std::string near = nearestName(word, {"record", "block", "end", "wide", "narrow", "tail"});
            fail("unknown directive @" + word + (near.empty() ? "" : " (did you mean @" + near + "?)") +
                 " (directives: @record, @block, @end, @wide, @narrow, @tail; \"@ \" a comment, \"@@\" a line "
                 "beginning with @)");
        }
    }

    long wholeNumber(std::string_view text) const {
        long value = 0;
        // Six digits at most, which keeps the value within a long and bounds the blank records one
        // pin can add.
        if (text.empty() || text.size() > 6) fail("@record needs a record number");
        for (char c : text) {
            if (c < '0' || c > '9') fail("@record needs a record number, not \"" + std::string(text) + "\"");
            value = value * 10 + (c - '0');
        }
        if (value < 1) fail("records are numbered from 1");
        return value;
    }

    void closeBlock() {
        if (block_.empty()) return;
        // A block opened at record 5 with three lines leaves record 8 next, so it ends at 7. With
        // no lines, last falls below blockFirst_.
        const long last = nextRecord() - 1;
        if (last < blockFirst_) throw AuthoringError("the block " + block_ + " holds no lines", name_, blockLine_);
        out_.blocks[block_] = {blockFirst_, last};
        block_.clear();
    }

    const std::string& name_;
    long line_ = 0;
    CompiledText out_;
    bool wide_ = false;
    bool tailSeen_ = false;
    std::string tail_;
    std::string block_;
    long blockFirst_ = 0;
    long blockLine_ = 0;
};

std::string trimmed(std::string_view record) {
    while (!record.empty() && record.back() == ' ') record.remove_suffix(1);
    return std::string(record);
}

}  // namespace

CompiledText compileText(std::string_view source, const std::string& sourceName) {
    return TextCompiler(sourceName).run(source);
}

namespace {

class TextDumper {
public:
    TextDumper(std::string_view bytes, const std::vector<TextUse>& blocks) : bytes_(bytes), blocks_(blocks) {}

    std::string run() {
        const long count = static_cast<long>(bytes_.size() / kTextRecord);
        std::size_t next = 0;  // the next block
        for (long r = 1; r <= count;) {
            while (next < blocks_.size() && blocks_[next].first < r) ++next;  // one past the file's end
            // A block reaching past the last whole record is not written as a block; its records
            // come out as plain lines.
            if (next < blocks_.size() && blocks_[next].first == r && blocks_[next].last <= count) {
                r = block(blocks_[next], next + 1 < blocks_.size() ? blocks_[next + 1].first : 0);
                ++next;
                continue;
            }
            line(r, 1, true);
            ++r;
        }
        // Blank records at the end have no later line to bring them out; without this the compiled
        // text would be shorter.
        out_ += std::string(static_cast<std::size_t>(blanks_), '\n');
        return std::move(out_);
    }

private:
    std::string record(long r) const {
        return std::string(bytes_.substr(static_cast<std::size_t>(r - 1) * kTextRecord, kTextRecord));
    }

    // Records r to r + n - 1 as one line; blank lines wait, so that a long run of
    // them outside a block can be a pin instead.
    void line(long r, long n, bool mayPin) {
        std::string bytes;
        // Records are joined before trimming, so the first one's trailing blanks stay: "abc" and
        // "def" become "abc", 37 blanks, "def".
        for (long i = 0; i < n; ++i) bytes += record(r + i);
        const std::string content = trimmed(bytes);
        if (content.empty()) {
            // Counts lines, not records: under @wide one blank line stands for two.
            ++blanks_;
            return;
        }
        // With records 3 to 7 blank, the text of record 8 is led by "@record 8", and compiling
        // fills the five again.
        if (mayPin && blanks_ >= kPinnedGap) {
            out_ += "@record " + std::to_string(r) + "\n";
        } else {
            out_ += std::string(static_cast<std::size_t>(blanks_), '\n');
        }
        blanks_ = 0;
        const std::string text = readableFromBytes(content);
        // Doubling a leading "@" keeps the text from being read back as a directive.
        out_ += (text[0] == '@' ? "@" : "") + text + "\n";
    }

    void flushBlanks() {
        out_ += std::string(static_cast<std::size_t>(blanks_), '\n');
        blanks_ = 0;
    }

    // A block; the record after it. A pin inside it would end it, so its blank lines are written out.
    long block(const TextUse& b, long nextFirst) {
        // Waiting blanks belong before the block, so they go out ahead of @block, as a pin or as
        // empty lines.
        if (blanks_ >= kPinnedGap) {
            out_ += "@record " + std::to_string(b.first) + "\n";
            blanks_ = 0;
        }
        flushBlanks();
        out_ += "@block " + b.name + "\n";
        long r = b.first;
        if (b.wide && b.last - r + 1 >= 2) {
            out_ += "@wide\n";
            // Records 5 to 9 give the pairs 5-6 and 7-8; the loop after @narrow writes 9 alone.
            for (; r + 1 <= b.last; r += 2) line(r, 2, false);
            // Blanks counted under @wide must go out before @narrow, or each would give back one
            // record instead of two.
            flushBlanks();
            out_ += "@narrow\n";
        }
        for (; r <= b.last; ++r) line(r, 1, false);
        flushBlanks();
        // The next @block ends this one by itself. nextFirst is 0 after the last block, which
        // therefore gets an @end.
        if (nextFirst != b.last + 1) out_ += "@end\n";
        return b.last + 1;
    }

    std::string_view bytes_;
    const std::vector<TextUse>& blocks_;
    std::string out_;
    long blanks_ = 0;  // blank lines not written yet
};

}  // namespace

std::string dumpText(std::string_view bytes, const std::vector<TextUse>& blocks) {
    std::string out = TextDumper(bytes, blocks).run();
    const std::size_t count = bytes.size() / kTextRecord;
    const std::string_view tail = bytes.substr(count * kTextRecord);
    if (!tail.empty()) {
        // Blanks at the end of the tail are written as escapes, so that no editor loses them.
        std::size_t kept = tail.size();
        while (kept > 0 && tail[kept - 1] == ' ') --kept;
        std::string text = readableFromBytes(tail.substr(0, kept));
        for (std::size_t i = kept; i < tail.size(); ++i) text += "{x20}";
        out += "@tail " + text + "\n";
    }
    return out;
}

}  // namespace sc
