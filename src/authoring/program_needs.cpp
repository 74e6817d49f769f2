#include "authoring/program_needs.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "authoring/helpbox_converter.hpp"
#include "authoring/program_colours.hpp"
#include "display/display_programs.hpp"
#include "forms/form_programs.hpp"
#include "obf/obf_programs.hpp"
#include "platform/cga_colours.hpp"
#include "platform/colour_contrast.hpp"
#include "platform/display.hpp"
#include "programs/program_card.hpp"
#include "quiz/quiz_programs.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

// What the checker checks comes from the programs' declarations (the program
// folders' *_programs.hpp): the programs show and read by the same constants.

// The typical objective list of the chart programs.
constexpr long kTypicalFirst = kTypicalListFirst, kTypicalLast = kTypicalListFirst + kTypicalListLines - 1;
constexpr long kScreenRows = Display::kRows;

// A picture loaded into an array of `words` 16-bit words: the bytes the array holds.
constexpr std::size_t bytesOf(std::size_t words) { return 2 * words; }

// The names the checks go by, from the cards (a constant each, so nothing of a
// program's code is referred to).
constexpr std::string_view kObfprod = obfprod::kProgram.card.name, kObfcust = obfcust::kProgram.card.name,
                           kObfview = obfview::kProgram.card.name, kProfile = profile::kProgram.card.name,
                           kSituation = situation::kProgram.card.name, kQuiz = quiz::kProgram.card.name,
                           kCallsheet = callsheet::kProgram.card.name, kTitles = titles::kProgram.card.name,
                           kChunks = chunks::kProgram.card.name, kWorksheet = worksheet::kProgram.card.name,
                           kChecklist = checklist::kProgram.card.name;

class NeedsCheck {
public:
    NeedsCheck(const std::string& program, const Launch& l, CheckedCourse& c) : program_(program), l_(l), c_(c) {}

    void run() {
        if (program_ == kObfprod || program_ == kObfcust) return charts();
        if (program_ == kObfview) return viewer();
        if (program_ == kProfile) return profileForm();
        if (program_ == kSituation) return situationForm();
        if (program_ == kQuiz) return quizBlocks();
        if (program_ == kCallsheet) return callSheet();
        if (program_ == kTitles) return titlePage();
        if (program_ == kChunks) return chunkPage();
        if (program_ == kWorksheet) return worksheetBanner();
        if (program_ == kChecklist) return checkList();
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
               std::to_string(row) + "; the screen has rows 1 to " + std::to_string(kScreenRows));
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

    void needImage(std::string_view name, std::size_t capacity) {
        c_.image(c_.settings().courseDir + std::string(name), capacity, l_.scriptFile, l_.record);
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
        const auto& helpFiles = program_ == kObfcust ? obfcust::kHelpFiles : obfprod::kHelpFiles;
        for (std::string_view file : helpFiles) {
            const std::string name = c_.settings().courseDir + std::string(file);
            const auto found = c_.find(name, l_.scriptFile, l_.record);
            if (!found) report("shows the help box " + name + ", which the course folder does not have");
        }
        if (kTypicalFirst <= text().count() && text().count() < kTypicalLast) {
            // The list is there but short: the program reads every record up to the last.
            report("reads the typical objective list from records " + std::to_string(kTypicalFirst) + "-" +
                   std::to_string(kTypicalLast) + " of " + text().name + ", which ends at record " +
                   std::to_string(text().count()) + ": all " + std::to_string(kTypicalLast - kTypicalFirst + 1) +
                   " records must be there, so pad the list to record " + std::to_string(kTypicalLast));
            return;
        }
        if (!needRecords(kTypicalFirst, kTypicalLast, "the typical objective list")) return;
        bool faintReported = false;
        for (long r = kTypicalFirst; r <= kTypicalLast; ++r) {
            const std::string& record = text().record(r);
            const long colour = readNumber(record);
            if (colour < 0 || colour > 15 || (record.size() > 2 && record[2] >= '0' && record[2] <= '9')) {
                report("reads the typical objective list's line colour from the start of record " + std::to_string(r) +
                       " of " + text().name + " as " + std::to_string(colour) +
                       ": a line is a colour 0-15 in two digits, then a text that does not begin with a digit");
                return;
            }
            // Each line in its own colour on the list's box, of palette slot 0.
            const int ground = static_cast<int>(c_.settings().palette[0]) & 7;
            const double ratio = contrastRatio(cgaColour(static_cast<int>(colour)), cgaColour(ground));
            if (!faintReported && ratio < kLeastTextContrast) {
                char figures[64];
                std::snprintf(figures, sizeof figures, "%.2f:1, under %.1f:1", ratio, kLeastTextContrast);
                report("shows the typical objective list's line of record " + std::to_string(r) + " of " +
                       text().name + " in " + colourName(static_cast<int>(colour), "its colour") + " on " +
                       colourName(ground, "palette slot 0") + ": " + figures + " (and any other line so coloured)");
                faintReported = true;
            }
        }
    }

