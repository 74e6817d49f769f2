// The demo walkthrough as the terminal frontend draws it, replayed into a real
// terminal emulator: xterm.js, headless (tests/terminal, installed there by
// scripts/setup.sh). At every key wait its cells, characters and colours, are
// the course's screen: on text screens the screen's own cells, on graphics
// screens its text as the characters of the font it shows, the pictures as the
// renderer drew them (in the symbols and colours chosen for them). In 16, 256 and 24-bit colour, with and
// without back-colour erase. The walkthrough's keys are read from tests/demo.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <nlohmann/json.hpp>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "frontends/terminal/terminal_screen.hpp"
#include "platform/cga_colours.hpp"
#include "platform/cp437.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;
using namespace sc::test;

const fs::path kXtermDir = fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "terminal";

// The colour a terminal is told for a CGA colour: its ANSI number, its entry of 256, or 0x1000000 | RGB.
int terminalColour(ColourDepth depth, int cga) {
    static constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (depth == ColourDepth::TrueColour) return 0x1000000 | static_cast<int>(cgaColour(cga));
    if (depth == ColourDepth::Ansi256) return kCgaIn256[cga & 15];
    return cga < 8 ? kAnsiOrder[cga] : 8 + kAnsiOrder[cga - 8];
}

// A row of the screen as xterm.js is to show it: characters, foregrounds (-2 for a blank's), backgrounds.
struct ExpectedRow {
    std::string text;
    std::vector<int> foreground, background;
    bool operator==(const ExpectedRow&) const = default;
};

char32_t shownCharacter(std::uint8_t byte) {
    const char32_t c = cp437::toUnicode(byte);
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? U' ' : c;
}

void put(ExpectedRow& row, ColourDepth depth, char32_t c, int foreground, int background) {
    cp437::appendUtf8(row.text, c);
    row.foreground.push_back(c == U' ' ? -2 : terminalColour(depth, foreground));
    row.background.push_back(terminalColour(depth, background));
}

// The screen the course shows, row by row: text pages from the display's own
// cells (a 40-column cell as its two halves), graphics screens as drawn.
std::vector<ExpectedRow> expectedScreen(const Display& display, const TerminalScreen& screen, ColourDepth depth) {
    std::vector<ExpectedRow> rows(TerminalScreen::kPictureRows);
    for (int r = 0; r < TerminalScreen::kPictureRows; ++r) {
        ExpectedRow& row = rows[static_cast<std::size_t>(r)];
        if (display.mode() == ScreenMode::Graphics) {
            // The text the screen shows as characters of the font, from the screen itself; the
            // pictures (and the blank after each character) as the renderer drew them.
            for (int c = 0; c < TerminalScreen::kPictureColumns; ++c) {
                const TerminalCell& cell = screen.shownCells()[static_cast<std::size_t>(r * 80 + c)];
                const std::uint8_t ch = display.graphics().cellCharacter(r + 1, c / 2 + 1, Font::font8x8());
                const bool text = c % 2 == 0 && ch != 0x20 && ch != 0xB1 && !(ch >= 0xDB && ch <= 0xDF) &&
                                  shownCharacter(ch) != U' ';
                put(row, depth, text ? shownCharacter(ch) : cell.ch, cell.foreground, cell.background);
            }
            continue;
        }
        const Display::Page& page = display.page(display.visiblePage());
        const int columns = display.mode() == ScreenMode::Text40 ? 40 : 80;
        for (int c = 0; c < columns; ++c) {
            const Cell cell = page[static_cast<std::size_t>(r * 80 + c)];
            const int foreground = cell.attr & 15, background = (cell.attr >> 4) & 7;
            if (columns == 80) {
                put(row, depth, shownCharacter(cell.ch), foreground, background);
                continue;
            }
            const auto [left, right] = doubleWidthHalves(shownCharacter(cell.ch) == U' ' ? ' ' : cell.ch);
            put(row, depth, shownCharacter(left), foreground, background);
            put(row, depth, shownCharacter(right), foreground, background);
        }
    }
    return rows;
}

