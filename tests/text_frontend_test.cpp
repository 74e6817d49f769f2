// The text frontend (`--frontend text`): keys from a terminal in raw mode or from
// a pipe, each screen's changes as plain lines. On a pseudo-terminal and in tmux:
// raw mode without the alternate screen, the space bar and F1 reach the course,
// Ctrl-R reads the screen again, Ctrl-C ends the course, the terminal given back.
// Through a pipe: the demo walkthrough's transcript, golden and checked against
// every screen the headless walkthrough snapshots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"
#include "golden_files.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "frontends/reading/spoken_text.hpp"
#include "frontends/text/text_frontend.hpp"
#include "platform/course_error.hpp"
#include "terminal_bytes.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;
using namespace sc::test;

std::vector<Key> decoded(const std::string& bytes) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes, TerminalKeyDecoder::Time{0});
    decoder.tick(TerminalKeyDecoder::Time{1000});
    std::vector<Key> keys;
    for (const TerminalInput& in : decoder.take()) {
        if (in.kind == TerminalInput::Kind::Key) keys.push_back(in.key);
    }
    return keys;
}

TEST(TerminalBytes, EveryKeyOfAKeyScriptDecodesBackToItself) {
    // Ctrl-C and Ctrl-Z are the frontend's own, Esc needs a pause after it, Ctrl-J is
    // Enter, and 0xFF shows as a blank, so it is typed as one.
    for (int ch = 1; ch < 255; ++ch) {
        if (ch == 3 || ch == 10 || ch == 26 || ch == 27) continue;
        const Key key = Key::character(static_cast<std::uint8_t>(ch));
        EXPECT_EQ(decoded(terminalBytes(key)), std::vector<Key>{key}) << ch;
    }
    for (std::uint8_t s : {scan::F1, scan::F2, scan::F3, scan::F4, scan::F5, scan::F6, scan::F7, scan::F8, scan::F9,
                           scan::F10, scan::Home, scan::Up, scan::PgUp, scan::Left, scan::Right, scan::End, scan::Down,
                           scan::PgDn, scan::Ins, scan::Del}) {
        EXPECT_EQ(decoded(terminalBytes(Key::extended(s))), std::vector<Key>{Key::extended(s)}) << int(s);
    }
}

