// `salescourse play --frontend terminal` in a real terminal: a detached tmux
// session of 100x30 runs the binary from a shell. The course's screen appears
// centred, and whichever way the run ends (a course error, Ctrl-C, a signal) the
// shell gets its terminal back as it was: the same stty modes, the main screen,
// the cursor shown. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "demo_walkthrough.hpp"
#include "frontends/pixels/overlay_image.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;
using namespace std::chrono_literals;

// The background of each cell of a line of `capture-pane -e` (ANSI colour numbers
// 0-15, -1 the terminal's default), read from its SGR sequences.
std::vector<int> backgroundsOf(const std::string& line) {
    std::vector<int> out;
    int background = -1;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (line[end] == 'm') {
                std::vector<int> params{0};
                for (std::size_t k = i + 2; k < end; ++k) {
                    if (line[k] == ';') params.push_back(0);
                    else if (line[k] >= '0' && line[k] <= '9') params.back() = params.back() * 10 + (line[k] - '0');
                }
                for (std::size_t k = 0; k < params.size(); ++k) {
                    const int v = params[k];
                    if (v == 0 || v == 49) background = -1;
                    else if (v >= 40 && v <= 47) background = v - 40;
                    else if (v >= 100 && v <= 107) background = v - 100 + 8;
                    else if ((v == 38 || v == 48) && k + 1 < params.size()) {
                        const std::size_t skip = params[k + 1] == 5 ? 2 : 4;
                        if (v == 48 && params[k + 1] == 5 && k + 2 < params.size()) background = params[k + 2];
                        k += skip;
                    }
                }
            }
            i = end + 1;
            continue;
        }
        const auto lead = static_cast<unsigned char>(line[i]);
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(background);
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class TerminalInTmux : public CourseFixture {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        CourseFixture::SetUp();
        // A server of our own (its own socket, no configuration), a plain shell with a plain
        // prompt, and the terminal tmux is: its own TERM, no colour depth claimed beyond it.
        tmuxCommand_ = "tmux -S " + quoted((root / "tmux.sock").string()) + " -f /dev/null ";
        const std::string started = tmux("new-session -d -s course -x 100 -y 30 -c " + quoted(root.string()) +
                                         " \"env -u COLORTERM -u TERM_PROGRAM -u STY PS1='$ ' TERM=tmux-256color ENV= sh\"");
        started_ = true;
        ASSERT_EQ(started, "");
        ASSERT_TRUE(waitFor([&] { return pane().find("$") != std::string::npos; })) << pane();
    }
    void TearDown() override {
        if (started_) tmux("kill-server");
        CourseFixture::TearDown();
    }

    std::string tmux(const std::string& args) {
        std::string out;
        if (FILE* p = ::popen((tmuxCommand_ + args + " 2>&1").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }
    std::string pane() { return tmux("capture-pane -p -t course"); }
    // The pane's lines with their colours, trailing blanks kept.
    std::vector<std::string> colouredPane() {
        std::vector<std::string> lines;
        const std::string all = tmux("capture-pane -p -e -N -t course");
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = std::min(all.find('\n', start), all.size());
            lines.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    std::string paneRow(int row) {
        const std::string all = pane();
        std::size_t start = 0;
        for (int r = 0; r < row && start != std::string::npos; ++r) {
            start = all.find('\n', start);
            if (start != std::string::npos) ++start;
        }
        if (start == std::string::npos) return {};
        return all.substr(start, all.find('\n', start) - start);
    }
    std::string paneFlags() { return tmux("display-message -p -t course '#{alternate_on} #{cursor_flag}'"); }
    void type(const std::string& line) {
        tmux("send-keys -t course -l " + quoted(line));
        tmux("send-keys -t course Enter");
    }

    // A graphics layout page (a backdrop, two boxes, the text in the second, the
    // default green border) that waits for the space bar.
    void writeGraphicsPage() {
        writeText("LESN.DAT", {"H1", "H2", "Our product helps", "your team sell more."});
        // Backdrop 2, two boxes (rows 3-9 columns 3-18; rows 12-20 columns 16-36), no picture.
        const std::string layout = "0" "2" "D" "03030918" "12162036" "000000" "000000" "H" "000000";
        Page p;
        p.kind = "A";
        p.palette = "F";
        p.background = "01";
        p.slot = "1";
        p.records = "00030004";
        p.textArea = "13172035";
        p.format = "0119";
        p.prompt = "1";
        writeScript(lesson({openText("LESN"), defineLayout(1, layout), textPage(p), textPage(p), stop()}));
    }

    // Waits for `done`; the limit only bounds a test that fails, so it is generous
    // (a loaded machine, a sanitized build).
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return done();
    }

    // The shell command that plays the course in the terminal on a cleared pane, after `stty -a`.
    std::string playCommand(const std::string& wrapper = "") const {
        return "printf '\\033[H\\033[2J'; stty -a > before.txt; " + wrapper + quoted(SALESCOURSE_BINARY) + " play " +
               quoted(courseDir.string()) + " --frontend terminal --state-dir " + quoted(stateDir.string());
    }
    void start() { type(playCommand() + "; " + after()); }
    // What the shell does after salescourse: its status, `stty -a` again, and a line
    // "finished-N" that no earlier run left in the pane.
    std::string after() {
        ++runs_;
        return "echo \"status=$?\"; stty -a > after.txt; echo fin''ished-" + std::to_string(runs_);
    }
    bool finished() {
        const std::string line = "\nfinished-" + std::to_string(runs_) + "\n";
        return waitFor([&] { return pane().find(line) != std::string::npos; });
    }
    // Waits until the pane's cells and colours read the same twice in a row: the
    // program, and the multiplexer between it and the pane, have drawn what they had.
    bool settled() {
        std::string last = tmux("capture-pane -p -e -t course");
        return waitFor([&] {
            std::string now = tmux("capture-pane -p -e -t course");
            const bool same = now == last;
            last = std::move(now);
            return same;
        });
    }
    void expectTerminalAsBefore() {
        EXPECT_EQ(readFile(root / "after.txt"), readFile(root / "before.txt")) << "stty -a changed";
        EXPECT_FALSE(readFile(root / "before.txt").empty());
        EXPECT_EQ(paneFlags(), "0 1\n") << "the main screen, the cursor shown";
        type("echo \"$((6*7))-" + std::to_string(runs_) + "\"");
        const std::string answer = "\n42-" + std::to_string(runs_) + "\n";
        EXPECT_TRUE(waitFor([&] { return pane().find(answer) != std::string::npos; })) << "the shell answers";
    }

    std::string tmuxCommand_;
    bool started_ = false;
    int runs_ = 0;
};

TEST_F(TerminalInTmux, TheCoursesScreenIsShownCentredAndTheShellGetsItsTerminalBack) {
    writeScript(script(0, {}));  // no entry section: the driver says so on a cleared screen and stops

    // Without the alternate screen the last picture stays in the pane to be read.
    tmux("set-window-option -t course alternate-screen off");
    start();
    ASSERT_TRUE(finished()) << pane();
    // 100x30 leaves two rows above the picture and ten columns on its left.
    EXPECT_EQ(paneRow(2).substr(0, 37), std::string(10, ' ') + " *** ESECT Not Defined ***") << pane();
    EXPECT_NE(pane().find("status=2"), std::string::npos) << pane();
    expectTerminalAsBefore();

    // With it, the shell's own screen comes back as it was, without the course's picture.
    tmux("set-window-option -t course alternate-screen on");
    start();
    ASSERT_TRUE(finished()) << pane();
    const std::string shell = pane();
    EXPECT_EQ(shell.find("ESECT"), std::string::npos) << shell;
    EXPECT_NE(shell.find("salescourse: course error: LESSON.SCR, record 3"), std::string::npos) << shell;
    EXPECT_NE(shell.find("status=2"), std::string::npos) << shell;
    expectTerminalAsBefore();
}

TEST_F(TerminalInTmux, CtrlCAtAKeyWaitEndsTheCourse) {
    // A 40-column text page that asks for the space bar; the next page waits for it.
    writeText("LESN.DAT", {"H1", "H2", "WAITING FOR THE LEARNER"});
    Page page;
    page.records = "00030003";
    page.prompt = "1";
    writeScript(lesson({openText("LESN"), defineLayout(0, std::string(38, '0')), textPage(page), textPage(page),
                        stop()}));
    start();
    // A 40-column cell is two terminal columns: the text is spread out.
    ASSERT_TRUE(waitFor([&] { return pane().find("W A I T I N G") != std::string::npos; })) << pane();
    EXPECT_EQ(paneFlags(), "1 0\n") << "the alternate screen, the cursor hidden as the driver asks";
    tmux("send-keys -t course C-c");
    ASSERT_TRUE(finished()) << pane();
    EXPECT_NE(pane().find("the course stopped"), std::string::npos) << pane();
    EXPECT_NE(pane().find("status=0"), std::string::npos) << pane();
    expectTerminalAsBefore();
}

// GNU screen at its default settings fills erased cells with the default
// background, whatever the background set (no back-colour erase): inside it the
// course's blue page must still be blue in every cell, as tmux shows what screen shows.
TEST_F(TerminalInTmux, InsideGnuScreenEveryCellOfThePageHasItsBackground) {
    if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU screen is not installed";
    writeText("LESN.DAT", {"H1", "H2", "WAITING FOR THE LEARNER"});
    Page page;
    page.records = "00030003";
    page.prompt = "1";
    writeScript(lesson({openText("LESN"), defineLayout(0, std::string(38, '0')), textPage(page), textPage(page),
                        stop()}));
    // Its own socket folder and no screenrc: screen as installed, TERM=screen inside.
    const std::string screenDir = quoted((root / "screens").string());
    std::filesystem::create_directories(root / "screens");
    ::chmod((root / "screens").c_str(), 0700);
    // screen outlives the tmux server it runs in (it detaches): whatever the test's end, it goes.
    struct QuitScreen {
        std::string command;
        ~QuitScreen() { (void)std::system(command.c_str()); }
    } quit{"env SCREENDIR=" + screenDir + " screen -S course -X quit >/dev/null 2>&1"};
    type(playCommand("env -u TMUX SCREENDIR=" + screenDir +
                     " SCREENRC=/dev/null SYSSCREENRC=/dev/null screen -q -S course ") +
         "; " + after());
    ASSERT_TRUE(waitFor([&] { return pane().find("W A I T I N G") != std::string::npos; })) << pane();
    ASSERT_TRUE(settled()) << pane();  // screen shows what it has after its own short delay
    const std::vector<std::string> lines = colouredPane();
    ASSERT_GE(lines.size(), 27u);
    // 100x30 leaves two rows above the picture and ten columns on its left.
    int wrong = 0;
    for (int row = 2; row < 27; ++row) {
        const std::vector<int> backgrounds = backgroundsOf(lines[static_cast<std::size_t>(row)]);
        ASSERT_GE(backgrounds.size(), 90u) << "row " << row << ": " << lines[static_cast<std::size_t>(row)];
        for (int column = 10; column < 90; ++column) wrong += backgrounds[static_cast<std::size_t>(column)] != 4;
    }
    EXPECT_EQ(wrong, 0) << "cells of the blue page without their blue background";
    // No question to the terminal shows as text around the picture, nor in screen's window title.
    const std::string shown = pane();
    for (int row : {0, 1, 27, 28}) {
        EXPECT_EQ(paneRow(row).find_first_not_of(' '), std::string::npos) << "row " << row << ":\n" << shown;
    }
    EXPECT_EQ(tmux("display-message -p -t course '#{pane_title}'").find("Gi="), std::string::npos);
    tmux("send-keys -t course C-c");
    ASSERT_TRUE(finished()) << pane();
    expectTerminalAsBefore();
}

TEST_F(TerminalInTmux, ASignalThatEndsTheProcessGivesTheTerminalBackFirst) {
    // A script that goes to itself for ever. Each go-to is made as long as the
    // settings allow, so the run goes on far longer than the test waits.
    std::vector<std::string> loop = {"03  0004"};
    loop.resize(540);
    writeScript(script(4, loop));
    writeFile(courseDir / "course.toml",
              "commandLengths = [2, 24, 60, 9999, 16, 2, 65, 6, 14, 17, 18, 25, 22, 9, 41, 58, 2, 0, 0, 0, 0]\n");
    // The shell runs the binary through this, to learn its process id.
    writeFile(root / "run.sh", "echo $$ > pid.txt\nexec \"$@\"\n");
    const std::pair<int, int> signals[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}};
    for (const auto& [sig, status] : signals) {
        SCOPED_TRACE("signal " + std::to_string(sig));
        std::filesystem::remove(root / "pid.txt");
        type(playCommand("ulimit -c 0; sh run.sh "));
        ASSERT_TRUE(waitFor([&] { return paneFlags()[0] == '1' && !readFile(root / "pid.txt").empty(); }))
            << paneFlags() << pane();
        const int pid = std::stoi(readFile(root / "pid.txt"));
        ASSERT_GT(pid, 1);
        ASSERT_EQ(::kill(pid, sig), 0);
        ASSERT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; })) << "salescourse is still running";
        // Only now, with the shell reading again: a shell gives up the rest of a command
        // line whose program died of SIGINT, as if Ctrl-C had been typed.
        type(after());
        ASSERT_TRUE(finished()) << pane();
        EXPECT_NE(pane().find("status=" + std::to_string(status)), std::string::npos) << pane();
        expectTerminalAsBefore();
    }
}

