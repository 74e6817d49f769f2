// callsheet: prints the call planning sheet of the lesson text, a form the
// learner fills in by hand when planning a call. Nothing is drawn while the
// printer works; when it fails, the text's printer-fault notice is shown and then
// the sheet itself, on the screen, in three pages.
#include <optional>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "quiz/quiz_programs.hpp"
#include "quiz/screen_lines.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

// The sheet's records, counted from the lesson text's first record (the title
// record), its screen pages and the rows the pages and the notice may use.
using callsheet::kFirstFaultRecord;
using callsheet::kFirstSheetRecord;
using callsheet::kLastSheetRecord;
using callsheet::kLastTextRow;
using callsheet::kNoticeFirstRow;
using callsheet::kPageFirstRow;
using callsheet::kScreenPages;
using callsheet::PageRecords;

constexpr int kNoticeColumn = 18;

class CallSheet {
public:
    CallSheet(Machine& machine, CourseState& state)
        : machine_(machine), state_(state), display_(machine.display), frame_(machine, state),
          titleRecord_(whole(state.textFirstRecord)) {}

    [[noreturn]] void run() {
        frame_.promptWaitOrQuit();
        // The whole sheet is read before the first line goes out, so a fault in the
        // text file never leaves half a sheet in the printer.
        const std::string title = read(titleRecord_);
        const std::vector<RecordLine> sheet = sheetLines(kFirstSheetRecord, kLastSheetRecord);
        bool printed = true;
        try {
            print(title, sheet);
        } catch (const PrinterFault& fault) {
            machine_.log.warning(std::string("the call planning sheet was not printed: ") + fault.what());
            printed = false;
            showOnScreen(title);
        }
        state_.learnerRecord.callSheet = CallSheetEntry{
            withoutOuterBlanks(title), withoutOuterBlanks(state_.learnerFirstName + " " + state_.learnerLastName), printed};
        frame_.handBack(std::nullopt, 0);
    }

private:
    // "First Last's Call on ___", with the blank as long as the sheet has room for.
    std::string callOn(std::size_t underscores) const {
        return state_.learnerFirstName + " " + state_.learnerLastName + "'s Call on " +
               std::string(underscores, '_');
    }

    void print(const std::string& title, const std::vector<RecordLine>& sheet) {
        Printer& printer = *machine_.printer;
        printer.beginSheet();
        for (int i = 0; i < 5; ++i) printer.line("");
        printer.line(std::string(17, ' ') + title);
        printer.line("");
        printer.line("             For " + callOn(22));
        for (const RecordLine& line : sheet) printer.line(line.text);
        // The sheet ends with a form feed and then a line end of its own.
        printer.formFeed();
        printer.line("");
        printer.endSheet();
    }

    void showOnScreen(const std::string& title) {
        const int background = static_cast<int>(whole(state_.palette0));
        display_.setTextMode(80);
        display_.setColours(static_cast<int>(whole(state_.palette6)), background);
        display_.setBorder(background);
        display_.setCursorVisible(false);
        display_.clear();

        std::vector<RecordLine> notice;
        for (long record = titleRecord_ + kFirstFaultRecord; record <= whole(state_.textLastRecord); ++record) {
            notice.push_back({record, read(record)});
        }
        showLines(display_, notice, kNoticeFirstRow, kLastTextRow, kNoticeColumn, fileName(),
                  "the call sheet's printer-fault notice");
        waitForSpaceBar();

        display_.clear();
        display_.locate(1, 17);
        display_.print(title);
        display_.locate(3, 10);
        display_.print("For " + callOn(20));
        int page = 0;
        for (const PageRecords& records : kScreenPages) {
            for (int row = kPageFirstRow; row <= 24; ++row) {
                display_.locate(row, 1);
                display_.print(std::string(79, ' '));
            }
            showLines(display_, sheetLines(records.first, records.last), kPageFirstRow, kLastTextRow, 1, fileName(),
                      "page " + std::to_string(++page) + " of the call sheet on the screen");
            waitForSpaceBar();
        }
    }

    // The sheet lines of the records from `first` to `last`. A record gives its
    // characters 1-39. A continued record (its 40th character not blank) gives
    // all 40 and then characters 1-39 of the record after it, which it uses up.
    std::vector<RecordLine> sheetLines(long first, long last) const {
        std::vector<RecordLine> lines;
        for (long r = first; r <= last; ++r) {
            const long record = titleRecord_ + r;
            std::string text = read(record);
            if (text.back() != ' ') {
                text += read(record + 1);
                ++r;
            }
            text.pop_back();
            lines.push_back({record, std::move(text)});
        }
        return lines;
    }

    // Shows the space-bar prompt and waits for the space bar; other keys are
    // ignored without a beep.
    void waitForSpaceBar() {
        display_.locate(24, 39);
        machine_.keyboard.discardTypeahead();
        display_.print(state_.pressKeyText);
        while (waitForKey(machine_.keyboard) != " ") {
        }
        display_.locate(24, 1);
        display_.print(std::string(79, ' '));
    }

    std::string read(long record) const { return machine_.files.read(kTextFile, record); }
    const std::string& fileName() const { return machine_.files.name(kTextFile); }

    Machine& machine_;
    CourseState& state_;
    Display& display_;
    Frame frame_;
    long titleRecord_;  // the first record of the lesson text
};

}  // namespace

void runCallsheet(Machine& machine, CourseState& state) { CallSheet(machine, state).run(); }

}  // namespace sc
