#pragma once
// Fetching one script command (which may span several 19-character records) and
// cutting its operands out into `params`.

#include <string>
#include <string_view>

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

struct ScriptCommand {
    int code = 0;
    std::string text;  // the command's records joined, 19 characters each
    long record = 0;   // where it began
};

// Reads the command at `scriptRecord`, sets `textFirstRecord` and
// `textLastRecord` from its columns 3-6 and 7-10, and advances `scriptRecord`
// past all of its records.
ScriptCommand fetchCommand(Machine& machine, CourseState& state);

// The number of records a command of this code and first record occupies.
long commandRecordCount(const CourseState& state, int code, std::string_view firstRecord);

// Cuts the operands of the command text into `params` 1, 2, ... by the layout of
// `commandLayouts`(code); elements beyond the layout keep their values.
void splitOperands(CourseState& state, int code, std::string_view text);

}  // namespace sc
