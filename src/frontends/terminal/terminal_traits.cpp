#include "frontends/terminal/terminal_traits.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

// Last of the includes: term.h names its capabilities as macros (lines, columns, ...).
#include <term.h>

namespace sc {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Reads the terminfo entry of `term` for its bce flag, and lets the entry go again.
std::optional<bool> terminfoBackColourErase(const std::string& term) {
    if (term.empty()) return std::nullopt;
    TERMINAL* previous = cur_term;
    int error = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &error) != 0) return std::nullopt;  // ERR, as curses.h names it
    const int flag = tigetflag("bce");
    TERMINAL* loaded = set_curterm(previous);
    del_curterm(loaded);
    if (flag < 0) return std::nullopt;
    return flag > 0;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::ofProcess() {
    TerminalEnvironment e;
    e.term = variable("TERM");
    e.tmux = std::getenv("TMUX") != nullptr;
    e.gnuScreen = std::getenv("STY") != nullptr;
    e.colorterm = variable("COLORTERM");
    e.termProgram = variable("TERM_PROGRAM");
    e.terminfoBce = terminfoBackColourErase(e.term);
    return e;
}

TerminalTraits traitsOf(const TerminalEnvironment& e) {
    TerminalTraits t;
    const bool linuxConsole = e.term == "linux";
    t.multiplexer = e.tmux || e.gnuScreen || startsWith(e.term, "screen") || startsWith(e.term, "tmux");
    // tmux fills erased cells with the background whatever its terminfo entry says;
    // GNU screen only with `defbce on`, which nothing here can see, so never inside it.
    t.backColourErase = e.gnuScreen ? false : e.tmux ? true : e.terminfoBce.value_or(false);
    t.depth = TerminalScreen::depthFor(e.colorterm.c_str());
    // The Linux console has eight backgrounds; SGR 100-107 there are no colours.
    t.brightBackgrounds = !linuxConsole || t.depth == ColourDepth::TrueColour;
    t.mayAskKitty = !t.multiplexer && !linuxConsole;
    // The console's font has the half blocks only; terminals that draw the block
    // symbols themselves have sextants too; any other font has the quadrants.
    const bool drawsSextants = e.term == "xterm-kitty" || startsWith(e.term, "foot") || e.termProgram == "WezTerm";
    t.symbols = linuxConsole     ? PictureSymbols::Halves
                : drawsSextants ? PictureSymbols::Sextants
                                : PictureSymbols::Quadrants;
    return t;
}

}  // namespace sc
