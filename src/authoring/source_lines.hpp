#pragma once
// The lines of a source file: split at line feeds, a carriage return before the
// line feed dropped, no last empty line for the file's final line feed.

#include <string_view>
#include <vector>

namespace sc {

std::vector<std::string_view> sourceLines(std::string_view source);

}  // namespace sc
