#include "app/builtin_programs.hpp"

#include "driver/driver.hpp"

namespace sc {
namespace {

// "exit": a launch of it ends the course.
void runExit(Machine&, CourseState&) {}

}  // namespace

bool isCourseProgram(std::string_view name) {
    static constexpr std::string_view kNames[] = {"driver",    "obfprod", "obfcust",   "obfview", "profile",
                                                  "situation", "quiz",    "callsheet", "titles",  "chunks",
                                                  "worksheet", "checklist", "namecopy", "exit"};
    for (auto n : kNames) {
        if (n == name) return true;
    }
    return false;
}

const ProgramRegistry& builtinPrograms() {
    static const ProgramRegistry registry = [] {
        ProgramRegistry r;
        r.add("driver", &runDriver);
        r.add("exit", &runExit);
        return r;
    }();
    return registry;
}

}  // namespace sc
