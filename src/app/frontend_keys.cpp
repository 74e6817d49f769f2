/*
 * Picks the extra keys of one frontend by comparing its name exactly, case included, and returns a
 * fresh FrontendKeys: a phrase for the frontend, then pairs of a key and what it does. The texts
 * bind no keys, so a key that changes its meaning needs its line changed here as well.
 */
#include "app/frontend_keys.hpp"

namespace sc {

FrontendKeys frontendKeys(std::string_view frontend) {
    if (frontend == "window") {
        return {"the window",
                {
                    {"Alt+Enter", "full screen on or off."},
                    {"F12", "saves the screen as a picture."},
                    {"Ctrl+V, Shift+Ins", "type the clipboard's text."},
                    {"Ctrl+C", "stops here; resumes at this lesson."},
                }};
    }
    if (frontend == "terminal") {
        return {"the terminal",
                {
                    {"Paste", "the terminal's paste types its text."},
                    {"Ctrl-C", "stops here; resumes at this lesson."},
                    {"Ctrl-Z", "suspends it; fg in the shell goes on."},
                }};
    }
    if (frontend == "text") {
        return {"the text frontend",
                {
                    {"Ctrl-R", "reads the whole screen again."},
                    {"Ctrl-C", "stops here; resumes at this lesson."},
                    {"Ctrl-Z", "suspends it; fg in the shell goes on."},
                }};
    }
    if (frontend == "web") {
        return {"the page",
                {
                    {"Menu button", "opens this menu, as Esc does."},
                    {"Alt+Enter", "full screen on or off."},
                    {"Ctrl+R", "reads the whole screen again."},
                    {"Tab", "moves to the page's buttons."},
                }};
    }
    // Headless and every name not matched above get a default FrontendKeys, not an error.
    return {};
}

}  // namespace sc
