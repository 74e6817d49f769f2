// What the terminal's environment says it can do: no kitty query through a
// multiplexer or to the Linux console, back-colour erase only where terminfo
// declares it or tmux is in between (never inside GNU screen), bright
// backgrounds but on the Linux console in 16 colours, and the block symbols.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "frontends/terminal/terminal_traits.hpp"
#include "scoped_environment.hpp"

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
    const struct {
        const char* term;
        std::optional<bool> bce;
    } table[] = {{"xterm-256color", true}, {"screen", false}, {"no-such-terminal-437", std::nullopt}};
    for (const auto& c : table) {
        test::ScopedEnvironment env{{"TERM", c.term}};
        EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoBce, c.bce) << c.term;
    }
}

TEST(TerminalTraits, TheProcessEnvironmentIsReadAsSet) {
    test::ScopedEnvironment env{{"TERM", "xterm-kitty"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"STY", nullptr},
                                {"COLORTERM", "truecolor"}, {"TERM_PROGRAM", "WezTerm"}};
    TerminalEnvironment e = TerminalEnvironment::ofProcess();
    EXPECT_EQ(e.term, "xterm-kitty");
    EXPECT_TRUE(e.tmux);
    EXPECT_FALSE(e.gnuScreen);
    EXPECT_EQ(e.colorterm, "truecolor");
    EXPECT_EQ(e.termProgram, "WezTerm");
    EXPECT_FALSE(traitsOf(e).mayAskKitty) << "kitty's query never goes through tmux";
    ::unsetenv("TMUX");
    ::setenv("STY", "1234.course", 1);
    e = TerminalEnvironment::ofProcess();
    EXPECT_FALSE(e.tmux);
    EXPECT_TRUE(e.gnuScreen);
}

}  // namespace
}  // namespace sc
