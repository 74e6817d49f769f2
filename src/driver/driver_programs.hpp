#pragma once
// The driver folder's programs: the course driver, and "exit", which ends the course.
// Their declarations: for each its card (name, launch code) and run function.

#include <array>

#include "programs/program_card.hpp"

namespace sc {

// The driver program: interprets the lesson script command by command (driver/driver.hpp).
void runDriver(Machine& machine, CourseState& state);
// "exit": a launch of it ends the course.
void runExit(Machine& machine, CourseState& state);

inline constexpr CourseProgram kExitProgram{{.name = "exit", .launchCode = "EXIT", .readsText = false}, &runExit};

inline constexpr std::array kDriverPrograms = {
    CourseProgram{{.name = "driver", .launchCode = "DRIV", .readsText = false}, &runDriver},
    kExitProgram,
};

}  // namespace sc
