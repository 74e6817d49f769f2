#include "frontends/window/window_frontend.hpp"

#include <cstdlib>
#include <stdexcept>

namespace sc {

bool WindowFrontend::available() { return false; }

WindowFrontend::WindowFrontend(Machine& machine, WindowOptions options)
    : machine_(machine), options_(std::move(options)) {
    throw std::runtime_error("the window frontend is not built yet");
}

WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::awaitKey(Keyboard&) {}

void WindowFrontend::present() {}

}  // namespace sc
