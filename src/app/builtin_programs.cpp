#include "app/builtin_programs.hpp"

#include "display/display_programs.hpp"
#include "driver/driver.hpp"
#include "forms/form_programs.hpp"
#include "obf/obf_programs.hpp"
#include "quiz/quiz_programs.hpp"

namespace sc {
namespace {

// "exit": a launch of it ends the course.
void runExit(Machine&, CourseState&) {}

}  // namespace

const ProgramRegistry& builtinPrograms() {
    static const ProgramRegistry registry = [] {
        ProgramRegistry r;
        r.add("driver", &runDriver);
        r.add("obfprod", &runObfprod);
        r.add("obfcust", &runObfcust);
        r.add("obfview", &runObfview);
        r.add("profile", &runProfile);
        r.add("situation", &runSituation);
        r.add("quiz", &runQuiz);
        r.add("callsheet", &runCallsheet);
        r.add("titles", &runTitles);
        r.add("chunks", &runChunks);
        r.add("worksheet", &runWorksheet);
        r.add("checklist", &runChecklist);
        r.add("namecopy", &runNamecopy);
        r.add("exit", &runExit);
        return r;
    }();
    return registry;
}

bool isCourseProgram(std::string_view name) { return builtinPrograms().find(name) != nullptr; }

}  // namespace sc
