#pragma once
// Types into the window of another program on an X server as the desktop types a
// learner's keys: key events sent to the window, found by its title. Xlib's names
// (None, Bool, Display ...) stay in x_typist.cpp, away from the course's own.

#include <string>

namespace sc::test {

class XTypist {
public:
    // Connects to the X server at `display` (":N").
    explicit XTypist(const std::string& display);
    ~XTypist();
    XTypist(const XTypist&) = delete;
    XTypist& operator=(const XTypist&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Looks for a top-level window whose title begins with `prefix`; it is then the one typed into.
    bool findWindow(const std::string& prefix);
    // The key X names `keyName` ("Return", "Escape", "f") pressed and let go, with Alt or Ctrl held.
    void type(const std::string& keyName, bool alt = false, bool ctrl = false);

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace sc::test