// The walkthrough played in process with a terminal renderer drawing every
// frame the terminal frontend would send: at every key wait, and at every
// animation frame presented.
class TerminalInXterm : public CourseFixture {
protected:
    void SetUp() override {
        if (!fs::exists(kXtermDir / "node_modules" / "@xterm" / "headless" / "package.json") ||
            std::system("command -v node >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xterm.js is not installed in tests/terminal (scripts/setup.sh installs it)";
        }
        CourseFixture::SetUp();
    }

    // Plays the walkthrough into bytes.bin and waits.jsonl; the number of key waits.
    // On a terminal of 24 rows, the rows of the screen in its view; `cursorOutOfView`
    // counts the waits whose cursor was not among them.
    int record(ColourDepth depth, bool backColourErase, TerminalSize size = {80, 25}) {
        TerminalScreen screen(depth);
        screen.setBackColourErase(backColourErase);
        std::ofstream bytes(root / "bytes.bin", std::ios::binary);
        std::ofstream waits(root / "waits.jsonl", std::ios::binary);
        if (size.rows != 25) waits << nlohmann::json{{"columns", size.columns}, {"rows", size.rows}}.dump() << '\n';
        std::size_t sent = 0;
        std::vector<ExpectedRow> last;
        int count = 0;
        auto draw = [&] {
            const std::string frame = screen.frame(machine->display, size, false);
            bytes << frame;
            sent += frame.size();
        };
        struct Watched : KeySource {
            KeySource* keys = nullptr;
            std::function<void()> onWait;
            void awaitKey(Keyboard& keyboard) override {
                if (!keyboard.hasKey()) onWait();
                keys->awaitKey(keyboard);
            }
        } watched;
        watched.onWait = [&] {
            draw();
            std::vector<ExpectedRow> now = expectedScreen(machine->display, screen, depth);
            if (size.rows < 25) {
                const Display& d = machine->display;
                const int view = screen.viewTop();
                viewsScrolled += view;
                now.erase(now.begin(), now.begin() + view);
                now.resize(static_cast<std::size_t>(size.rows));
                if (d.mode() != ScreenMode::Graphics && d.cursorVisible() &&
                    (d.cursorRow() - 1 < view || d.cursorRow() - 1 >= view + size.rows)) {
                    ++cursorOutOfView;
                }
            }
            nlohmann::json changed = nlohmann::json::object();
            for (std::size_t r = 0; r < now.size(); ++r) {
                if (last.empty() || !(now[r] == last[r])) {
                    changed[std::to_string(r)] = {now[r].text, now[r].foreground, now[r].background};
                }
            }
            waits << nlohmann::json{{"end", sent}, {"rows", changed}}.dump() << '\n';
            last = now;
            ++count;
            noteBanner(machine->display, screen);
        };
        courseDir = demoCourseDir();
        const RunResult result = run(demoKeys("screen"), true, [&](CourseState&) {
            watched.keys = keySource.get();
            machine->keyboard.setSource(&watched);
            machine->clock.setPresenter(draw);
        });
        machine->clock.setPresenter(nullptr);
        machine->keyboard.setSource(nullptr);
        EXPECT_NE(result.end, RunEnd::CourseError) << result.error;
        return count;
    }

    // Replays the bytes into xterm.js: its report, and whether every wait matched.
    std::pair<std::string, bool> replay() {
        const std::string command = "node '" + (kXtermDir / "replay.mjs").string() + "' '" +
                                    (root / "bytes.bin").string() + "' '" + (root / "waits.jsonl").string() +
                                    "' > '" + (root / "replay.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return {readFile(root / "replay.txt"), WIFEXITED(status) && WEXITSTATUS(status) == 0};
    }

    // A graphics screen with letters of the course's font on it (a banner): the
    // letters, and the terminal row they are on as the renderer drew it.
    struct Banner {
        std::string letters;
        std::string row;
        std::size_t colours = 0;  // the row's colours: blanks' backgrounds and characters' foregrounds
    };
    void noteBanner(const Display& display, const TerminalScreen& screen) {
        if (display.mode() != ScreenMode::Graphics) return;
        const GraphicsScreen& g = display.graphics();
        Banner banner;
        int row = -1;
        for (const auto& l : g.letterings()) {
            if (!g.stillShown(l) || l.ch == ' ') continue;
            row = (l.y + l.height / 2) / 8;
            banner.letters += static_cast<char>(l.ch);
        }
        if (row < 0 || row >= 25 || (!banners.empty() && banners.back().letters == banner.letters)) return;
        std::set<int> colours;
        for (int c = 0; c < 80; ++c) {
            const TerminalCell& cell = screen.shownCells()[static_cast<std::size_t>(row * 80 + c)];
            if (cell.ch != U' ') banner.row += cell.ch < 0x80 ? static_cast<char>(cell.ch) : '?';
            colours.insert(cell.ch == U' ' ? cell.background : 16 + cell.foreground);
        }
        banner.colours = colours.size();
        banners.push_back(banner);
    }
    std::vector<Banner> banners;
    int cursorOutOfView = 0;
    int viewsScrolled = 0;  // waits with rows 2-25 in view
};

TEST_F(TerminalInXterm, EveryKeyWaitOfTheWalkthroughShowsTheCoursesScreen) {
    const struct {
        const char* name;
        ColourDepth depth;
        bool backColourErase;
    } cases[] = {
        {"16 colours", ColourDepth::Ansi16, true},
        {"24-bit colour", ColourDepth::TrueColour, true},
        {"256 colours", ColourDepth::Ansi256, true},
        {"16 colours without back-colour erase", ColourDepth::Ansi16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int waits = record(c.depth, c.backColourErase);
        EXPECT_GT(waits, 500) << "the walkthrough played to its end";
        const auto [report, ok] = replay();
        EXPECT_TRUE(ok) << report;
        EXPECT_NE(report.find(std::to_string(waits) + " passed, 0 failed"), std::string::npos) << report;
    }
}

// A terminal of 24 rows plays the walkthrough: xterm.js shows the screen's rows
// in the view at every key wait, and the cursor is always among them.
TEST_F(TerminalInXterm, TwentyFourRowsShowTheWalkthroughWithTheCursorAlwaysInSight) {
    const int waits = record(ColourDepth::Ansi16, true, {80, 24});
    EXPECT_GT(waits, 500);
    EXPECT_EQ(cursorOutOfView, 0);
    EXPECT_GT(viewsScrolled, 100) << "the prompts on row 25 are in sight";
    EXPECT_LT(viewsScrolled, waits) << "and row 1 where they are not";
    const auto [report, ok] = replay();
    EXPECT_TRUE(ok) << report;
    EXPECT_NE(report.find(std::to_string(waits) + " passed, 0 failed"), std::string::npos) << report;
}

// Random changes to text screens of both widths on a terminal larger than the
// screen, with the border colour changing: every frame leaves xterm.js showing
// the screen centred in its border, however the renderer moved and erased.
TEST_F(TerminalInXterm, RandomFramesLeaveTheScreenInItsBorder) {
    const TerminalSize size{90, 27};
    const int top = 1, left = 5;
    std::mt19937 random(437);
    std::ofstream bytes(root / "bytes.bin", std::ios::binary);
    std::ofstream waits(root / "waits.jsonl", std::ios::binary);
    waits << nlohmann::json{{"columns", size.columns}, {"rows", size.rows}}.dump() << '\n';
    std::size_t sent = 0;
    int count = 0;
    for (const int columns : {80, 40}) {
        for (const auto depth : {ColourDepth::Ansi16, ColourDepth::TrueColour}) {
            for (const bool erases : {true, false}) {
                TerminalScreen screen(depth);
                screen.setBackColourErase(erases);
                Display display;
                display.setTextMode(columns);
                for (int frame = 0; frame < 40; ++frame) {
                    // Now and then a whole new page in one colour, else scattered cells.
                    if (frame % 9 == 0) {
                        display.setColours(static_cast<int>(random() % 16), static_cast<int>(random() % 8));
                        display.clear();
                    }
                    for (int n = static_cast<int>(random() % 30); n > 0; --n) {
                        const auto ch = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random());
                        display.putCell(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % columns),
                                        {ch, static_cast<std::uint8_t>(random() & 0x7F)});
                    }
                    if (frame % 7 == 3) display.setBorder(static_cast<int>(random() % 16));
                    const std::string out = screen.frame(display, size, false);
                    bytes << out;
                    sent += out.size();
                    const std::vector<ExpectedRow> picture = expectedScreen(display, screen, depth);
                    nlohmann::json rows = nlohmann::json::object();
                    for (int r = 0; r < size.rows; ++r) {
                        ExpectedRow row;
                        const int border = display.border() & 15;
                        for (int c = 0; c < size.columns; ++c) {
                            const int pr = r - top, pc = c - left;
                            if (pr < 0 || pr >= 25 || pc < 0 || pc >= 80) {
                                put(row, depth, U' ', 0, border);
                                continue;
                            }
                            const ExpectedRow& p = picture[static_cast<std::size_t>(pr)];
                            row.foreground.push_back(p.foreground[static_cast<std::size_t>(pc)]);
                            row.background.push_back(p.background[static_cast<std::size_t>(pc)]);
                        }
                        // The picture's characters between the border's blanks.
                        std::string text(static_cast<std::size_t>(left), ' ');
                        if (r >= top && r < top + 25) {
                            text += picture[static_cast<std::size_t>(r - top)].text;
                            text += std::string(static_cast<std::size_t>(size.columns - left - 80), ' ');
                        } else {
                            text = std::string(static_cast<std::size_t>(size.columns), ' ');
                        }
                        rows[std::to_string(r)] = {text, row.foreground, row.background};
                    }
                    waits << nlohmann::json{{"end", sent}, {"rows", rows}}.dump() << '\n';
                    ++count;
                }
            }
        }
    }
    bytes.close();
    waits.close();
    const auto [report, ok] = replay();
    EXPECT_TRUE(ok) << report;
    EXPECT_NE(report.find(std::to_string(count) + " passed, 0 failed"), std::string::npos) << report;
}

// A table of small pictures made to be lost by a symbol that follows most of a
// cell: one-pixel lines at every angle, a dot, a tick in a box, letters of the
// font's size between the cells. In every choice of symbols each shows in
// xterm.js as at least one symbol (no blank) in its own colour.
TEST_F(TerminalInXterm, ThinLinesDotsTicksAndLettersShowInTheirColoursInEverySymbolSet) {
    struct Picture {
        std::string name;
        int left, top;  // its 40x40-pixel place on the screen
        int colour;     // the pixel value it is drawn in
    };
    Display display;
    display.setGraphicsMode();
    GraphicsScreen& g = display.graphics();
    g.setBackground(1);
    g.setPalette(GraphicsPalette::Palette1);
    std::vector<Picture> pictures;
    auto place = [&](std::string name, int colour) {
        const int n = static_cast<int>(pictures.size());
        // Places 45 pixels apart, so the pictures lie differently over the cells' edges.
        pictures.push_back({std::move(name), 2 + (n % 7) * 45, 3 + (n / 7) * 45, colour});
        return pictures.back();
    };
    // Lines from one corner of their place, every 15 degrees from flat to upright and on round.
    for (int degrees = 0; degrees < 180; degrees += 15) {
        const Picture p = place("a line at " + std::to_string(degrees) + " degrees", 1 + degrees / 15 % 3);
        const double radians = degrees * 3.14159265358979 / 180;
        const int dx = static_cast<int>(std::lround(36 * std::cos(radians)));
        const int dy = static_cast<int>(std::lround(36 * std::sin(radians)));
        const int x0 = dx >= 0 ? p.left : p.left + 36;
        g.line(x0, p.top + 36, x0 + dx, p.top + 36 - dy, p.colour);
    }
    {
        const Picture p = place("a dot", 3);
        g.setPixel(p.left + 17, p.top + 21, p.colour);
    }
    {
        const Picture box = place("a box", 2);
        g.box(box.left + 2, box.top + 2, box.left + 37, box.top + 37, box.colour);
        pictures.push_back({"the tick in the box", box.left, box.top, 3});  // in its box's place
        g.line(box.left + 13, box.top + 20, box.left + 17, box.top + 25, 3);
        g.line(box.left + 17, box.top + 25, box.left + 26, box.top + 12, 3);
    }
    {
        // Letters of the 8x8 font drawn as pixels three pixels off the cells' grid.
        const Picture p = place("letters", 3);
        const std::string word = "Tick";
        for (std::size_t i = 0; i < word.size(); ++i) {
            for (int row = 0; row < 8; ++row) {
                const std::uint8_t bits = Font::font8x8().glyphRow(static_cast<std::uint8_t>(word[i]), row);
                for (int bit = 0; bit < 8; ++bit) {
                    if (bits & (0x80 >> bit)) g.setPixel(p.left + 3 + 8 * static_cast<int>(i) + bit, p.top + 13 + row, 3);
                }
            }
        }
    }

    for (const auto symbols : {PictureSymbols::Halves, PictureSymbols::Quadrants, PictureSymbols::Sextants}) {
        const char* name = symbols == PictureSymbols::Halves      ? "halves"
                           : symbols == PictureSymbols::Quadrants ? "quadrants"
                                                                  : "sextants";
        SCOPED_TRACE(name);
        TerminalScreen screen(ColourDepth::TrueColour);
        screen.setPictureSymbols(symbols);
        const std::string bytes = screen.frame(display, {80, 25}, false);
        {
            std::ofstream(root / "bytes.bin", std::ios::binary) << bytes;
            std::ofstream waits(root / "waits.jsonl", std::ios::binary);
            nlohmann::json rows = nlohmann::json::object();
            const std::vector<ExpectedRow> picture = expectedScreen(display, screen, ColourDepth::TrueColour);
            for (std::size_t r = 0; r < picture.size(); ++r) {
                rows[std::to_string(r)] = {picture[r].text, picture[r].foreground, picture[r].background};
            }
            waits << nlohmann::json{{"end", bytes.size()}, {"rows", rows}}.dump() << '\n';
        }
        const auto [report, ok] = replay();
        ASSERT_TRUE(ok) << "xterm.js shows other cells than the renderer drew: " << report;
        // xterm.js shows the renderer's cells: each picture has a symbol in its colour among its place's cells.
        for (const Picture& p : pictures) {
            const int colour = 1 + 2 * p.colour;  // palette 1: cyan 3, magenta 5, grey 7
            bool shown = false;
            for (int row = p.top / 8; row <= (p.top + 39) / 8 && !shown; ++row) {
                for (int column = p.left / 4; column <= (p.left + 39) / 4 && !shown; ++column) {
                    const TerminalCell& cell = screen.shownCells()[static_cast<std::size_t>(row * 80 + column)];
                    shown = cell.ch != U' ' && cell.ch != U'\u2588' && cell.foreground == colour;
                }
            }
            EXPECT_TRUE(shown) << p.name << " shows no symbol in its colour";
        }
    }
}

// A banner's letters (the worksheet's) are characters in the terminal, not a bar of one colour.
TEST_F(TerminalInXterm, ABannersLettersAreCharacters) {
    record(ColourDepth::Ansi16, true);
    ASSERT_FALSE(banners.empty()) << "the walkthrough shows a banner (the worksheet program)";
    for (const Banner& banner : banners) {
        EXPECT_NE(banner.row.find(banner.letters), std::string::npos) << banner.row << " against " << banner.letters;
        EXPECT_GT(banner.colours, 1u) << "the banner's cells are not all one colour";
    }
}

}  // namespace
}  // namespace sc
