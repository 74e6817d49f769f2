#pragma once
// Lesson texts: the readable source of a text file (".text") and the file of
// 40-character records it stands for (".DAT").
//
// Each line of the source is one record, padded with blanks (a wider line is an
// error). Lines beginning with "@" are directives:
//   @ anything      a comment
//   @record N       the next line goes to record N; the records skipped are blank
//   @block NAME     names the records from the next line up to the next @block,
//                   @end or @record, so that the script can write text=NAME
//   @end            ends the block
//   @wide           from here each line is 80 characters and fills two records, as an
//                   80-column page joins two records into one line
//   @narrow         back to one record a line
//   @tail TEXT      the file ends with these bytes, less than a record
//   @@TEXT          a line that begins with "@"
// Text is UTF-8 with the escapes of readable_bytes.hpp ({c1}word, {marker}, {xHH}).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/text_uses.hpp"

namespace sc {

inline constexpr std::size_t kTextRecord = 40;

struct TextBlock {
    long first = 0;
    long last = 0;
};

struct CompiledText {
    std::string bytes;                        // the records, joined
    std::map<std::string, TextBlock> blocks;  // by name
    std::vector<long> recordLines;            // the source line of record n at n - 1
};

// The records of a text source. A fault is an AuthoringError naming `sourceName` and the line.
CompiledText compileText(std::string_view source, const std::string& sourceName);

// The source of a text file's bytes; compileText of it gives the same bytes.
// `blocks` (in record order, none overlapping) are written as named blocks,
// the wide ones as lines of two records.
std::string dumpText(std::string_view bytes, const std::vector<TextUse>& blocks = {});

}  // namespace sc
