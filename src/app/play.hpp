#pragma once
// `salescourse play`: plays a course folder for one learner.

#include <optional>
#include <string>

namespace sc {

struct PlayOptions {
    std::string courseDir;  // empty: the bundled demo course
    std::string learnerFile;
    std::string stateDir;  // empty: under $XDG_STATE_HOME/salescourse/
    bool restart = false;
    std::string frontend;  // empty: the best one available
    std::string graphics = "auto";  // the terminal's graphics screens: auto, kitty, sixel or blocks
    std::string printer;   // empty: the learner's setting
    std::optional<std::string> keys;
    std::string keysFile;
    std::string screenOut;
    std::string pngOut;
    std::string font = "8x16";  // the font of text screens in PNG pictures
    std::string snapDir;
    std::string logFile;
    int scale = 0;            // the window: N times 640x480; 0: the learner's last, else the default
    bool fullScreen = false;  // the window starts in full screen (else as the learner last chose)
    int braille = 0;          // the text frontend: lines of at most N characters (0: as they come)
};

// Exit status: 0 the course ended or the keys ran out at a key wait; 1 a usage
// or settings error, a state folder another run holds (or one of whose files is
// not a regular file), or an output file (--screen-out, --png-out, --snap-dir,
// --log) that could not be written; 2 a course error; 3 the learner's work could
// not be saved, and the course stopped at the last point saved.
int play(const PlayOptions& options);

// Where the bundled demo course lives.
std::string bundledCourseDir();

}  // namespace sc
