#pragma once
// The lesson script compiler: a script source (".script") to the script file of
// 19-character records, with labels turned into record numbers and text blocks
// into text ranges.
//
//   header1 text="SALESCOURSE DEMO"     record 1 (records 1 and 2 are not read by the driver)
//   header2 text=""                     record 2
//   entry name=START to=start           record 3: the entry section
//   start:
//   open-text file=DEMO
//   page text=welcome kind=A palette=F colours=0,0,0 ...
//   data bytes="..."                    bytes after the last command, as they are
//
// Every command may carry raw.C="..." fields: bytes put at column C of its command
// text after its fields, for columns no field explains. Fields left out are blank.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/script_format.hpp"
#include "authoring/text_source.hpp"

namespace sc {

// The text blocks of the course's text sources: by text file name as the
// open-text command names it (upper case, "DEMO"), then by block name.
using TextBlockIndex = std::map<std::string, std::map<std::string, TextBlock>>;

struct CompiledScript {
    std::string bytes;
    std::map<std::string, long> labels;  // label to record number
    std::vector<long> recordLines;       // the source line of record n at n - 1 (0: none)
};

// A fault is an AuthoringError naming `sourceName` and the line.
CompiledScript compileScript(std::string_view source, const std::string& sourceName, const ScriptFormat& format,
                             const TextBlockIndex& blocks = {});

}  // namespace sc
