#include "authoring/program_needs.hpp"

#include <algorithm>
#include <array>

#include "authoring/helpbox_converter.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr std::array<const char*, 14> kPrograms = {"driver",    "obfprod",   "obfcust",   "obfview", "profile",
                                                   "situation", "quiz",      "callsheet", "titles",  "chunks",
                                                   "worksheet", "checklist", "namecopy",  "exit"};

// The typical objective list of the chart programs.
constexpr long kTypicalFirst = 367, kTypicalLast = 493;
constexpr long kScreenRows = 25;
// Where the display programs put their lines: the chunk page's first row, its lines
// before the bulleted ones and their number; the worksheet's first row.
constexpr long kChunksFirstRow = 4, kChunksLinesBeforeBullets = 7, kChunksBulletLines = 5;
constexpr long kWorksheetFirstRow = 8;
// How many characters of a line they show: a title line and a body line of the
// title page, a line of the chunk page, a line of the worksheet (from its second).
constexpr long kTitleWidth = 31, kTitleBodyWidth = 33, kChunksLineWidth = 34, kWorksheetLineWidth = 19;
// The buffers the display programs load their pictures into, in bytes.
constexpr std::size_t kBulletBuffer = 42, kFontArray = 1202, kPictureArray = 4102;

class NeedsCheck {
public:
    NeedsCheck(const std::string& program, const Launch& l, CheckedCourse& c) : program_(program), l_(l), c_(c) {}

    void run() {
        if (program_ == "obfprod" || program_ == "obfcust") return charts();
        if (program_ == "obfview") return viewer();
        if (program_ == "profile") return profile();
        if (program_ == "situation") return situation();
        if (program_ == "quiz") return quiz();
        if (program_ == "callsheet") return callsheet();
        if (program_ == "titles") return titles();
        if (program_ == "chunks") return chunks();
        if (program_ == "worksheet") return worksheet();
        if (program_ == "checklist") return checklist();
    }

private:
    void report(const std::string& message) { c_.findings().add(l_.scriptFile, l_.record, program_ + " " + message); }

    const CourseText& text() const { return *l_.text; }

    // Records first to last must be in the text file.
    bool needRecords(long first, long last, const std::string& what) {
        if (first > last) return true;
        if (first >= 1 && last <= text().count()) return true;
        report("reads " + what + " from records " + std::to_string(first) + "-" + std::to_string(last) + " of " +
               text().name + ", which has " + std::to_string(text().count()) + " records");
        return false;
    }

    // A line a row from `row` for records `first` to `last`: the display programs stop
    // the course at a line the screen has no row for.
    void needRows(long first, long last, long row, const std::string& what) {
        for (long r = first; r <= last; ++r, ++row) {
            if (!rowOnScreen(row, r, what)) return;
        }
    }

    bool rowOnScreen(long row, long record, const std::string& what) {
        if (row >= 1 && row <= kScreenRows) return true;
        report("would show " + what + " of record " + std::to_string(record) + " of " + text().name + " on row " +
               std::to_string(row) + "; the screen has rows 1 to 25");
        return false;
    }

    // A program shows `width` characters of a line from character `from`: what
    // stands after them is cut off.
    void needWidth(std::string_view line, long record, long from, long width, const std::string& what) {
        std::string_view rest = columnsFrom(line, from + width);
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        if (rest.empty()) return;
        report("shows characters " + std::to_string(from) + "-" + std::to_string(from + width - 1) + " of " + what +
               " of record " + std::to_string(record) + " of " + text().name + ": \"" + std::string(rest) +
               "\" is cut off");
    }

    // The first "&" and digit of a line give way to that fill-in, as titles shows it.
    std::string filledIn(const std::string& line) const {
        const auto p = line.find('&');
        if (p == std::string::npos || p + 1 >= line.size() || line[p + 1] < '0' || line[p + 1] > '9') return line;
        return line.substr(0, p) + c_.fillIns()[static_cast<std::size_t>(line[p + 1] - '0')] +
               std::string(columnsFrom(line, static_cast<long>(p) + 3));
    }

    void needImage(const std::string& name, std::size_t capacity) {
        c_.image(c_.settings().courseDir + name, capacity, l_.scriptFile, l_.record);
    }

    // A block runs from its first record to just before the next record holding
    // ">"; the record after the block is where the next one begins.
    std::optional<long> blockEnd(long start) const {
        for (long r = start + 1; text().has(r); ++r) {
            if (text().record(r).find('>') != std::string::npos) return r;
        }
        return std::nullopt;
    }

