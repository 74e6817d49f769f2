#include "app/builtin_programs.hpp"

#include "display/display_programs.hpp"
#include "driver/driver.hpp"
#include "forms/form_programs.hpp"
#include "frame/frame.hpp"
#include "obf/obf_programs.hpp"
#include "quiz/quiz_programs.hpp"

namespace sc {
namespace {

// "exit": a launch of it ends the course. Like every program it starts with the
// wait for the prompt the screen before it left pending, so the learner reads the
// last page to its space bar; a "Q" there goes back as from any program.
void runExit(Machine& machine, CourseState& state) { Frame(machine, state).promptWaitOrQuit(); }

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