// A pseudo-terminal: the frontend gets its terminal end, the test types and reads at the other.
class TextFrontendOnAPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal_, 0);
    }
    void TearDown() override {
        if (terminal_ >= 0) ::close(terminal_);
        if (master_ >= 0) ::close(master_);
    }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the frontend wrote so far.
    std::string output() const {
        std::string out;
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    std::vector<Key> pollKeys(Machine& machine, std::size_t count) const {
        std::vector<Key> keys;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (keys.size() < count && std::chrono::steady_clock::now() < until) {
            if (auto k = machine.keyboard.poll()) keys.push_back(*k);
        }
        return keys;
    }

    int master_ = -1;
    int terminal_ = -1;
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

TEST_F(TextFrontendOnAPseudoTerminal, RawModeKeysAReadingAgainAndTheTerminalGivenBack) {
    termios before{};
    ASSERT_EQ(::tcgetattr(terminal_, &before), 0);
    Machine machine;
    machine.display.locate(3, 5);
    machine.display.print("Objectives first.");
    machine.display.locate(25, 20);
    machine.display.print("Press the SPACE BAR to continue.");
    std::string said;
    {
        TextFrontend frontend(machine, terminal_, terminal_);
        machine.keyboard.setSource(&frontend);
        termios raw{};
        ASSERT_EQ(::tcgetattr(terminal_, &raw), 0);
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG)) << "raw mode: the space bar and Ctrl-C as typed";

        // The space bar and F1 reach the course; Ctrl-R does not, it reads the screen again.
        type(" \x12\x1bOP");
        EXPECT_EQ(pollKeys(machine, 2), (std::vector<Key>{Key::character(' '), Key::extended(scan::F1)}));
        said = output();
        machine.display.locate(5, 5);
        machine.display.print("Benefits next.");
        machine.display.locate(25, 52);  // back at the prompt's end, where the course waits
        type("x");
        EXPECT_EQ(pollKeys(machine, 1), std::vector<Key>{Key::character('X' + 32)});
        said += output();
        type("\x03");
        EXPECT_THROW(pollKeys(machine, 1), CourseInterrupted);
        machine.keyboard.setSource(nullptr);
    }
    said += output();
    termios after{};
    ASSERT_EQ(::tcgetattr(terminal_, &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << "the terminal's modes are as they were";
    // The terminal turns each line end into CR LF; nothing else but text comes out, no escape sequence.
    EXPECT_EQ(said,
              "Objectives first.\r\nPress the SPACE BAR to continue.\r\n"
              "The screen again:\r\nObjectives first.\r\nPress the SPACE BAR to continue.\r\n"
              "Benefits next.\r\nPress the SPACE BAR to continue.\r\n");
}

TEST(TextFrontendFromAPipe, OneKeyAtEachKeyWaitAndTheEndOfInputEndsTheRun) {
    int keys[2], lines[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::pipe(lines), 0);
    Machine machine;
    machine.display.print("Ready.");
    {
        TextFrontend frontend(machine, keys[0], lines[1]);
        machine.keyboard.setSource(&frontend);
        const std::string typed = "a\x12" + terminalBytes(Key::extended(scan::F1)) + "b";
        ASSERT_EQ(::write(keys[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        ::close(keys[1]);
        // A key is typed only into an empty queue, so discarding typed-ahead keys loses none;
        // Ctrl-R is no key of the course.
        EXPECT_EQ(machine.keyboard.poll(), Key::character('a'));
        machine.keyboard.discardTypeahead();
        EXPECT_EQ(machine.keyboard.poll(), Key::extended(scan::F1));
        EXPECT_EQ(machine.keyboard.poll(), Key::character('b'));
        EXPECT_THROW(machine.keyboard.poll(), KeysExhausted) << "the end of input ends the run";
        machine.keyboard.setSource(nullptr);
    }
    ::close(lines[1]);
    char said[256];
    const ssize_t n = ::read(lines[0], said, sizeof said);
    EXPECT_EQ(std::string(said, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "Ready.\nThe screen again:\nReady.\n")
        << "the screen, then again for Ctrl-R";
    ::close(keys[0]);
    ::close(lines[0]);
}

// A standard output that takes no more lines stops the course, and the run says
// why and fails: a full disk, a closed pipe (the course itself), a reader that stops
// reading a non-blocking output (the frontend).
TEST(TextFrontendOutput, AFullClosedOrStalledOutputStopsTheRunWithTheReason) {
    const TemporaryFolder folder("salescourse-text-output", "for the test");
    int closed[2];
    ASSERT_EQ(::pipe(closed), 0);
    ::close(closed[0]);
    struct Case {
        const char* what;
        int out;
        const char* reason;
    };
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const Case& c : {Case{"/dev/full", full, "cannot write the course's lines to standard output: the disk is full"},
                          Case{"a closed pipe", closed[1],
                               "standard output was closed: nothing reads the course's lines any more"}}) {
        SCOPED_TRACE(c.what);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const std::string stateDir = (folder.path() / (c.out == full ? "full" : "closed")).string();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, 0);
            ::dup2(c.out, 1);
            ::dup2(err[1], 2);
            ::alarm(30);
            ::execl(SALESCOURSE_BINARY, SALESCOURSE_BINARY, "play", demoCourseDir().c_str(), "--frontend", "text",
                    "--state-dir", stateDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
        ::close(err[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << said;
        EXPECT_NE(said.find(std::string("salescourse: ") + c.reason + "\n"), std::string::npos) << said;
    }
    ::close(full);
    ::close(closed[1]);

    int keys[2], lines[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::pipe2(lines, O_NONBLOCK), 0);
    const std::string filler(4096, 'x');
    while (::write(lines[1], filler.data(), filler.size()) > 0) {
    }
    Machine machine;
    machine.display.print("Ready.");
    TextFrontend frontend(machine, keys[0], lines[1], std::chrono::milliseconds(1000));
    EXPECT_THROW(frontend.present(), CourseInterrupted);
    EXPECT_EQ(frontend.outputFailure(), "nothing reads the course's lines on standard output: it took none for 1 s");
    EXPECT_THROW(frontend.present(), CourseInterrupted) << "and nothing more is tried";
    for (int fd : {keys[0], keys[1], lines[0], lines[1]}) ::close(fd);
}

// `salescourse play --frontend text` in a real terminal: a detached tmux session runs it
// from a shell; the learner types the space bar, Ctrl-R and Ctrl-C. Skipped where tmux is not installed.
class TextFrontendInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        tmux_ = "tmux -S '" + (root / "tmux.sock").string() + "' -f /dev/null ";
        ASSERT_EQ(tmux("new-session -d -s course -x 100 -y 50 -c '" + root.string() +
                       "' \"env -u COLORTERM -u TERM_PROGRAM -u STY PS1='$ ' TERM=tmux-256color ENV= sh\""),
                  "");
        started_ = true;
        ASSERT_TRUE(waitFor("$"));
    }
    void TearDown() override {
        if (started_) tmux("kill-server");
    }
    std::string tmux(const std::string& args) const {
        std::string out;
        if (FILE* p = ::popen((tmux_ + args + " 2>&1").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }
    std::string pane() const { return tmux("capture-pane -p -S -200 -t course"); }
    // Whether `text` shows in the pane `times` times within a few seconds.
    bool waitFor(const std::string& text, int times = 1) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            const std::string all = pane();
            int found = 0;
            for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
            if (found >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const TemporaryFolder folder_{"salescourse-text-tmux", "for the test"};
    const fs::path root = folder_.path();
    std::string tmux_;
    bool started_ = false;
};

TEST_F(TextFrontendInTmux, LinesInTheShellsScreenKeysAsTypedAndTheTerminalGivenBack) {
    tmux("send-keys -t course -l \"stty -a > before.txt; '" + std::string(SALESCOURSE_BINARY) + "' play '" +
         demoCourseDir().string() + "' --frontend text --restart --state-dir state; echo status=\\$?; " +
         "stty -a > after.txt; echo fin''ished\"");
    tmux("send-keys -t course Enter");
    ASSERT_TRUE(waitFor("SPACE to go on, Q to start lesson again")) << pane();
    EXPECT_EQ(tmux("display-message -p -t course '#{alternate_on}'"), "0\n") << "the shell's own screen";
    tmux("send-keys -t course Space");
    ASSERT_TRUE(waitFor("Welcome to the course.")) << pane();
    tmux("send-keys -t course C-r");
    EXPECT_TRUE(waitFor("Welcome to the course.", 2)) << "Ctrl-R reads the screen again\n" << pane();
    tmux("send-keys -t course C-c");
    ASSERT_TRUE(waitFor("\nfinished")) << pane();
    EXPECT_NE(pane().find("status=0"), std::string::npos) << pane();
    EXPECT_EQ(readFile(root / "after.txt"), readFile(root / "before.txt")) << "stty -a changed";
    EXPECT_FALSE(readFile(root / "before.txt").empty());
}

// The demo walkthrough piped into `salescourse play --frontend text`.
class TextWalkthrough : public ::testing::Test {
protected:
    const TemporaryFolder folder_{"salescourse-text", "for the test"};
    const fs::path root = folder_.path();

    // The demo through --frontend text with keys.bin on its standard input: what it
    // says on standard output, after checking it ended with exit status 0.
    std::string playThroughPipe(const std::string& options, const std::string& state = "state") {
        const std::string command = std::string(SALESCOURSE_BINARY) + " play '" + demoCourseDir().string() +
                                    "' --frontend text " + options + " --state-dir '" + (root / state).string() +
                                    "' <'" + (root / "keys.bin").string() + "' >'" + (root / "out.txt").string() +
                                    "' 2>'" + (root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(root / "err.txt");
        return readFile(root / "out.txt");
    }
};

// The pieces of text of a snapshot row (Unicode), as the reading step reads them:
// split at box-drawing, block and shade characters, trimmed, gaps over three blanks made three.
std::vector<std::string> rowPieces(const std::string& row) {
    std::vector<std::string> pieces;
    std::u32string piece;
    auto flush = [&] {
        std::string bytes;
        std::size_t blanks = 0;
        for (char32_t c : piece) {
            if (c == U' ') {
                ++blanks;
                continue;
            }
            if (!bytes.empty()) bytes.append(std::min<std::size_t>(blanks, 3), ' ');
            blanks = 0;
            cp437::appendUtf8(bytes, c);
        }
        if (!bytes.empty()) pieces.push_back(bytes);
        piece.clear();
    };
    for (std::size_t i = 0; i < row.size();) {
        // Decodes one UTF-8 character.
        const auto lead = static_cast<unsigned char>(row[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
        for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(row[i + k]) & 0x3F);
        i += n;
        const auto byte = cp437::fromUnicode(c);
        if (byte && *byte >= 0xB0 && *byte <= 0xDF) {
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    return pieces;
}

TEST_F(TextWalkthrough, TheDemoThroughAPipeReadsEveryScreenAsPlainLines) {
    const std::string keys = demoKeys("screen");
    writeFile(root / "keys.bin", terminalBytes(keys));
    const std::string transcript = playThroughPipe("--restart");

    for (char ch : transcript) {
        const auto b = static_cast<unsigned char>(ch);
        ASSERT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << "a control byte " << int(b) << " in the transcript";
    }
    expectGoldenText(fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "golden" / "text-walkthrough.txt", transcript);

    // Every screen the headless walkthrough snapshots has all its text in the transcript.
    fs::create_directories(root / "headless");
    ASSERT_EQ(playDemoWalkthrough(root / "headless", keys, "screen"), 0);
    int screens = 0;
    for (const auto& entry : fs::directory_iterator(root / "headless" / "snaps")) {
        if (entry.path().extension() != ".json") continue;
        ++screens;
        const auto snap = nlohmann::json::parse(readFile(entry.path()));
        for (const auto& row : snap["rows"]) {
            for (const std::string& shown : rowPieces(row.get<std::string>())) {
                // As a listener hears it: fields, marks and spaced-out titles in words.
                // An empty field is read as one; part of one, under a box, is not.
                const std::string piece = reading::spokenText(shown);
                if (piece.empty() || piece.starts_with("blank, ")) continue;
                EXPECT_NE(transcript.find(piece), std::string::npos)
                    << entry.path().filename() << ": \"" << piece << "\" is never read";
            }
        }
    }
    EXPECT_GT(screens, 50);

    // A screen is read once: no line of a page follows itself (typed characters and a
    // field's empty rows aside).
    std::istringstream lines(transcript);
    std::string line, previous;
    while (std::getline(lines, line)) {
        if (line.size() > 5 && !line.starts_with("blank, ")) {
            EXPECT_NE(line, previous) << "read twice";
        }
        previous = line;
    }
}

// Esc opens the player's menu, read as lines with its items numbered; Down reads the
// item it moves to, Ctrl-R the menu again, letters choose, the key help reads both
// pages, and save and quit says where the next run resumes.
TEST_F(TextWalkthrough, EscReadsThePlayersMenuAndItsLettersWork) {
    // The opening's last page, Esc, Down, Ctrl-R, K, two pages of key help, back to the menu, Q.
    writeFile(root / "keys.bin", std::string("  \x1b\x1b[B\x12k  q"));
    const std::string said = playThroughPipe("--restart");
    const std::string menu =
        "Menu\n"
        "The opening, before lesson 1 of 6\n"
        "1 of 4: R  Return to the course (chosen)\n"
        "2 of 4: K  How to use the keys\n"
        "3 of 4: Q  Save and quit: you will resume at lesson 1\n"
        "4 of 4: S  Start again from the beginning\n"
        "Up/Down and Enter, or a letter; Esc: back.\n";
    const std::string prompt = "SPACE to go on, Q to start lesson again\n";
    const std::size_t opened = said.find(prompt + menu);
    ASSERT_NE(opened, std::string::npos) << "the menu after the opening's last page:\n" << said;
    const std::string after = said.substr(opened + prompt.size() + menu.size());
    const std::string expected =
        "2 of 4: K  How to use the keys (chosen)\n"
        // Ctrl-R: the menu again, whole.
        "Menu\n"
        "The opening, before lesson 1 of 6\n"
        "1 of 4: R  Return to the course\n"
        "2 of 4: K  How to use the keys (chosen)\n"
        "3 of 4: Q  Save and quit: you will resume at lesson 1\n"
        "4 of 4: S  Start again from the beginning\n"
        "Up/Down and Enter, or a letter; Esc: back.\n"
        "How to use the keys\n"
        "Space bar   goes on to the next screen.\n";
    EXPECT_EQ(after.substr(0, expected.size()), expected) << after;
    EXPECT_NE(after.find("Keys of the text frontend\nCtrl-R  reads the whole screen again.\n"), std::string::npos)
        << after;
    EXPECT_NE(after.find("Press any key to go back to the menu.\nMenu\nThe opening, before lesson 1 of 6\n"
                         "1 of 4: R  Return to the course\n2 of 4: K  How to use the keys (chosen)\n"),
              std::string::npos)
        << "back at the menu, read whole again:\n" << after;
    EXPECT_EQ(after.find("Back to the course."), std::string::npos) << "the learner quit";
    EXPECT_EQ(after.find("Lesson 1 of 6"), std::string::npos) << "the course went no further";
    EXPECT_NE(readFile(root / "err.txt").find("you will resume at lesson 1 next time"), std::string::npos)
        << readFile(root / "err.txt");
}

// After the course's end the next run reads the completion screen, no lesson before it.
// With --braille 40 no line is longer than a 40-cell display, and the words and their
// order are those of the lines as they come.
TEST_F(TextWalkthrough, BrailleLinesAreBrokenAtWordsToTheDisplaysWidth) {
    writeFile(root / "keys.bin", terminalBytes(demoKeys("screen", 0, 3)));
    const std::string whole = playThroughPipe("--restart", "whole");
    const std::string braille = playThroughPipe("--restart --braille 40", "braille");
    std::istringstream lines(braille);
    std::string line;
    int broken = 0;
    while (std::getline(lines, line)) {
        std::size_t characters = 0;
        for (unsigned char c : line) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_LE(characters, 40u) << line;
        ++broken;
    }
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    EXPECT_EQ(words(braille), words(whole));
    EXPECT_GT(broken, static_cast<int>(std::count(whole.begin(), whole.end(), '\n'))) << "long lines were broken";
}

TEST_F(TextWalkthrough, ACompletedCourseReadsTheCompletionScreen) {
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys("screen"), "screen"), 0);
    writeFile(root / "keys.bin", "\x1b");
    const std::string said = playThroughPipe("");
    EXPECT_EQ(said.rfind("You completed ", 0), 0u) << said;
    EXPECT_NE(said.find("\nSpace: your results\nR:   go back to lesson 6\nS:   start again from the beginning\nEsc:   quit\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Lesson"), std::string::npos) << "Esc quits before the course: " << said;
}

}  // namespace
}  // namespace sc