TEST_F(TerminalInTmux, AGraphicsScreenIsBlocksAndTextInTmuxWhetherDetectedOrChosen) {
    writeGraphicsPage();
    std::string screens[2];
    for (const int run : {0, 1}) {
        SCOPED_TRACE(run == 0 ? "auto" : "--graphics blocks");
        // tmux answers the device attributes itself, without sixel, and passes no kitty query on.
        type(playCommand() + (run == 1 ? " --graphics blocks" : "") + "; " + after());
        // A 40-column cell is two terminal columns: the text is spread out.
        ASSERT_TRUE(waitFor([&] { return pane().find("O u r   p r o d u c t") != std::string::npos; })) << pane();
        screens[run] = pane();
        tmux("send-keys -t course C-c");
        ASSERT_TRUE(finished()) << pane();
        expectTerminalAsBefore();
    }
    EXPECT_EQ(screens[0], screens[1]) << "auto in tmux is the block rendering";
    // The boxes' shadows in half blocks and quadrants; the areas of one colour (the backdrop, the boxes) blanks.
    EXPECT_NE(screens[0].find("\u2580"), std::string::npos) << screens[0];
    EXPECT_NE(screens[0].find("\u259D"), std::string::npos) << screens[0];
    EXPECT_EQ(screens[0].find("\u2588"), std::string::npos) << "no full blocks\n" << screens[0];
    EXPECT_EQ(screens[0].find("Gi=31"), std::string::npos) << "no question shows";
    EXPECT_EQ(tmux("display-message -p -t course '#{pane_title}'").find("Gi="), std::string::npos)
        << "no kitty query taken as the pane's title";
}


