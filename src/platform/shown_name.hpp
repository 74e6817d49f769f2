#pragma once
// Names from outside the course (a folder's, a file's path) shown on the course's
// own screen, which shows code page 437 bytes only.

#include <string>
#include <string_view>

namespace sc {

// The name as code page 437 bytes: every character that code page 437 has, and
// "?" for each one it lacks, for a control character and for a byte that is not
// part of well-formed UTF-8.
std::string shownInCp437(std::string_view name);

}  // namespace sc
