#pragma once
// The true/false quiz and the call-planning sheet.
// Their declarations: for each its card (name, launch code) and run function, and
// what it reads of the text file and where it shows it. The programs use these
// constants, and the checker checks a launch against them.

#include <array>
#include <string_view>

#include "programs/program_card.hpp"

namespace sc {

void runQuiz(Machine& machine, CourseState& state);
void runCallsheet(Machine& machine, CourseState& state);

// quiz: from the text range's first record, for each letter of the course's answer
// key a statement block and its comment block, each up to the next record (other
// than its first) that holds ">", shown a record a row in its place.
namespace quiz {
inline constexpr CourseProgram kProgram{{.name = "quiz", .launchCode = "QUIZ"}, &runQuiz};
inline constexpr HandBackPrompt kHandBack{"2478", EndPromptCode::Wide};

// Where a block of the quiz's text is shown: its rows, its column, and the part
// of each record shown (the first two characters never are).
struct BlockPlace {
    int firstRow, lastRow, column;
    long fromChar, width;
    std::string_view name;

    constexpr long rows() const { return lastRow - firstRow + 1; }
};
inline constexpr BlockPlace kStatementPlace{13, 16, 25, 3, 38, "statement"};
inline constexpr BlockPlace kCommentPlace{19, 22, 27, 3, 36, "comment"};
}  // namespace quiz

// callsheet: the sheet's records, counted from the text range's first record (the
// title record); a continued record (its last character not blank) takes the
// record after it as its second half. The printer-fault notice runs from its first
// record to the range's last. When the printer fails the notice is shown from its
// first row and the sheet in screen pages from the page's first row, both up to the
// last text row (row 24 holds the space-bar prompt).
namespace callsheet {
inline constexpr CourseProgram kProgram{{.name = "callsheet", .launchCode = "CALL"}, &runCallsheet};
inline constexpr long kFirstSheetRecord = 1;
inline constexpr long kLastSheetRecord = 49;
inline constexpr long kFirstFaultRecord = 50;

// The sheet's records on each screen page. A continued record at the end of a
// page takes the record after the page as its second half; the records between
// the pages are shown only that way.
struct PageRecords {
    long first, last;
};
inline constexpr PageRecords kScreenPages[] = {{1, 15}, {17, 26}, {28, 49}};
inline constexpr int kPageFirstRow = 5, kNoticeFirstRow = 8, kLastTextRow = 23;
}  // namespace callsheet

inline constexpr std::array kQuizPrograms = {quiz::kProgram, callsheet::kProgram};

}  // namespace sc
