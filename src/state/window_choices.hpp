#pragma once
// The learner's choices for the window, kept in their state folder so the next
// run opens the window as they left it: its scale and full screen.

#include "state/state_folder.hpp"

namespace sc {

inline constexpr const char* kWindowChoicesFile = "window.json";

struct WindowChoices {
    int scale = 0;  // 0: none chosen
    bool fullScreen = false;
};

// What the folder holds; nothing chosen when there is no file or it cannot be read.
WindowChoices loadWindowChoices(const StateFolder& folder);
// SaveFailed when it cannot be written.
void saveWindowChoices(StateFolder& folder, const WindowChoices& choices);

}  // namespace sc
