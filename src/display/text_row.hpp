#pragma once
// The screen row of a line of lesson text, checked: the display programs place
// their lines row by row, and a text that runs below the screen is a fault of
// the text file, reported at its record.

#include <string>

#include "platform/course_error.hpp"
#include "platform/machine.hpp"
#include "state/course_startup.hpp"

namespace sc {

// `row` when the screen has it; otherwise a course error naming `record` of the text file.
inline int checkedRow(const Machine& machine, long row, long record) {
    if (row < 1 || row > Display::kRows) {
        throw CourseError("the line of this record would be on screen row " + std::to_string(row) +
                              ", which the screen does not have (rows 1 to 25)",
                          machine.files.name(kTextFile), record);
    }
    return static_cast<int>(row);
}

}  // namespace sc