TEST_F(TerminalInTmux, AChosenImageProtocolThatTmuxDropsLeavesNoTrace) {
    // tmux passes neither kitty's commands nor sixel images on: the picture's cells stay
    // blank, no byte of an image shows as text, and the terminal comes back as it was.
    writeGraphicsPage();
    for (const char* graphics : {"kitty", "sixel"}) {
        SCOPED_TRACE(graphics);
        type(playCommand() + " --graphics " + graphics + "; " + after());
        // The green border (ANSI 42, or entry 34 of 256 colours) comes in the frame that sends the image.
        ASSERT_TRUE(waitFor([&] {
            const std::string coloured = tmux("capture-pane -p -e -t course");
            return coloured.find("42m") != std::string::npos || coloured.find("48;5;34m") != std::string::npos;
        })) << pane();
        const std::string shown = pane();
        EXPECT_EQ(shown.find("O u r"), std::string::npos) << "the text is in the image\n" << shown;
        for (const char* trace : {"a=T", "q=2", "#0;2", "\"1;1"}) EXPECT_EQ(shown.find(trace), std::string::npos);
        tmux("send-keys -t course C-c");
        ASSERT_TRUE(finished()) << pane();
        for (const char* trace : {"a=d", "q=2"}) EXPECT_EQ(pane().find(trace), std::string::npos) << pane();
        expectTerminalAsBefore();
    }
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

// The player's menu in the terminal: Esc opens it in the screen's own cells, and
// when it closes every cell of the course's screen is back as it was; a bracketed
// paste types its text into the course.
class PlayerInTmux : public TerminalInTmux {
protected:
    void startDemo() {
        // Lessons 0 to 2 played headless first: the terminal run resumes at lesson 3's customer profile.
        ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen", 0, 3), "screen", true), 0);
        type("printf '\\033[H\\033[2J'; " + quoted(SALESCOURSE_BINARY) + " play " + quoted(demoCourseDir().string()) +
             " --frontend terminal --state-dir " + quoted((root / "state").string()) + "; " + after());
    }
};

TEST_F(PlayerInTmux, TheMenuOpensInTheScreensCellsAndTheScreenComesBackCellForCell) {
    startDemo();
    ASSERT_TRUE(waitFor([&] { return pane().find("SPACE") != std::string::npos; })) << pane();
    ASSERT_TRUE(settled()) << pane();
    const std::vector<std::string> before = colouredPane();

    tmux("send-keys -t course Escape");
    ASSERT_TRUE(waitFor([&] { return pane().find("Return to the course") != std::string::npos; })) << pane();
    const std::string menu = pane();
    EXPECT_NE(menu.find("Lesson 3 of 6"), std::string::npos) << menu;
    EXPECT_NE(menu.find("Save and quit: you will resume at lesson 3"), std::string::npos) << menu;
    // The box's top line is the picture's row kOverlayTop (the picture begins at the pane's row 2).
    EXPECT_NE(paneRow(2 + kOverlayTop).find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << menu;
    EXPECT_EQ(paneRow(1 + kOverlayTop).find("\xE2\x95\x94"), std::string::npos) << menu;

    tmux("send-keys -t course Escape");
    ASSERT_TRUE(waitFor([&] { return pane().find("Return to the course") == std::string::npos; })) << pane();
    waitFor([&] { return colouredPane() == before; });
    EXPECT_EQ(colouredPane(), before) << "the course's screen, cell for cell and colour for colour";

    // Esc and Q: saved and quit, with the place to resume at.
    tmux("send-keys -t course Escape");
    ASSERT_TRUE(waitFor([&] { return pane().find("Return to the course") != std::string::npos; })) << pane();
    tmux("send-keys -t course q");
    ASSERT_TRUE(finished()) << pane();
    EXPECT_NE(pane().find("you will resume at lesson 3 next time"), std::string::npos) << pane();
    EXPECT_NE(pane().find("status=0"), std::string::npos) << pane();
}

TEST_F(PlayerInTmux, APasteIsTypedIntoTheCourse) {
    startDemo();
    ASSERT_TRUE(waitFor([&] { return pane().find("SPACE") != std::string::npos; })) << pane();
    ASSERT_TRUE(settled()) << pane();
    const std::string prompt = tmux("capture-pane -p -e -t course");
    tmux("send-keys -t course Space");
    // The profile's page, and its cursor at the field the paste types into.
    ASSERT_TRUE(waitFor([&] { return tmux("capture-pane -p -e -t course") != prompt; })) << pane();
    ASSERT_TRUE(settled()) << pane();
    // A line break and a Ctrl-C in the pasted text are left out: no Enter, no interrupt.
    tmux("set-buffer -b clip " + quoted(std::string("Dunmarrow\n\x03 Freight")));
    tmux("paste-buffer -p -b clip -t course");
    ASSERT_TRUE(waitFor([&] { return pane().find("Dunmarrow Freight") != std::string::npos; })) << pane();
    tmux("send-keys -t course C-c");
    ASSERT_TRUE(finished()) << pane();
}

}  // namespace
}  // namespace sc
