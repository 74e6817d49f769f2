/*
 * Turns the lesson script's records into a command the driver can run. The first record gives the
 * code, from which the record count follows; the records are joined into one text, and
 * scriptRecord moves on before the command is carried out. Cutting out operands is a separate step
 * that a handler asks for.
 */
#include "driver/command_fetch.hpp"

#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

// The division always adds one record: with 19-character records, length 18 gives 1 and length 19
// gives 2. A negative length counts as 0, so a caller moves on by at least one record.
long commandRecordCount(const CourseState& state, int code, std::string_view first) {
    long length = 0;
    if (code >= 0 && code < kCommandCodes) length = whole(state.commandLengths[code]);
    if (code == 1) length += numberAt(first, 18, 2);
    if (code == 2) length += numberAt(first, 14, 2);
    if (code == 7) length += numberAt(first, 3, 2);
    if (length < 0) length = 0;
    return length / kScriptRecordLength + 1;
}

ScriptCommand fetchCommand(Machine& machine, CourseState& state) {
    ScriptCommand command;
    command.record = whole(state.scriptRecord);
    const std::string first = machine.files.read(kScriptFile, command.record);
    command.code = static_cast<int>(numberAt(first, 1, 2));
    state.textFirstRecord = static_cast<Number>(numberAt(first, 3, 4));
    state.textLastRecord = static_cast<Number>(numberAt(first, 7, 4));
    const long records = commandRecordCount(state, command.code, first);
    command.text = first;
    for (long r = 1; r < records; ++r) command.text += machine.files.read(kScriptFile, command.record + r);
    state.scriptRecord = static_cast<Number>(command.record + records);
    return command;
}

// The layout is pairs of digits: the start column, then one width per operand. "110402" puts
// columns 11-14 in params 1 and columns 15-16 in params 2.
void splitOperands(CourseState& state, int code, std::string_view text) {
    const std::string& layout = state.commandLayouts[code];
    long column = numberAt(layout, 1, 2);
    long element = 1;
    for (std::size_t i = 2; i < layout.size(); i += 2) {
        const long width = numberAt(layout, static_cast<long>(i) + 1, 2);
        state.params[element] = std::string(columns(text, column, width));
        column += width;
        ++element;
    }
}

}  // namespace sc
