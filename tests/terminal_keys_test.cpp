// The terminal's keys as the PC keyboard's: the escape sequences of xterm, tmux,
// rxvt and the Linux console, Esc alone against the start of a sequence, sequences
// split over reads, UTF-8 characters; and the frontend reading them from a
// pseudo-terminal, with Ctrl-C ending the course and the terminal given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace {

using Time = TerminalKeyDecoder::Time;

Key ext(std::uint8_t scanCode) { return Key::extended(scanCode); }
Key chr(std::uint8_t c) { return Key::character(c); }

std::vector<Key> keysOf(const std::vector<TerminalInput>& inputs) {
    std::vector<Key> keys;
    for (const auto& in : inputs) {
        EXPECT_EQ(in.kind, TerminalInput::Kind::Key);
        keys.push_back(in.key);
    }
    return keys;
}

// Everything one read brings, decoded without waiting for a time-out.
std::vector<Key> decodeAtOnce(std::string_view bytes) {
    TerminalKeyDecoder d;
    d.feed(bytes, Time{0});
    return keysOf(d.take());
}

struct Sequence {
    const char* bytes;
    Key key;
    const char* what;
};

TEST(TerminalKeys, TheSequencesOfXtermTmuxRxvtAndTheLinuxConsoleAreThePcKeys) {
    const Sequence table[] = {
        // Cursor keys: normal (CSI) and application (SS3) mode, with modifiers ignored.
        {"\x1b[A", ext(scan::Up), "CSI A"},
        {"\x1b[B", ext(scan::Down), "CSI B"},
        {"\x1b[C", ext(scan::Right), "CSI C"},
        {"\x1b[D", ext(scan::Left), "CSI D"},
        {"\x1bOA", ext(scan::Up), "SS3 A (tmux, screen)"},
        {"\x1bOB", ext(scan::Down), "SS3 B"},
        {"\x1bOC", ext(scan::Right), "SS3 C"},
        {"\x1bOD", ext(scan::Left), "SS3 D"},
        {"\x1b[1;5A", ext(scan::Up), "Ctrl-Up"},
        {"\x1b[1;2D", ext(scan::Left), "Shift-Left"},
        {"\x1b[a", ext(scan::Up), "rxvt Shift-Up"},
        {"\x1bOd", ext(scan::Left), "rxvt Ctrl-Left"},
        // Home and End in their four spellings.
        {"\x1b[H", ext(scan::Home), "CSI H"},
        {"\x1b[F", ext(scan::End), "CSI F"},
        {"\x1bOH", ext(scan::Home), "SS3 H"},
        {"\x1bOF", ext(scan::End), "SS3 F"},
        {"\x1b[1~", ext(scan::Home), "CSI 1~ (tmux, Linux console)"},
        {"\x1b[4~", ext(scan::End), "CSI 4~"},
        {"\x1b[7~", ext(scan::Home), "CSI 7~ (rxvt)"},
        {"\x1b[8~", ext(scan::End), "CSI 8~ (rxvt)"},
        {"\x1b[1;5H", ext(scan::Home), "Ctrl-Home"},
        // The editing keypad.
        {"\x1b[2~", ext(scan::Ins), "Ins"},
        {"\x1b[3~", ext(scan::Del), "Del"},
        {"\x1b[5~", ext(scan::PgUp), "PgUp"},
        {"\x1b[6~", ext(scan::PgDn), "PgDn"},
        {"\x1b[3;5~", ext(scan::Del), "Ctrl-Del"},
        {"\x1b[5^", ext(scan::PgUp), "rxvt Ctrl-PgUp"},
        {"\x1b[6$", ext(scan::PgDn), "rxvt Shift-PgDn"},
        // Function keys.
        {"\x1bOP", ext(scan::F1), "SS3 P"},
        {"\x1bOQ", ext(scan::F2), "SS3 Q"},
        {"\x1bOR", ext(scan::F3), "SS3 R"},
        {"\x1bOS", ext(scan::F4), "SS3 S"},
        {"\x1b[1;2P", ext(scan::F1), "xterm Shift-F1"},
        {"\x1b[11~", ext(scan::F1), "CSI 11~ (rxvt)"},
        {"\x1b[12~", ext(scan::F2), "CSI 12~"},
        {"\x1b[13~", ext(scan::F3), "CSI 13~"},
        {"\x1b[14~", ext(scan::F4), "CSI 14~"},
        {"\x1b[15~", ext(scan::F5), "CSI 15~"},
        {"\x1b[[A", ext(scan::F1), "Linux console F1"},
        {"\x1b[[B", ext(scan::F2), "Linux console F2"},
        {"\x1b[[C", ext(scan::F3), "Linux console F3"},
        {"\x1b[[D", ext(scan::F4), "Linux console F4"},
        {"\x1b[[E", ext(scan::F5), "Linux console F5"},
        {"\x1b[17~", ext(scan::F6), "CSI 17~"},
        {"\x1b[18~", ext(scan::F7), "CSI 18~"},
        {"\x1b[19~", ext(scan::F8), "CSI 19~"},
        {"\x1b[20~", ext(scan::F9), "CSI 20~"},
        {"\x1b[21~", ext(scan::F10), "CSI 21~"},
        {"\x1b[21;2~", ext(scan::F10), "Shift-F10"},
        // The keypad in application mode types its digits.
        {"\x1bOp", chr('0'), "keypad 0"},
        {"\x1bOt", chr('4'), "keypad 4"},
        {"\x1bOy", chr('9'), "keypad 9"},
        {"\x1bOn", chr('.'), "keypad ."},
        {"\x1bOM", chr(13), "keypad Enter"},
        // Single bytes.
        {"\x7f", chr(8), "Backspace as DEL"},
        {"\x08", chr(8), "Backspace as BS"},
        {"\r", chr(13), "Enter as CR"},
        {"\n", chr(13), "Enter as LF"},
        {"\t", chr(9), "Tab"},
        {"a", chr('a'), "a letter"},
        {"Q", chr('Q'), "a capital"},
        {" ", chr(' '), "Space"},
        // UTF-8 characters by their code page 437 bytes.
        {"\xc3\xa9", chr(0x82), "e acute"},
        {"\xe2\x96\x88", chr(0xDB), "full block"},
        {"\xc2\xa3", chr(0x9C), "pound sign"},
        {"\xe2\x98\xba", chr(0x01), "smiling face"},
    };
    for (const auto& s : table) {
        EXPECT_EQ(decodeAtOnce(s.bytes), std::vector<Key>{s.key}) << s.what;
    }
}

