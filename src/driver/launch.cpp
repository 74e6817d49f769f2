// The launch command: the learner goes to an exercise program, which finds its
// arguments in `params` and hands back to the driver at its end.
#include "driver/driver.hpp"
#include "platform/program_start.hpp"
#include "state/record_text.hpp"

namespace sc {

void Driver::launchCommand() {
    const std::string name(columns(command_.text, 20, 4));
    const std::string flag(columns(command_.text, 24, 1));
    const auto arguments = launchArguments(columnsFrom(command_.text, 25));
    for (std::size_t i = 0; i < arguments.size(); ++i) state_.params[static_cast<long>(i) + 1] = arguments[i];
    startProgram(flag == "U" ? state_.programDrive + ":" + name + ".EXE" : state_.courseDir + name + ".exe");
}

}  // namespace sc