    void viewer() {
        if (!l_.args || l_.args->empty()) return;  // the lines per column come from an earlier launch
        const long n = readNumber((*l_.args)[0]);
        if (n < 1 || n > obfview::kMostLines) {
            report("shows " + std::to_string(n) + " lines per column; the example chart has 1 to " +
                   std::to_string(obfview::kMostLines));
            return;
        }
        if (n < obfview::kLinesShown || n % obfview::kLinesPerBlock != 0) {
            report("shows " + std::to_string(n) + " lines per column; with fewer than " +
                   std::to_string(obfview::kLinesShown) + " or a number that is not a multiple of " +
                   std::to_string(obfview::kLinesPerBlock) + " the chart shows blank rows");
        }
        needRecords(l_.first, l_.first + obfview::kHeaderRecords + obfview::kChartColumns * n - 1, "the example chart");
    }

    // An explanation block a field from the text range's start, then the printer-fault text.
    void profileForm() {
        if (!blocks(l_.first + profile::kExplanationOffset, profile::kFields, forms::kExplanationRecords,
                    "explanation block")) {
            return;
        }
        fault(l_.first + profile::kFaultTextOffset);
    }

    void fault(long from) {
        if (l_.last < from) {
            report("shows its printer-fault text from record " + std::to_string(from) + " to the text range's end, " +
                   std::to_string(l_.last) + ": there is none");
            return;
        }
        if (!needRecords(from, l_.last, "its printer-fault text")) return;
        if (l_.last - from + 1 > forms::kLastFaultTextRow - forms::kFaultTextRow + 1) {
            report("shows its printer-fault text of " + std::to_string(l_.last - from + 1) + " records from row " +
                   std::to_string(forms::kFaultTextRow) + ", past row " + std::to_string(forms::kLastFaultTextRow));
        }
    }

    // The sections' questions, an explanation block an item, then the printer-fault text.
    void situationForm() {
        const long b = l_.first;
        if (!needRecords(b, b + situation::kSections * situation::kQuestionRecords - 1, "the five section questions")) {
            return;
        }
        if (!blocks(b + situation::kExplanationOffset, situation::kItems, forms::kExplanationRecords,
                    "explanation block")) {
            return;
        }
        fault(b + situation::kFaultTextOffset);
    }

    void quizBlocks() {
        long at = l_.first;
        const std::string& key = c_.settings().programTexts.quizAnswerKey;
        const int statements = static_cast<int>(key.size());
        for (int q = 1; q <= statements; ++q) {
            // Past the last whole statement and comment, a key longer than the quiz.
            if (q > 1 && (!text().has(at) || !blockEnd(at) || !blockEnd(*blockEnd(at)))) {
                report("asks one statement for each letter of quizAnswerKey \"" + key + "\" (" +
                       std::to_string(statements) + " letters), but its text from record " +
                       std::to_string(l_.first) + " of " + text().name + " holds " + std::to_string(q - 1) +
                       " statement" + (q == 2 ? "" : "s") + " and comment" + (q == 2 ? "" : "s") +
                       ": give quizAnswerKey " + std::to_string(q - 1) + " letters or add the statements");
                return;
            }
            const auto statement = blocks(at, 1, quiz::kStatementPlace.rows(), "statement " + std::to_string(q));
            if (!statement) return;
            const auto comment = blocks(*statement, 1, quiz::kCommentPlace.rows(), "comment " + std::to_string(q));
            if (!comment) return;
            at = *comment;
        }
    }

    void callSheet() {
        using namespace callsheet;
        const long b = l_.first;
        if (!needRecords(b, b + kLastSheetRecord, "the call planning sheet")) return;
        if (text().record(b + kLastSheetRecord).back() != ' ')
            needRecords(b + kLastSheetRecord + 1, b + kLastSheetRecord + 1, "the call planning sheet's last line");
        const long faultFirst = b + kFirstFaultRecord;
        if (l_.last >= faultFirst && !needRecords(faultFirst, l_.last, "its printer-fault text")) return;
        // When the printer fails: the fault text from its row, then the sheet in its
        // pages, a line a record or a continued pair; the row after the last text row holds the prompt.
        const long faultRecords = l_.last - faultFirst + 1;
        if (faultRecords > kLastTextRow - kNoticeFirstRow + 1) {
            report("shows its printer-fault text of " + std::to_string(faultRecords) + " records from row " +
                   std::to_string(kNoticeFirstRow) + ", past row " + std::to_string(kLastTextRow));
        }
        for (std::size_t page = 0; page < std::size(kScreenPages); ++page) {
            const PageRecords& records = kScreenPages[page];
            long lines = 0;
            for (long r = records.first; r <= records.last; ++r, ++lines) {
                if (text().record(b + r).back() != ' ') ++r;
            }
            if (lines > kLastTextRow - kPageFirstRow + 1) {
                report("shows page " + std::to_string(page + 1) + " of the sheet (records " +
                       std::to_string(b + records.first) + "-" + std::to_string(b + records.last) + " of " +
                       text().name + ") on the screen when the printer fails in " + std::to_string(lines) +
                       " lines from row " + std::to_string(kPageFirstRow) + ", past row " +
                       std::to_string(kLastTextRow) + " (a continued record and the one after it make one line)");
            }
        }
    }

