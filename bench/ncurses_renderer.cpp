// The reference renderer on ncurses: a screen made with newterm on the counting
// sink's pipe as an xterm-256color terminal of 80x25, every cell of the picture
// put with its glyph and colour pair, then refresh: ncurses works out what
// changed and the cheapest way to send it.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

#include "terminal_picture.hpp"
#include "terminal_renderers.hpp"

// Last, and without its macros: they would take over names such as clear and move.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace sc::bench {
namespace {

// CGA colour numbers have blue in bit 0 and red in bit 2; ANSI (and curses) ones the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int ansiColour(int cga) { return kAnsiOrder[cga & 7] | (cga & 8); }
short pairOf(int foreground, int background) {
    return static_cast<short>(1 + ansiColour(foreground) + 16 * ansiColour(background));
}

class NcursesRenderer : public Renderer {
public:
    explicit NcursesRenderer(CountingSink& sink) {
        // Once for the process: ncurses sends UTF-8 only in a UTF-8 locale.
        static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        if (!utf8) throw std::runtime_error("no C.UTF-8 locale for ncurses");
        // The size comes from these when the output is no terminal.
        ::setenv("LINES", "25", 1);
        ::setenv("COLUMNS", "80", 1);
        out_ = ::fdopen(::dup(sink.fd()), "w");
        in_ = std::fopen("/dev/null", "r");
        if (!out_ || !in_) throw std::runtime_error("cannot open the streams for ncurses");
        screen_ = ::newterm("xterm-256color", out_, in_);
        if (!screen_) throw std::runtime_error("ncurses has no xterm-256color terminal");
        ::set_term(screen_);
        ::typeahead(-1);  // no input to look ahead on: never cut an update short
        ::start_color();
        for (int fg = 0; fg < 16; ++fg) {
            for (int bg = 0; bg < 16; ++bg) ::init_pair(pairOf(fg, bg), static_cast<short>(ansiColour(fg)),
                                                       static_cast<short>(ansiColour(bg)));
        }
        ::leaveok(::stdscr, FALSE);
        ::refresh();
    }
    ~NcursesRenderer() override {
        ::set_term(screen_);
        ::endwin();
        ::delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
    }

    void redraw(const Display& display) override {
        ::set_term(screen_);
        ::clearok(::curscr, TRUE);
        frame(display);
    }

    void frame(const Display& display) override {
        ::set_term(screen_);
        const TerminalPicture p = pictureOf(display);
        for (int r = 0; r < TerminalPicture::kRows; ++r) {
            for (int c = 0; c < TerminalPicture::kColumns; ++c) {
                const TerminalPicture::Cell& cell = p.at(r, c);
                const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
                cchar_t cc;
                ::setcchar(&cc, text, cell.blink ? A_BLINK : A_NORMAL, pairOf(cell.foreground, cell.background),
                           nullptr);
                ::mvadd_wch(r, c, &cc);  // the last cell gives ERR (no room to move on) but is put
            }
        }
        ::curs_set(p.cursorVisible ? 1 : 0);
        if (p.cursorVisible) ::move(p.cursorRow, p.cursorColumn);
        ::refresh();
        std::fflush(out_);
    }

private:
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    SCREEN* screen_ = nullptr;
};

}  // namespace

std::unique_ptr<Renderer> makeNcursesRenderer(CountingSink& sink) {
    return std::make_unique<NcursesRenderer>(sink);
}

}  // namespace sc::bench