    // `count` blocks from `start`, each of at most `most` records; the record after the last.
    std::optional<long> blocks(long start, int count, long most, const std::string& name) {
        long at = start;
        for (int k = 1; k <= count; ++k) {
            const std::string what = count > 1 ? name + " " + std::to_string(k) : name;
            if (!text().has(at)) {
                report("reads " + what + " from record " + std::to_string(at) + " of " + text().name + ", which has " +
                       std::to_string(text().count()) + " records");
                return std::nullopt;
            }
            const auto end = blockEnd(at);
            if (!end) {
                report("finds no record with > after " + what + " (from record " + std::to_string(at) + " of " +
                       text().name + ")");
                return std::nullopt;
            }
            if (*end - at > most) {
                report("shows " + what + " (records " + std::to_string(at) + "-" + std::to_string(*end - 1) + " of " +
                       text().name + ") in room for " + std::to_string(most) + " records");
            }
            at = *end;
        }
        return at;
    }

    void charts() {
        const bool lower = program_ == "obfcust";  // obfcust names the help files with a lower-case extension
        for (const char* kind : {"OBJE", "BENE", "FEAT"}) {
            const std::string name = c_.settings().courseDir + kind + (lower ? ".hlp" : ".HLP");
            const auto found = c_.find(name, l_.scriptFile, l_.record);
            if (!found) report("shows the help box " + name + ", which the course folder does not have");
        }
        if (!needRecords(kTypicalFirst, kTypicalLast, "the typical objective list")) return;
        for (long r = kTypicalFirst; r <= kTypicalLast; ++r) {
            const std::string& record = text().record(r);
            const long colour = readNumber(record);
            if (colour < 0 || colour > 15 || (record.size() > 2 && record[2] >= '0' && record[2] <= '9')) {
                report("reads the typical objective list's line colour from the start of record " + std::to_string(r) +
                       " of " + text().name + " as " + std::to_string(colour) +
                       ": a line is a colour 0-15 in two digits, then a text that does not begin with a digit");
                return;
            }
        }
    }

    void viewer() {
        if (!l_.args || l_.args->empty()) return;  // the lines per column come from an earlier launch
        const long n = readNumber((*l_.args)[0]);
        if (n < 1 || n > 56) {
            report("shows " + std::to_string(n) + " lines per column; the example chart has 1 to 56");
            return;
        }
        if (n < 16 || n % 8 != 0) {
            report("shows " + std::to_string(n) +
                   " lines per column; with fewer than 16 or a number that is not a "
                   "multiple of 8 the chart shows blank rows");
        }
        needRecords(l_.first, l_.first + 2 + 3 * n, "the example chart");
    }

    // Sixteen explanation blocks from the text range's start, then the printer-fault text.
    void profile() {
        if (!blocks(l_.first, 16, 6, "explanation block")) return;
        fault(l_.first + 65);
    }

    void fault(long from) {
        if (l_.last < from) {
            report("shows its printer-fault text from record " + std::to_string(from) + " to the text range's end, " +
                   std::to_string(l_.last) + ": there is none");
            return;
        }
        if (!needRecords(from, l_.last, "its printer-fault text")) return;
        if (l_.last - from + 1 > 15) {
            report("shows its printer-fault text of " + std::to_string(l_.last - from + 1) +
                   " records from row 9, past row 23");
        }
    }

    void situation() {
        const long b = l_.first;
        if (!needRecords(b, b + 9, "the five section questions")) return;
        if (!blocks(b + 10, 16, 6, "explanation block")) return;
        fault(b + 95);
    }

    void quiz() {
        long at = l_.first;
        const int statements = static_cast<int>(c_.settings().programTexts.quizAnswerKey.size());
        for (int q = 1; q <= statements; ++q) {
            const auto statement = blocks(at, 1, 4, "statement " + std::to_string(q));
            if (!statement) return;
            const auto comment = blocks(*statement, 1, 4, "comment " + std::to_string(q));
            if (!comment) return;
            at = *comment;
        }
    }

    void callsheet() {
        const long b = l_.first;
        if (!needRecords(b, b + 49, "the call planning sheet")) return;
        if (text().record(b + 49).back() != ' ') needRecords(b + 50, b + 50, "the call planning sheet's last line");
        if (l_.last >= b + 50 && !needRecords(b + 50, l_.last, "its printer-fault text")) return;
        // When the printer fails: the fault text from row 8, then the sheet in three
        // pages from row 5, a line a record or a continued pair; row 24 holds the prompt.
        if (l_.last - (b + 50) + 1 > 16) {
            report("shows its printer-fault text of " + std::to_string(l_.last - b - 49) +
                   " records from row 8, past row 23");
        }
        const std::pair<long, long> pages[] = {{1, 15}, {17, 26}, {28, 49}};
        for (std::size_t page = 0; page < std::size(pages); ++page) {
            long lines = 0;
            for (long r = pages[page].first; r <= pages[page].second; ++r, ++lines) {
                if (text().record(b + r).back() != ' ') ++r;
            }
            if (lines > 19) {
                report("shows page " + std::to_string(page + 1) + " of the sheet (records " +
                       std::to_string(b + pages[page].first) + "-" + std::to_string(b + pages[page].second) + " of " +
                       text().name + ") on the screen when the printer fails in " + std::to_string(lines) +
                       " lines from row 5, past row 23 (a continued record and the one after it make one line)");
            }
        }
    }