TEST(TerminalKeys, SequencesOfNoPcKeyAndCharactersCodePage437LacksGiveNothing) {
    // F11, F12, a device report, a euro sign, a CJK character, a stray continuation byte:
    // each is dropped whole, and the key after it still arrives.
    for (const char* bytes :
         {"\x1b[23~", "\x1b[24;5~", "\x1b[?1;2c", "\x1b[E", "\xe2\x82\xac", "\xe4\xb8\xad", "\xa9"}) {
        EXPECT_EQ(decodeAtOnce(std::string(bytes) + "x"), std::vector<Key>{chr('x')}) << bytes + 1;
    }
}

TEST(TerminalKeys, SeveralKeysInOneReadComeInOrder) {
    EXPECT_EQ(decodeAtOnce("\x1b[A\x1bOB\x1b[[Eq\r"),
              (std::vector<Key>{ext(scan::Up), ext(scan::Down), ext(scan::F5), chr('q'), chr(13)}));
}

TEST(TerminalKeys, EscAloneIsTheEscKeyOnlyWhenNothingFollowsWithinTheWait) {
    TerminalKeyDecoder d;
    d.feed("\x1b", Time{1000});
    EXPECT_TRUE(d.take().empty()) << "it may be the start of a sequence";
    ASSERT_TRUE(d.deadline().has_value());
    EXPECT_EQ(*d.deadline(), Time{1000} + TerminalKeyDecoder::kEscapeWait);
    d.tick(Time{1049});
    EXPECT_TRUE(d.take().empty());
    d.tick(Time{1050});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr(27)});
    EXPECT_FALSE(d.deadline().has_value());
}

TEST(TerminalKeys, EscFollowedByAnythingButASequenceIsEscAndThatKey) {
    EXPECT_EQ(decodeAtOnce("\x1bx"), (std::vector<Key>{chr(27), chr('x')})) << "Alt-x";
    EXPECT_EQ(decodeAtOnce("\x1b\x1b[A"), (std::vector<Key>{chr(27), ext(scan::Up)}));
    EXPECT_EQ(decodeAtOnce("\x1b\r"), (std::vector<Key>{chr(27), chr(13)}));
}

