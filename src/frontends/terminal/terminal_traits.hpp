#pragma once
// What the terminal salescourse runs in can do, as its environment tells before
// anything is sent: whether a multiplexer (tmux, GNU screen) stands between us
// and the terminal the learner looks at, whether erased cells take the current
// background (back-colour erase), whether backgrounds may be bright, how many
// colours it shows and which block symbols its font draws. A question the
// terminal in between cannot pass on is never asked: its answer would not come,
// and the question itself may show as junk (tmux takes a kitty query as the
// pane's title).

#include <optional>
#include <string>

#include "frontends/terminal/terminal_screen.hpp"

namespace sc {

// The environment variables and terminfo flag the traits are read from.
struct TerminalEnvironment {
    std::string term;         // TERM
    bool tmux = false;        // TMUX is set: inside tmux
    bool gnuScreen = false;   // STY is set: inside GNU screen
    std::string colorterm;    // COLORTERM
    std::string termProgram;  // TERM_PROGRAM (WezTerm names itself there)
    // The terminfo entry of TERM declares back-colour erase (`bce`); nothing when TERM has no entry.
    std::optional<bool> terminfoBce;
    // The colours the terminfo entry of TERM declares (`colors`); nothing when TERM has no entry or it says none.
    std::optional<int> terminfoColours;

    // This process's environment, and TERM's terminfo entry.
    static TerminalEnvironment ofProcess();
};

struct TerminalTraits {
    bool multiplexer = false;
    bool backColourErase = false;
    bool brightBackgrounds = true;
    ColourDepth depth = ColourDepth::Ansi16;
    PictureSymbols symbols = PictureSymbols::Quadrants;
    // Whether the kitty graphics query may be sent: no multiplexer passes it on, and the Linux console prints it.
    bool mayAskKitty = true;
};

TerminalTraits traitsOf(const TerminalEnvironment& environment);

}  // namespace sc