    void titles() {
        needImage("CHNK.SCR", kBulletBuffer);
        if (!needRecords(l_.first, l_.last, "its page")) return;
        if (l_.args && !l_.args->empty() && (*l_.args)[0] == "YESLOGO" && !l_.logoLoaded) {
            report("shows the logo, but no load-image before it put a picture into buffer 0");
        }
        // The body's first row is the third argument (an earlier launch's when it gives none);
        // the title takes the range's first two records.
        if (l_.args && l_.args->size() >= 3) {
            const long bodyFirst = l_.first + ((*l_.args)[1] == "YESTITLE" ? 2 : 0);
            needRows(bodyFirst, l_.last, readNumber((*l_.args)[2]), "the line");
        }
        if (!l_.args || l_.args->size() < 2) return;
        long body = l_.first;
        if ((*l_.args)[1] == "YESTITLE") {
            for (; body < l_.first + 2 && body <= l_.last; ++body)
                needWidth(filledIn(text().record(body)), body, 1, kTitleWidth, "the title line");
        }
        // A line with a "*" is a bulleted one: it shows from the character after
        // the "*", and so do the lines after it.
        long from = 1;
        for (long r = body; r <= l_.last; ++r) {
            const auto star = text().record(r).find('*');
            if (star != std::string::npos) from = static_cast<long>(star) + 2;
            needWidth(filledIn(text().record(r)), r, from, kTitleBodyWidth, "the line");
        }
    }

    void chunks() {
        needImage("CHNK.SCR", kBulletBuffer);
        // Once the page reaches its eighth record, the five bulleted lines and the line
        // after them are read whatever the range's end.
        const long bulletsFirst = l_.first + kChunksLinesBeforeBullets;
        const long read = l_.last >= bulletsFirst ? std::max(l_.last, bulletsFirst + kChunksBulletLines) : l_.last;
        if (!needRecords(l_.first, read, "its page (the bullet lines and the one after them are read whatever "
                                         "the range)")) {
            return;
        }
        // A line a row, with a blank row before the bulleted lines; a bulleted
        // line shows from its third character.
        long row = kChunksFirstRow;
        for (long r = l_.first; r <= l_.last; ++r, ++row) {
            if (r == bulletsFirst) {
                ++row;
                for (long i = 0; i < kChunksBulletLines; ++i, ++r, ++row) {
                    if (!rowOnScreen(row, r, "the line")) return;
                    needWidth(text().record(r), r, 3, kChunksLineWidth, "the bulleted line");
                }
            }
            if (!rowOnScreen(row, r, "the line")) return;
            needWidth(text().record(r), r, 1, kChunksLineWidth, "the line");
        }
    }

    void worksheet() {
        needImage("CFNT.SCR", kFontArray);
        needImage("CALC.SCR", kPictureArray);
        if (!needRecords(l_.first, l_.last, "its lines")) return;
        needRows(l_.first, l_.last, kWorksheetFirstRow, "the line");
        for (long r = l_.first; r <= l_.last; ++r) needWidth(text().record(r), r, 2, kWorksheetLineWidth, "the line");
    }

    void checklist() {
        const long f = l_.first;
        if (!needRecords(f, f + 30, "the check list")) return;
        // The list's records a row each from row 2, a continued record (its 40th
        // character not blank) with the record after it: at least five must be
        // continued for the list to end on row 25.
        long row = 2;
        for (long i = f + 2; i <= f + 30; ++i, ++row) {
            const long at = i;
            if (text().record(i).back() != ' ') {
                if (!needRecords(i + 1, i + 1, "the rest of a continued list line")) return;
                ++i;
            }
            if (!rowOnScreen(row, at, "the list line")) return;
        }
        long j = f + 31;
        for (int item = 1; item <= 14; ++item) {
            if (!needRecords(j, j, "item text " + std::to_string(item))) return;
            const long at = j;
            std::string itemText = text().record(j);
            const bool continued = itemText.back() != ' ';
            ++j;
            if (continued) {
                if (!needRecords(j, j, "the rest of item text " + std::to_string(item))) return;
                itemText += text().record(j);
                ++j;
            }
            if (itemText.find('>') == std::string::npos) {
                report("reads item text " + std::to_string(item) + " from record " + std::to_string(at) + " of " +
                       text().name + ", which has no > to end it");
                return;
            }
        }
    }

    const std::string& program_;
    const Launch& l_;
    CheckedCourse& c_;
};

}  // namespace

bool isKnownProgram(const std::string& name) {
    return std::find(kPrograms.begin(), kPrograms.end(), name) != kPrograms.end();
}

bool usesChartColours(const std::string& program) {
    return program == "obfprod" || program == "obfcust" || program == "obfview";
}

bool readsText(const std::string& program) { return program != "driver" && program != "namecopy" && program != "exit"; }

void checkProgramNeeds(const std::string& program, const Launch& launch, CheckedCourse& course) {
    if (readsText(program) && !launch.text) return;  // the missing text file is reported by the caller
    NeedsCheck(program, launch, course).run();
}

}  // namespace sc
