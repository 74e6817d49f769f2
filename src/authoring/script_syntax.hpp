#pragma once
// The lines of a lesson script source: labels, statements and their fields.
//
//   # a comment (to the end of the line)
//   welcome:                       a label: the record of the next command
//   page text=3-14 kind=A palette=F prompt-at=24,39,Q
//   launch program=TITL args="(YESLOGO,YESTITLE,5)"
//   style NAME field=value ...     fields for commands to take by use=NAME
//   defaults KEYWORD field=value   fields for every later command of the keyword
//
// A style or defaults line without fields opens a block: its fields follow on
// the next lines, up to a line "end".
//
// A statement is a keyword and fields written name=value. A value is a bare word
// (no blanks or quotes) or a quoted text, in which \" is a quote and \\ a backslash.
// Both may use the escapes of readable_bytes.hpp.

#include <string>
#include <string_view>
#include <vector>

namespace sc {

struct SourceField {
    std::string name;
    std::string value;  // as written, escapes not yet read
    bool quoted = false;
    long line = 0;
};

struct Statement {
    long line = 0;
    std::vector<std::string> labels;  // the labels written before it
    std::vector<long> labelLines;     // and their lines
    std::string keyword;
    std::string name;  // of a style; the command keyword of defaults
    std::vector<SourceField> fields;
};

struct ScriptSyntax {
    std::vector<Statement> statements;
    std::vector<std::string> trailingLabels;  // labels after the last statement
    std::vector<long> trailingLabelLines;
};

// Splits a script source into statements; a fault is an AuthoringError naming the file and line.
ScriptSyntax parseScriptSyntax(std::string_view source, const std::string& sourceName);

// Whether the text is a label's name: a letter or "_" first, then letters, digits, "_" and "-".
bool isLabelName(std::string_view text);

// A value as the source writes it: bare when it can be (and `quoted` is false),
// quoted otherwise. `separators` are characters that may not stand in a bare
// value (those between a field's parts).
std::string writeValue(std::string_view bytes, std::string_view separators = {}, bool quoted = false);

}  // namespace sc
