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

// Checks how a terminal's abilities are worked out, in two stages that the tests take apart and
// then join. The first two tests fill a TerminalEnvironment by hand and compare what traitsOf
// makes of it, so they need nothing from the machine they run on. The third sets TERM and checks
// what TerminalEnvironment::ofProcess finds in terminfo. The last sets the variables themselves,
// reads them with ofProcess and passes one reading on to traitsOf. The process environment is
// shared state, so it has to be set before each ofProcess call.
TEST(TerminalTraits, TheEnvironmentSaysWhatTheTerminalCanDo) {
    struct Case {
        const char* name;
        TerminalEnvironment environment;
        bool mayAskKitty, backColourErase, brightBackgrounds;
        PictureSymbols symbols;
    };
    // Leaves terminfoColours at its default, since no row here checks the colour depth. An empty
    // bce means there is no terminfo entry, which is kept apart from an entry that says false.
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
    // Several rows set one source against another. Under tmux, terminfo's false still gives
    // back-colour erase, while under GNU screen terminfo's true does not. The WezTerm row has the
    // same TERM as the first row, yet gets sextants instead of quadrants. On the Linux console,
    // truecolor changes only the bright backgrounds, and the symbols stay halves.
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
}

// 24-bit colour where COLORTERM says so; else the 256-colour palette's fixed
// entries where terminfo or TERM says 256; else, and always on the Linux console, sixteen.
TEST(TerminalTraits, TheColoursAreTheMostTheTerminalIsKnownToShow) {
    // COLORTERM outranks terminfo: xterm with 8 colours and "24bit" is TrueColour. A large
    // terminfo count alone is not enough, so xterm-direct with 16777216 colours and no COLORTERM
    // stays at Ansi256.
    const struct {
        const char* term;
        std::optional<int> colours;
        const char* colorterm;
        ColourDepth depth;
    } cases[] = {
        {"xterm", 8, "24bit", ColourDepth::TrueColour},
        {"xterm-256color", 256, "truecolor", ColourDepth::TrueColour},
        {"xterm-256color", 256, "", ColourDepth::Ansi256},
        {"xterm-256color", std::nullopt, "", ColourDepth::Ansi256},  // no terminfo entry: the name says it
        {"xterm-direct", 16777216, "", ColourDepth::Ansi256},
        {"xterm", 8, "", ColourDepth::Ansi16},
        {"xterm-16color", 16, "", ColourDepth::Ansi16},
        {"vt100", std::nullopt, "", ColourDepth::Ansi16},
        {"linux", 8, "", ColourDepth::Ansi16},
        {"linux", 256, "", ColourDepth::Ansi16},
    };
    for (const auto& c : cases) {
        TerminalEnvironment e;
        e.term = c.term;
        e.terminfoColours = c.colours;
        e.colorterm = c.colorterm;
        EXPECT_EQ(traitsOf(e).depth, c.depth) << c.term << " " << c.colorterm;
    }
}

TEST(TerminalTraits, TerminfoIsReadForTheTermOfTheEnvironment) {
    // The expected values are those of the terminfo entries on the machine running the test. The
    // last name has no entry, and both fields must then be empty rather than false or 0.
    const struct {
        const char* term;
        std::optional<bool> bce;
        std::optional<int> colours;
    } table[] = {{"xterm-256color", true, 256},
                 {"screen", false, 8},
                 {"linux", true, 8},
                 {"no-such-terminal-437", std::nullopt, std::nullopt}};
    for (const auto& c : table) {
        test::ScopedEnvironment env{{"TERM", c.term}};
        // Each pass needs a fresh lookup: an answer kept from xterm-256color (true, 256) would
        // fail on screen (false, 8).
        EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoBce, c.bce) << c.term;
        EXPECT_EQ(TerminalEnvironment::ofProcess().terminfoColours, c.colours) << c.term;
    }
}

TEST(TerminalTraits, TheProcessEnvironmentIsReadAsSet) {
    // The null STY stands for an unset variable, so that gnuScreen is false below even when the
    // tests are run inside GNU screen.
    test::ScopedEnvironment env{{"TERM", "xterm-kitty"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"STY", nullptr},
                                {"COLORTERM", "truecolor"}, {"TERM_PROGRAM", "WezTerm"}};
    TerminalEnvironment e = TerminalEnvironment::ofProcess();
    EXPECT_EQ(e.term, "xterm-kitty");
    EXPECT_TRUE(e.tmux);
    EXPECT_FALSE(e.gnuScreen);
    EXPECT_EQ(e.colorterm, "truecolor");
    EXPECT_EQ(e.termProgram, "WezTerm");
    // TERM=xterm-kitty without tmux may be asked, as the kitty row of the first table expects, so
    // the refusal here comes from TMUX.
    EXPECT_FALSE(traitsOf(e).mayAskKitty) << "kitty's query never goes through tmux";
    ::unsetenv("TMUX");
    ::setenv("STY", "1234.course", 1);
    // The fields of e hold the earlier reading, so the changed variables show only after reading
    // again. Both flags must swap, each following its own variable.
    e = TerminalEnvironment::ofProcess();
    EXPECT_FALSE(e.tmux);
    EXPECT_TRUE(e.gnuScreen);
}

}  // namespace
}  // namespace sc
