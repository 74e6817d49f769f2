/*
 * Finds another program's window by the start of its title and sends it made-up key events over an
 * Xlib connection. The constructor opens the connection, findWindow() stores the window, and
 * type() sends to it, so a successful findWindow() has to come first. Without a connection or a
 * window the calls do nothing.
 */
#include "x_typist.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

namespace sc::test {
namespace {

::Display* x(void* display) { return static_cast<::Display*>(display); }

// Ignores the error of a window that went between finding it and asking for its name.
int ignoreErrors(::Display*, XErrorEvent*) { return 0; }

}  // namespace

XTypist::XTypist(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // The handler holds for the whole process. Xlib's default one would end the test program at
    // the first error.
    XSetErrorHandler(ignoreErrors);
}

XTypist::~XTypist() {
    if (display_) XCloseDisplay(x(display_));
}

bool XTypist::findWindow(const std::string& prefix) {
    if (!display_) return false;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x(display_), DefaultRootWindow(x(display_)), &root, &parent, &children, &count)) return false;
    // Copied so that Xlib's list can be freed before any return.
    std::vector<::Window> windows(children, children + count);
    if (children) XFree(children);
    for (::Window w : windows) {
        char* name = nullptr;
        const bool named = XFetchName(x(display_), w, &name) && name;
        const bool match = named && std::string(name).rfind(prefix, 0) == 0;
        if (name) XFree(name);
        if (match) {
            window_ = w;
            return true;
        }
    }
    // A failed search leaves an earlier window_ in place.
    return false;
}

void XTypist::type(const std::string& keyName, bool alt, bool ctrl) {
    if (!display_ || !window_) return;
    ::Display* d = x(display_);
    const auto send = [&](KeySym sym, bool press, unsigned state) {
        XKeyEvent e{};
        e.type = press ? KeyPress : KeyRelease;
        e.display = d;
        e.window = window_;
        e.root = DefaultRootWindow(d);
        e.subwindow = None;
        e.time = CurrentTime;
        e.state = state;
        e.keycode = XKeysymToKeycode(d, sym);
        e.same_screen = True;
        XEvent event{};
        event.xkey = e;
        XSendEvent(d, window_, True, press ? KeyPressMask : KeyReleaseMask, &event);
    };
    // An event's state tells which modifiers were down before it. With both, Ctrl goes down with
    // 0, Alt with ControlMask, and the key with both masks; releases run in reverse.
    unsigned held = 0;
    if (ctrl) {
        send(XK_Control_L, true, held);
        held |= ControlMask;
    }
    if (alt) {
        send(XK_Alt_L, true, held);
        held |= Mod1Mask;
    }
    const KeySym sym = XStringToKeysym(keyName.c_str());
    send(sym, true, held);
    send(sym, false, held);
    if (alt) {
        send(XK_Alt_L, false, held);
        held &= ~Mod1Mask;
    }
    if (ctrl) send(XK_Control_L, false, held);
    // Nothing here waits for a reply, so the buffered events must be pushed out.
    XFlush(d);
}

}  // namespace sc::test
