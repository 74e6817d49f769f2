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

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// What the terminfo entry of `term` says of back-colour erase and of its colours.
struct TerminfoFacts {
    std::optional<bool> bce;
    std::optional<int> colours;
};

// Reads the terminfo entry of `term`, and lets the entry go again.
TerminfoFacts terminfoFacts(const std::string& term) {
    if (term.empty()) return {};
    TERMINAL* previous = cur_term;
    int error = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &error) != 0) return {};  // ERR, as curses.h names it
    const int flag = tigetflag("bce");
    const int colours = tigetnum("colors");
    TERMINAL* loaded = set_curterm(previous);
    del_curterm(loaded);
    TerminfoFacts facts;
    if (flag >= 0) facts.bce = flag > 0;
    if (colours > 0) facts.colours = colours;
    return facts;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::ofProcess() {
    TerminalEnvironment e;
    e.term = variable("TERM");
    e.tmux = std::getenv("TMUX") != nullptr;
    e.gnuScreen = std::getenv("STY") != nullptr;
    e.colorterm = variable("COLORTERM");
    e.termProgram = variable("TERM_PROGRAM");
    const TerminfoFacts facts = terminfoFacts(e.term);
    e.terminfoBce = facts.bce;
    e.terminfoColours = facts.colours;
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
    // A terminal of 256 colours gets the CGA's colours from the fixed part of its palette,
    // not the sixteen a theme may have changed (brown as yellow); never the Linux console.
    const bool colours256 = e.terminfoColours.value_or(0) >= 256 || endsWith(e.term, "-256color");
    if (t.depth == ColourDepth::Ansi16 && colours256 && !linuxConsole) t.depth = ColourDepth::Ansi256;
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