    void titlePage() {
        needImage(kBulletImage, bytesOf(kBulletWords));
        if (!needRecords(l_.first, l_.last, "its page")) return;
        if (l_.args && !l_.args->empty() && (*l_.args)[0] == titles::kLogoWord && !l_.logoLoaded) {
            report("shows the logo, but no load-image before it put a picture into buffer 0");
        }
        // The body's first row is the third argument (an earlier launch's when it gives none);
        // the title takes the range's first records, one a title row.
        constexpr long kTitleLines = static_cast<long>(titles::kTitleLines);
        if (l_.args && l_.args->size() >= 3) {
            const long bodyFirst = l_.first + ((*l_.args)[1] == titles::kTitleWord ? kTitleLines : 0);
            needRows(bodyFirst, l_.last, readNumber((*l_.args)[2]), "the line");
        }
        if (!l_.args || l_.args->size() < 2) return;
        long body = l_.first;
        if ((*l_.args)[1] == titles::kTitleWord) {
            for (; body < l_.first + kTitleLines && body <= l_.last; ++body)
                needWidth(filledIn(text().record(body)), body, 1, titles::kTitleWidth, "the title line");
        }
        // A line with a "*" is a bulleted one: it shows from the character after
        // the "*", and so do the lines after it.
        long from = 1;
        for (long r = body; r <= l_.last; ++r) {
            const auto star = text().record(r).find('*');
            if (star != std::string::npos) from = static_cast<long>(star) + 2;
            needWidth(filledIn(text().record(r)), r, from, titles::kBodyWidth, "the line");
        }
    }

    void chunkPage() {
        using namespace chunks;
        needImage(kBulletImage, bytesOf(kBulletWords));
        // Once the page reaches its first bulleted record, the bulleted lines and the
        // line after them are read whatever the range's end.
        const long bulletsFirst = l_.first + kLinesBeforeBullets;
        const long read = l_.last >= bulletsFirst ? std::max(l_.last, bulletsFirst + kBulletLines) : l_.last;
        if (!needRecords(l_.first, read, "its page (the bullet lines and the one after them are read whatever "
                                         "the range)")) {
            return;
        }
        // A line a row, with a blank row before the bulleted lines; a bulleted
        // line shows from its third character.
        long row = kFirstRow;
        for (long r = l_.first; r <= l_.last; ++r, ++row) {
            if (r == bulletsFirst) {
                ++row;
                for (long i = 0; i < kBulletLines; ++i, ++r, ++row) {
                    if (!rowOnScreen(row, r, "the line")) return;
                    needWidth(text().record(r), r, kBulletFirstCharacter, kLineWidth, "the bulleted line");
                }
            }
            if (!rowOnScreen(row, r, "the line")) return;
            needWidth(text().record(r), r, 1, kLineWidth, "the line");
        }
    }

    void worksheetBanner() {
        using namespace worksheet;
        needImage(kFontImage, bytesOf(kFontWords));
        needImage(kPictureImage, bytesOf(kPictureWords));
        if (!needRecords(l_.first, l_.last, "its lines")) return;
        needRows(l_.first, l_.last, kFirstTextRow, "the line");
        for (long r = l_.first; r <= l_.last; ++r)
            needWidth(text().record(r), r, kFirstShown, kLastShown - kFirstShown + 1, "the line");
    }

    void checkList() {
        using namespace checklist;
        const long f = l_.first;
        const long list = f + kHeadingRecords, items = list + kListRecords;
        if (!needRecords(f, items - 1, "the check list")) return;
        // The list's records a row each from its first row, a continued record (its 40th
        // character not blank) with the record after it: at least five must be
        // continued for the list to end on row 25.
        long row = kFirstListRow;
        for (long i = list; i < items; ++i, ++row) {
            const long at = i;
            if (text().record(i).back() != ' ') {
                if (!needRecords(i + 1, i + 1, "the rest of a continued list line")) return;
                ++i;
            }
            if (!rowOnScreen(row, at, "the list line")) return;
        }
        long j = items;
        for (int item = 1; item <= kItemTexts; ++item) {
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

bool isKnownProgram(const std::string& name) { return findProgramCard(name) != nullptr; }

bool usesChartColours(const std::string& program) {
    const ProgramCard* card = findProgramCard(program);
    return card && card->chartColours;
}

// A name that is no program's ([programs] reports it) is taken as one that reads the text file.
bool readsText(const std::string& program) {
    const ProgramCard* card = findProgramCard(program);
    return !card || card->readsText;
}

void checkProgramNeeds(const std::string& program, const Launch& launch, CheckedCourse& course) {
    if (readsText(program) && !launch.text) return;  // the missing text file is reported by the caller
    NeedsCheck(program, launch, course).run();
}

}  // namespace sc
