#pragma once
// The course programs built into salescourse, by name: the registry of the one
// program table (programs/program_table.hpp).

#include <string_view>

#include "platform/program_start.hpp"

namespace sc {

const ProgramRegistry& builtinPrograms();

// Whether the name is one of the course's programs (driver, obfprod, ..., and exit).
bool isCourseProgram(std::string_view name);

}  // namespace sc
