#pragma once
// The profile forms: the customer and key personnel profile and the situation factors.
// Their declarations: for each its card (name, launch code) and run function, and
// what it reads of the text file - the explanation blocks of its fields and its
// printer-fault text - and where the form engine shows them. The programs use these
// constants, and the checker checks a launch against them.

#include <array>

#include "programs/program_card.hpp"

namespace sc {

void runProfile(Machine& machine, CourseState& state);
void runSituation(Machine& machine, CourseState& state);

// What the form engine shows of the text file for both forms: a field's
// explanation block (up to the next record holding ">"), two records a line, on
// the explanation rows; the printer-fault text, from the form's offset to the text
// range's last record, a record a row from the first fault row to the last (the
// space-bar prompt stands on the row after it).
namespace forms {
inline constexpr int kFirstExplanationRow = 22, kLastExplanationRow = 24;
inline constexpr long kExplanationRecords = 2 * (kLastExplanationRow - kFirstExplanationRow + 1);
inline constexpr int kFaultTextRow = 9, kLastFaultTextRow = 23;
}  // namespace forms

// profile: an explanation block for each field, in field order, from the text
// range's first record; the printer-fault text from its offset.
namespace profile {
inline constexpr CourseProgram kProgram{{.name = "profile", .launchCode = "PROF"}, &runProfile};
inline constexpr int kFields = 16;
inline constexpr long kExplanationOffset = 0;
inline constexpr long kFaultTextOffset = 65;
}  // namespace profile

// situation: the question of each section, two records each, from the text range's
// first record; after them an explanation block for each item, in item order; the
// printer-fault text from its offset.
namespace situation {
inline constexpr CourseProgram kProgram{{.name = "situation", .launchCode = "SITU"}, &runSituation};
inline constexpr int kSections = 5;
inline constexpr long kQuestionRecords = 2;
inline constexpr int kItems = 16;
inline constexpr long kExplanationOffset = kSections * kQuestionRecords;
inline constexpr long kFaultTextOffset = 95;
}  // namespace situation

inline constexpr std::array kFormPrograms = {profile::kProgram, situation::kProgram};

}  // namespace sc
