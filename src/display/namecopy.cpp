// namecopy: copies the course's names into the fill-ins that later lesson
// texts show in place of their markers, and hands back to the driver.
#include "display/display_programs.hpp"
#include "frame/frame.hpp"

namespace sc {

void runNamecopy(Machine& machine, CourseState& state) {
    // The copies come before the prompt wait, so they are in place even after a quit.
    std::string upper;
    for (char c : state.fillIns[1]) upper += static_cast<char>(c - 32);
    state.fillIns[2] = upper;
    state.fillIns[4] = state.offeringName;
    state.fillIns[7] = state.customerName;
    state.fillIns[8] = state.companyName;
    state.fillIns[9] = state.contactFirstName + " " + state.contactLastName;
    state.fillIns[3] = state.fillIns[9];

    Frame frame(machine, state);
    frame.promptWait();
    if (!CourseState::isTrue(state.quitRequested)) state.promptCode = 0;
    frame.handBack(std::nullopt, state.promptCode);
}

}  // namespace sc
