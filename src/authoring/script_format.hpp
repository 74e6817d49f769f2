#pragma once
// The lesson script's commands as the source names them: a keyword for each
// command code and, for each field, the columns of the command text it fills.
// Commands whose operands are split by the course's layouts (commandLayouts in
// course.toml) get their operand columns from those layouts, so a course with
// other layouts gets its own columns; the columns the driver reads directly are fixed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/course_settings.hpp"

namespace sc {

inline constexpr long kScriptRecord = 19;
inline constexpr long kLastCommandCode = 16;  // the commands the driver knows: codes 0 to 16

// One stretch of columns of a field: a number (written zero-padded) or letters
// (written left-aligned, padded with blanks).
struct FieldPart {
    long column = 0;
    long width = 0;
    bool numeric = false;
};

enum class FieldRole {
    Plain,
    Target,     // record numbers of the script: a label or a number
    TextRange,  // first and last record of the text file: "3-14" or a text block's name
    Extra,      // the extra length, worked out from the command's tail unless given
};

struct FieldFormat {
    std::string name;
    std::vector<FieldPart> parts;
    char separator = ',';  // between the parts' values: "2,2,9,38", "3-14"
    FieldRole role = FieldRole::Plain;
    // It names a course file by the letters the course forms the file's name
    // from ("DEMO" gives DEMO.DAT), so a bare value must fill its columns.
    bool namesFile = false;
};

// What a command holds after its fixed columns, up to its last record.
enum class TailKind {
    None,
    Arguments,       // launch: the argument list from column 25
    KeysAndTargets,  // question: the key list and a record number a key, from column 61
    TargetTable,     // branch: record numbers from column 7
};

struct CommandFormat {
    int code = -1;  // -1: "command", a command of any code written by its code
    std::string keyword;
    std::vector<FieldFormat> fields;
    TailKind tail = TailKind::None;
    long tailColumn = 0;
    long fixedLength = 0;  // commandLengths(code)

    const FieldFormat* field(std::string_view name) const;
};

// A number as a field's columns hold it: zero-padded, a minus sign first when
// negative; nullopt when it does not fit.
std::optional<std::string> formatFieldNumber(long value, long width);
// A number written in full: an optional minus sign and up to nine digits, nothing else.
std::optional<long> parseFieldNumber(std::string_view text);

class ScriptFormat {
public:
    explicit ScriptFormat(const CourseSettings& settings);

    // The command of a keyword ("page", "goto", ..., "command"), if there is one.
    const CommandFormat* find(std::string_view keyword) const;
    // The command of a code; codes the driver does not know give "command".
    const CommandFormat& forCode(long code) const;

    // Records 1 and 2 and the entry record, written like commands.
    const CommandFormat& header(int which) const { return which == 1 ? header1_ : header2_; }
    const CommandFormat& entry() const { return entry_; }

    // The records a command takes, counted as the driver's fetch counts them from its first record.
    long recordCount(std::string_view firstRecord) const;
    // commandLengths(code); 0 for codes outside 0 to 20.
    long fixedLength(long code) const;

    std::string keywords() const;

private:
    CourseSettings settings_;
    std::vector<CommandFormat> commands_;  // codes 0 to 16
    CommandFormat generic_, header1_, header2_, entry_;
};

}  // namespace sc
