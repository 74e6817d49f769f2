#pragma once
// The script dumper: a script file back to its readable source. Record numbers
// that name the first record of a command become labels ("r41"); bytes that no
// field explains (unused columns, a command cut short by the end of the file)
// are kept as raw fields and data, so that compiling the source gives the file
// back byte for byte.

#include <string>
#include <string_view>

#include "authoring/script_compiler.hpp"
#include "authoring/script_format.hpp"

namespace sc {

// The source of the script's bytes. `fileName` goes into its first comment. A
// text range that is a block of `blocks` (of the text file the last open-text
// above names) is written by the block's name. A source that would not compile
// back to the same bytes is an AuthoringError.
std::string dumpScript(std::string_view bytes, const ScriptFormat& format, const std::string& fileName,
                       const TextBlockIndex& blocks = {});

}  // namespace sc
