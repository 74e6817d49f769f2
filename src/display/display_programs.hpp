#pragma once
// The display programs: title and chunk screens, the worksheet banner, the check-mark list and the name copy step.
// Their declarations: for each its card (name, launch code) and run function, and
// what it reads and where it shows it - the records of the text file, the rows and
// widths of its lines, the picture files and the buffers they are loaded into. The
// programs use these constants, and the checker checks a launch against them.

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "programs/program_card.hpp"

namespace sc {

void runTitles(Machine& machine, CourseState& state);
void runChunks(Machine& machine, CourseState& state);
void runWorksheet(Machine& machine, CourseState& state);
void runChecklist(Machine& machine, CourseState& state);
void runNamecopy(Machine& machine, CourseState& state);

// The bullet mark of the title and chunk pages: its picture file, after courseDir,
// and the words of the array it is loaded into.
inline constexpr std::string_view kBulletImage = "CHNK.SCR";
inline constexpr std::size_t kBulletWords = 21;

// titles: the title takes the text range's first records, a line each on the title
// rows, when param 2 is the title word; the body lines follow a row each from the
// row of param 3. A line with a "*" is a bulleted one: it and the lines after it
// show from the character after the "*".
namespace titles {
inline constexpr CourseProgram kProgram{{.name = "titles", .launchCode = "TITL"}, &runTitles};
inline constexpr HandBackPrompt kHandBack{"2539", EndPromptCode::Narrow};
inline constexpr int kTitleRows[] = {4, 5};
inline constexpr std::size_t kTitleLines = std::size(kTitleRows);
inline constexpr long kTitleWidth = 31;  // characters of a title line shown, from its first
inline constexpr long kBodyWidth = 33;   // characters of a body line shown
inline constexpr std::string_view kLogoWord = "YESLOGO";    // param 1: the logo from the picture buffer
inline constexpr std::string_view kTitleWord = "YESTITLE";  // param 2: the title lines
}  // namespace titles

// chunks: the text range's lines a row each from the first row; after the lines
// before the bullets a blank row and the bulleted lines (from their bullet's
// character on), read whatever the range's last record, then the rest.
namespace chunks {
inline constexpr CourseProgram kProgram{{.name = "chunks", .launchCode = "CHUN"}, &runChunks};
inline constexpr HandBackPrompt kHandBack{"2539", EndPromptCode::Narrow};
inline constexpr int kFirstRow = 4;
inline constexpr long kLinesBeforeBullets = 7;
inline constexpr int kBulletLines = 5;
inline constexpr long kBulletFirstCharacter = 3;  // of a bulleted line's record
inline constexpr long kLineWidth = 34;            // characters of a line shown
}  // namespace chunks

// worksheet: the background picture and the font of its large letters, each from
// its file into an array of words; the text range's lines a row each from the first
// text row, characters kFirstShown to kLastShown of each.
namespace worksheet {
inline constexpr CourseProgram kProgram{{.name = "worksheet", .launchCode = "WORK"}, &runWorksheet};
inline constexpr HandBackPrompt kHandBack{"2539", EndPromptCode::KeyOnly};
inline constexpr std::string_view kFontImage = "CFNT.SCR";
inline constexpr std::size_t kFontWords = 601;
inline constexpr std::string_view kPictureImage = "CALC.SCR";
inline constexpr std::size_t kPictureWords = 2051;
inline constexpr int kFirstTextRow = 8;
inline constexpr long kFirstShown = 2;
inline constexpr long kLastShown = 20;
}  // namespace worksheet

// checklist: from the text range's first record, the heading's records, then the
// list's records a row each from the first list row (a continued record, its last
// character not blank, with the record after it), then an item text for each place
// that shows no check mark (a record, or a continued record and the one after it,
// up to a ">").
namespace checklist {
inline constexpr CourseProgram kProgram{{.name = "checklist", .launchCode = "CHEC"}, &runChecklist};
inline constexpr HandBackPrompt kHandBack{"2579", EndPromptCode::Wide};
inline constexpr long kHeadingRecords = 2;
inline constexpr long kListRecords = 29;
inline constexpr long kFirstListRow = 2;
inline constexpr int kPlaces = 18;
inline constexpr std::array<int, 4> kCheckMarkPlaces = {5, 6, 17, 18};  // these take no item text
inline constexpr int kItemTexts = kPlaces - static_cast<int>(kCheckMarkPlaces.size());
}  // namespace checklist

inline constexpr std::array kDisplayPrograms = {
    titles::kProgram,
    chunks::kProgram,
    worksheet::kProgram,
    checklist::kProgram,
    CourseProgram{{.name = "namecopy", .launchCode = "NAME", .readsText = false}, &runNamecopy},
};

}  // namespace sc
