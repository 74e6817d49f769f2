/*
 * Fills the registry from kCoursePrograms on the first call and returns that same object
 * afterwards, so name lookups share one table.
 */
#include "app/builtin_programs.hpp"

#include <string>

#include "programs/program_table.hpp"

namespace sc {

const ProgramRegistry& builtinPrograms() {
    static const ProgramRegistry registry = [] {
        ProgramRegistry r;
        for (const CourseProgram& p : kCoursePrograms) r.add(std::string(p.card.name), p.run);
        return r;
    }();
    return registry;
}

bool isCourseProgram(std::string_view name) { return builtinPrograms().find(name) != nullptr; }

}  // namespace sc