TEST(TerminalKeys, ASequenceSplitOverTwoReadsIsOneKey) {
    const std::pair<const char*, const char*> splits[] = {
        {"\x1b", "[A"}, {"\x1b[", "A"}, {"\x1b[1;5", "A"}, {"\x1b[2", "1~"}, {"\x1bO", "P"}, {"\x1b[[", "A"},
    };
    for (const auto& [first, second] : splits) {
        TerminalKeyDecoder d;
        d.feed(first, Time{0});
        EXPECT_TRUE(d.take().empty()) << first + 1;
        d.tick(Time{30});
        d.feed(second, Time{40});
        const auto keys = keysOf(d.take());
        ASSERT_EQ(keys.size(), 1u) << first + 1 << second;
        EXPECT_TRUE(keys[0].isExtended()) << first + 1 << second;
        EXPECT_FALSE(d.deadline().has_value());
    }
    TerminalKeyDecoder d;
    d.feed("\xe2\x96", Time{0});
    d.feed("\x88", Time{10});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr(0xDB)}) << "a UTF-8 character split in two";
}

TEST(TerminalKeys, AnUnfinishedSequenceThatTimesOutIsTheKeysAsTyped) {
    TerminalKeyDecoder d;
    d.feed("\x1b[", Time{0});
    d.tick(Time{60});
    EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr(27), chr('[')}));
    d.feed("\xc3", Time{100});
    d.tick(Time{200});
    d.feed("z", Time{210});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr('z')}) << "half a UTF-8 character is dropped";
}

TEST(TerminalKeys, CtrlCAndCtrlZAreForTheFrontend) {
    TerminalKeyDecoder d;
    d.feed("a\x03" "b\x1a", Time{0});
    const auto in = d.take();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[0], TerminalInput::pressed(chr('a')));
    EXPECT_EQ(in[1].kind, TerminalInput::Kind::Interrupt);
    EXPECT_EQ(in[2], TerminalInput::pressed(chr('b')));
    EXPECT_EQ(in[3].kind, TerminalInput::Kind::Suspend);
}

// A pseudo-terminal whose far end the test types into and reads from.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        winsize ws{};
        ws.ws_col = 100;
        ws.ws_row = 30;
        ::ioctl(slave_, TIOCSWINSZ, &ws);
        // What the frontend writes must be read, or a full frame would block it.
        reader_ = std::thread([this] {
            char buf[4096];
            for (;;) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 20) < 0) break;
                if (p.revents & POLLIN) {
                    const ssize_t n = ::read(master_, buf, sizeof buf);
                    if (n > 0) {
                        std::lock_guard lock(mutex_);
                        output_.append(buf, static_cast<std::size_t>(n));
                        continue;
                    }
                }
                if (stop_) break;
            }
        });
    }
    ~PseudoTerminal() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return slave_ >= 0; }
    int terminal() const { return slave_; }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string output() {
        // Whatever is on its way is read first.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::lock_guard lock(mutex_);
        return output_;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST(TerminalFrontendOnAPseudoTerminal, KeysReachTheKeyboardCtrlCEndsTheCourseAndTheTerminalIsGivenBack) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON) << "a new terminal starts in line mode";

    Machine machine;
    machine.display.print("READY");
    const auto pollKeys = [&](std::size_t count) {
        std::vector<Key> keys;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (keys.size() < count && std::chrono::steady_clock::now() < until) {
            if (auto k = machine.keyboard.poll()) keys.push_back(*k);
        }
        return keys;
    };
    {
        TerminalFrontend frontend(machine, pty.terminal(), pty.terminal());
        machine.keyboard.setSource(&frontend);
        termios raw{};
        ASSERT_EQ(::tcgetattr(pty.terminal(), &raw), 0);
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG)) << "raw mode: keys as typed, Ctrl-C a byte";

        pty.type("\x1b[Ax\x7f");
        EXPECT_EQ(pollKeys(3), (std::vector<Key>{ext(scan::Up), chr('x'), chr(8)}));
        pty.type("\x1b");
        EXPECT_EQ(pollKeys(1), std::vector<Key>{chr(27)}) << "a lone Esc arrives after the wait";

        pty.type("\x03");
        EXPECT_THROW(pollKeys(1), CourseInterrupted);
        machine.keyboard.setSource(nullptr);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << "the terminal's modes are as they were";

    const std::string out = pty.output();
    EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen first";
    EXPECT_NE(out.find("READY"), std::string::npos);
    const std::string leave = "\x1b[0m\x1b[?25h\x1b[?1049l";
    ASSERT_GE(out.size(), leave.size());
    EXPECT_EQ(out.substr(out.size() - leave.size()), leave) << "colours reset, cursor shown, main screen back";
}

}  // namespace
}  // namespace sc
