#pragma once
// The learner's state folder as one short text, for a learning-management system
// that keeps it between sessions (SCORM's suspend data, at most 4,096 characters
// in SCORM 1.2), and back. docs/lms.md describes the encoding; in short:
//
//   SC1;n=<length>;e=<entry record>;f=<fillIns>;i=<answerInputs>;a=<answers>;o=<chartObjectives>;
//       b=<chartBenefits>;t=<chartFeatures>;r=<chartRowCount>;d=<script digest>[;<the learner's record>]
//       [;k=<day completed>][;<a newer player's>];z=<check sum>
//
// The learner's record is in sections of its own, each written only when it has
// something: p the profile, s the situation factors, q the quiz, g the ratings,
// c the call sheet, l the lessons' times (docs/lms.md).
//
// "SC1" is the encoding's version: a reader reads every "SC1" text, keeps the
// sections it does not know as they came and writes them back (so a newer player
// may add some), and refuses another version. `n` (how many bytes follow its ';')
// and the end mark `z` (the CRC-32 of all before ";z=") say that the text ends
// as it was written: one cut short or changed by the learning-management system
// is refused, so nothing is ever saved over it. Data of an older player, without
// `n`, loads as before. A list's elements are joined by '|', its empty elements at the end
// left out. A text is its characters as UTF-8 (each code page 437 byte its
// glyph), '\' before each '\', '|', ';' and '~' of it, a byte whose glyph is
// another's (0 and 255 look like a blank) as '\' and its two hex digits, and a
// run of n >= 2 blanks at its end written "~n". A number is its shortest decimal, 0 as nothing.
// The entry record (bookmark included) is all the script copy adds to the
// course's script, so the script copy is the course's script with that record.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/course_state.hpp"
#include "state/state_folder.hpp"

namespace sc {

inline constexpr const char* kSuspendDataVersion = "SC1";

// A text that is no suspend data of ours, or of another version.
class SuspendDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SavedWork {
    std::string entryRecord;  // the script copy's entry record, code page 437
    CourseState results;      // its result fields (the rest as a new block has them)
    // The digest of the course's script outside its entry record (scriptDigest) when
    // the work was saved; "" in data of an older player.
    std::string scriptDigest;
    // The day the course was completed ("YYYY-MM-DD"), "" while it is not.
    std::string completedOn;
    // The sections of a newer player, "key=value" exactly as they came, in their order.
    std::vector<std::string> otherSections;
};

// The most blanks one "~n" stands for; a longer run is written as blanks before it.
inline constexpr std::size_t kMostCountedBlanks = 4096;

// What the desktop compares to see that a course changed: the script's bytes but
// its entry record (which holds the bookmark), as eight hex digits of their CRC-32.
std::string scriptDigest(const std::string& script);

std::string encodeSuspendData(const SavedWork& work);
// SuspendDataError naming what is wrong.
SavedWork decodeSuspendData(const std::string& text);

// The bookmark of an entry record: its record number, without blanks ("" for none).
std::string bookmarkOf(const std::string& entryRecord);

// What the folder holds now: the entry record of the script copy `scriptName` and
// results.json. A folder without a script copy gives an empty entry record.
// The state folder's file that keeps a newer player's sections between the restore and the saves.
inline constexpr const char* kOtherSectionsFile = "suspend-sections.txt";

SavedWork savedWorkOf(const StateFolder& folder, const std::string& scriptName);

// Puts the saved work into the folder: the script copy made of the course's
// script with the saved entry record (the course's own when none was saved) and
// `bookmark` in it when not empty, results.json with the learner's record, the
// completion record (completed.json, removed when the work names no day), and a newer player's sections
// (kOtherSectionsFile), which savedWorkOf reads back. When the work was saved
// from another version of the course's script (its digest differs), the copy is
// that script's entry record alone: the start-up then takes the course as
// changed, as on the desktop (the notice, the answers kept, the lesson from the
// start). Work of an older player, which names no digest, is taken so too when
// its bookmark is neither just after one of the script's bookmark commands nor
// where the script's own entry record points. Nothing is written before everything is checked: SuspendDataError when
// the course's script has no entry record, or the bookmark is no record number
// of 1 to 4 digits or lies past the script's end; SaveFailed when it cannot be written.
void restoreSavedWork(const SavedWork& work, const std::filesystem::path& courseScript, StateFolder& folder,
                      const std::string& scriptName, const std::string& bookmark = "");

}  // namespace sc
