// What the terminal's environment says it can do: no kitty query through a
// multiplexer or to the Linux console, back-colour erase only where terminfo
// declares it or tmux is in between (never inside GNU screen), bright
// backgrounds but on the Linux console in 16 colours, and the block symbols.
#include <gtest/gtest.h>

#include "frontends/terminal/terminal_traits.hpp"

namespace sc {
namespace {

TEST(TerminalTraits, TheEnvironmentSaysWhatTheTerminalCanDo) {
    struct Case {
        const char* name;
        TerminalEnvironment environment;
        bool mayAskKitty, backColourErase, brightBackgrounds;
        PictureSymbols symbols;
    };
    auto env = [](std::string term, bool tmux, bool screen, std::optional<bool> bce, std::string colorterm = "",
                  std::string program = "") {
        TerminalEnvironment e;
        e.term = std::move(term);
        e.tmux = tmux;
        e.gnuScreen = screen;
        e.terminfoBce = bce;
        e.colorterm = std::move(colorterm);
        e.termProgram = std::move(program);
        return e;
    };
    const Case cases[] = {
        {"xterm", env("xterm-256color", false, false, true), true, true, true, PictureSymbols::Quadrants},
        {"vt100 without bce", env("vt100", false, false, false), true, false, true, PictureSymbols::Quadrants},
        {"no terminfo entry", env("unknown-term", false, false, std::nullopt), true, false, true,
         PictureSymbols::Quadrants},
        {"tmux erases in the background", env("tmux-256color", true, false, false), false, true, true,
         PictureSymbols::Quadrants},
        {"screen's TERM without TMUX or STY (ssh from tmux)", env("screen", false, false, false), false, false, true,
         PictureSymbols::Quadrants},
        {"GNU screen by default does not", env("screen.xterm-256color", false, true, true), false, false, true,
         PictureSymbols::Quadrants},
        {"GNU screen under TERM=xterm", env("xterm", false, true, true), false, false, true, PictureSymbols::Quadrants},
        {"Linux console", env("linux", false, false, true), false, true, false, PictureSymbols::Halves},
        {"Linux console in 24-bit colour", env("linux", false, false, true, "truecolor"), false, true, true,
         PictureSymbols::Halves},
        {"kitty", env("xterm-kitty", false, false, true), true, true, true, PictureSymbols::Sextants},
        {"foot", env("foot", false, false, true), true, true, true, PictureSymbols::Sextants},
        {"WezTerm", env("xterm-256color", false, false, true, "truecolor", "WezTerm"), true, true, true,
         PictureSymbols::Sextants},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalTraits t = traitsOf(c.environment);
        EXPECT_EQ(t.mayAskKitty, c.mayAskKitty);
        EXPECT_EQ(t.backColourErase, c.backColourErase);
        EXPECT_EQ(t.brightBackgrounds, c.brightBackgrounds);
        EXPECT_EQ(t.symbols, c.symbols);
    }
    EXPECT_EQ(traitsOf(env("xterm", false, false, true, "24bit")).depth, ColourDepth::TrueColour);
    EXPECT_EQ(traitsOf(env("xterm", false, false, true)).depth, ColourDepth::Ansi16);
}

TEST(TerminalTraits, TerminfoIsReadForTheTermOfTheEnvironment) {
    const char* saved = std::getenv("TERM");
    const std::string before = saved ? saved : "";
    ::setenv("TERM", "xterm-256color", 1);
    EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoBce, true);
    ::setenv("TERM", "screen", 1);
    EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoBce, false);
    ::setenv("TERM", "no-such-terminal-437", 1);
    EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoBce, std::nullopt);
    if (saved) ::setenv("TERM", before.c_str(), 1);
    else ::unsetenv("TERM");
}

}  // namespace
}  // namespace sc
