/*
 * Finds a registered program by string view, without building a std::string.
 */
#include "platform/program_start.hpp"

namespace sc {

ProgramFunction ProgramRegistry::find(std::string_view name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second;
}

}  // namespace sc
