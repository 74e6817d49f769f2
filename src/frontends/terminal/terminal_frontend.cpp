#include "frontends/terminal/terminal_frontend.hpp"

#include <unistd.h>

#include "platform/course_error.hpp"

namespace sc {

bool TerminalFrontend::available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

TerminalFrontend::TerminalFrontend(Machine& machine) : machine_(machine) {}

TerminalFrontend::~TerminalFrontend() = default;

void TerminalFrontend::awaitKey(Keyboard&) { throw CourseInterrupted(); }

void TerminalFrontend::present() {}

}  // namespace sc
