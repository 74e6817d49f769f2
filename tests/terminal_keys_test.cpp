// The terminal's keys as the PC keyboard's: the escape sequences of xterm, tmux,
// rxvt and the Linux console, Esc alone against the start of a sequence, sequences
// split over reads, UTF-8 characters, the terminal's answers taken in and never
// typed; and the frontend reading them from a pseudo-terminal, with Ctrl-C ending
// the course, the terminal given back, and the graphics chosen by the answers.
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
#include <optional>
#include <thread>

#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "scoped_environment.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace {

using Time = TerminalKeyDecoder::Time;

// Shorthands for the tables below: ext takes the scan code of a key that has no character, chr a
// byte of code page 437.
Key ext(std::uint8_t scanCode) { return Key::extended(scanCode); }
Key chr(std::uint8_t c) { return Key::character(c); }

// Strips the inputs down to their keys. An input of another kind fails the test, but the loop goes
// on, so the caller still gets a list as long as the input to compare.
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
    // The decoder is new for each call and its clock never moves on from 0. Bytes that could still
    // become a longer sequence are therefore missing from the result: a lone Esc would give an
    // empty list here, and needs a test that calls tick.
    TerminalKeyDecoder d;
    d.feed(bytes, Time{0});
    return keysOf(d.take());
}

// One row of the table: the bytes as a terminal sends them, the one key they must become, and the
// words shown when they don't. The bytes end at the first NUL, so a NUL can't be tested this way.
struct Sequence {
    const char* bytes;
    Key key;
    const char* what;
};

// Each spelling must give exactly one key in a single feed, with no tick. That also shows that the
// decoder knows a sequence's end from its last byte and doesn't wait for the time-out.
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
    // Comparing with a list of one key catches a sequence that is recognised but leaves some of
    // its bytes behind as characters.
    for (const auto& s : table) {
        EXPECT_EQ(decodeAtOnce(s.bytes), std::vector<Key>{s.key}) << s.what;
    }
}

TEST(TerminalKeys, SequencesOfNoPcKeyAndCharactersCodePage437LacksGiveNothing) {
    // F11, F12, a device report, a euro sign, a CJK character, a stray continuation byte:
    // each is dropped whole, and the key after it still arrives.
    for (const char* bytes :
         {"\x1b[23~", "\x1b[24;5~", "\x1b[?1;2c", "\x1b[E", "\xe2\x82\xac", "\xe4\xb8\xad", "\xa9"}) {
        // The x shows where the decoder stopped: had it taken too little, bytes of the sequence
        // would come before the x, and had it taken too much, the x would be gone. The message
        // skips the first byte, so that no raw Esc reaches the terminal running the test.
        EXPECT_EQ(decodeAtOnce(std::string(bytes) + "x"), std::vector<Key>{chr('x')}) << bytes + 1;
    }
}

// Bracketed paste: the text between its marks is pasted characters, not keys,
// and its control characters (a line break, a Ctrl-C) are left out.
TEST(TerminalKeys, ABracketedPasteIsPastedTextWithoutItsControls) {
    // The end mark is split after its Esc, so the decoder must hold that Esc back inside the paste
    // until the next read shows whether it opens the mark. The b after the mark is a Key again,
    // which shows that the paste has ended.
    TerminalKeyDecoder d;
    d.feed("x\x1b[200~a\xC3\xA9\r\n\x03\t\x1b", Time{0});
    d.feed("[201~b", Time{1});
    using K = TerminalInput::Kind;
    // Kind and key are compared together. The two bytes C3 A9 arrive as the one pasted byte 0x82,
    // just as when typed, while the CR, LF, Ctrl-C and tab between them and the mark leave no
    // entry at all, not even an Interrupt.
    EXPECT_EQ(d.take(), (std::vector<TerminalInput>{{K::Key, Key::character('x')},
                                                    {K::Pasted, Key::character('a')},
                                                    {K::Pasted, Key::character(0x82)},
                                                    {K::Key, Key::character('b')}}));
}

// A paste that begins with a line break or a tab, its mark in a read of its own: only its text.
TEST(TerminalKeys, APasteBeginningWithALineBreakOrATabIsOnlyItsText) {
    using K = TerminalInput::Kind;
    // With the start mark in a read of its own, the control character is the first byte of the
    // next read. It must be judged by the state kept from the read before, or it would come out as
    // an Enter or Tab key.
    for (const char* start : {"\n", "\r", "\r\n", "\t", "\n\t"}) {
        TerminalKeyDecoder d;
        d.feed("\x1b[200~", Time{0});
        d.feed(std::string(start) + "ab\x1b[201~", Time{1});
        EXPECT_EQ(d.take(), (std::vector<TerminalInput>{{K::Pasted, Key::character('a')}, {K::Pasted, Key::character('b')}}))
            << "after " << (start[0] == '\t' ? "a tab" : "a line break");
    }
}

// Nothing separates the sequences, so each must end at its own last byte. In the third, the E
// after the two brackets completes F5, and the q is a key of its own.
TEST(TerminalKeys, SeveralKeysInOneReadComeInOrder) {
    EXPECT_EQ(decodeAtOnce("\x1b[A\x1bOB\x1b[[Eq\r"),
              (std::vector<Key>{ext(scan::Up), ext(scan::Down), ext(scan::F5), chr('q'), chr(13)}));
}

// The clock is the caller's: feed and tick are told the time, so the test needs no sleeping. An
// Esc held back sets a deadline, and the caller must tick at or after it to get the key.
TEST(TerminalKeys, EscAloneIsTheEscKeyOnlyWhenNothingFollowsWithinTheWait) {
    TerminalKeyDecoder d;
    d.feed("\x1b", Time{1000});
    EXPECT_TRUE(d.take().empty()) << "it may be the start of a sequence";
    ASSERT_TRUE(d.deadline().has_value());
    EXPECT_EQ(*d.deadline(), Time{1000} + TerminalKeyDecoder::kEscapeWait);
    // The ticks at 1049 and 1050 fix the wait at 50 units of Time, with the deadline itself
    // counting as expired.
    d.tick(Time{1049});
    EXPECT_TRUE(d.take().empty());
    d.tick(Time{1050});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr(27)});
    // Once the Esc is out, no deadline may stay behind, or a caller that sleeps until it would
    // wake for nothing.
    EXPECT_FALSE(d.deadline().has_value());
}

// No tick is needed here: the byte after the Esc already rules out a sequence, so the Esc comes
// out at once. In the second case the second Esc isn't used up by the first and goes on to open
// the arrow's sequence.
TEST(TerminalKeys, EscFollowedByAnythingButASequenceIsEscAndThatKey) {
    EXPECT_EQ(decodeAtOnce("\x1bx"), (std::vector<Key>{chr(27), chr('x')})) << "Alt-x";
    EXPECT_EQ(decodeAtOnce("\x1b\x1b[A"), (std::vector<Key>{chr(27), ext(scan::Up)}));
    EXPECT_EQ(decodeAtOnce("\x1b\r"), (std::vector<Key>{chr(27), chr(13)}));
}

TEST(TerminalKeys, ASequenceSplitOverTwoReadsIsOneKey) {
    const std::pair<const char*, const char*> splits[] = {
        {"\x1b", "[A"}, {"\x1b[", "A"}, {"\x1b[1;5", "A"}, {"\x1b[2", "1~"}, {"\x1bO", "P"}, {"\x1b[[", "A"},
    };
    // The first part alone must give nothing, and the tick at 30 must not release it, as the wait
    // of 50 isn't over. The second part at 40 then completes one key. For the fourth split that is
    // F10 from 21~, where a decoder that forgot the 2 would see only 1~.
    for (const auto& [first, second] : splits) {
        TerminalKeyDecoder d;
        d.feed(first, Time{0});
        EXPECT_TRUE(d.take().empty()) << first + 1;
        d.tick(Time{30});
        d.feed(second, Time{40});
        const auto keys = keysOf(d.take());
        ASSERT_EQ(keys.size(), 1u) << first + 1 << second;
        // All these splits spell keys without a character, so an extended key shows that the bytes
        // weren't given out one by one.
        EXPECT_TRUE(keys[0].isExtended()) << first + 1 << second;
        EXPECT_FALSE(d.deadline().has_value());
    }
    // The full block is E2 96 88. The first two bytes must be kept over the read, since neither
    // half means anything by itself.
    TerminalKeyDecoder d;
    d.feed("\xe2\x96", Time{0});
    d.feed("\x88", Time{10});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr(0xDB)}) << "a UTF-8 character split in two";
}

// The two kinds of unfinished input end differently. Esc and the bracket could have been typed by
// hand, so they come out as keys, but the first byte of a UTF-8 character is no key and is
// dropped.
TEST(TerminalKeys, AnUnfinishedSequenceThatTimesOutIsTheKeysAsTyped) {
    TerminalKeyDecoder d;
    d.feed("\x1b[", Time{0});
    d.tick(Time{60});
    EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr(27), chr('[')}));
    d.feed("\xc3", Time{100});
    d.tick(Time{200});
    // The z is taken only after the time-out of the lone byte, and must be neither joined to it
    // nor lost with it.
    d.feed("z", Time{210});
    EXPECT_EQ(keysOf(d.take()), std::vector<Key>{chr('z')}) << "half a UTF-8 character is dropped";
}

TEST(TerminalKeys, CtrlCAndCtrlZAreForTheFrontend) {
    TerminalKeyDecoder d;
    // The literal is in two pieces because b is a hexadecimal digit: written together, \x03b would
    // be read as one escape and not as Ctrl-C and a b.
    d.feed("a\x03" "b\x1a", Time{0});
    // Ctrl-C and Ctrl-Z keep their places among the keys, so a reader of the list knows what was
    // typed before each of them.
    const auto in = d.take();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[0], TerminalInput::pressed(chr('a')));
    EXPECT_EQ(in[1].kind, TerminalInput::Kind::Interrupt);
    EXPECT_EQ(in[2], TerminalInput::pressed(chr('b')));
    EXPECT_EQ(in[3].kind, TerminalInput::Kind::Suspend);
}

// The terminal's answers to the frontend's questions at the start: taken in as
// replies wherever they come among the keys, never typed into the course.
TEST(TerminalKeys, TheTerminalsAnswersAreRepliesNeverKeys) {
    // What each answer must leave in the replies. An empty cell or window means that no size was
    // taken from it.
    struct Case {
        const char* bytes;
        bool kitty, attributes, sixel;
        std::optional<PixelSize> cell, window;
        const char* what;
    };
    // In the answer to the device attributes question only a whole parameter 4 means sixel:
    // 62;4;22 has it, while the 64 in 64;1;2 merely contains the digit. The size answers give the
    // height first, so 6;20;10 is a cell 10 wide and 20 high. A size of 0 by 0 counts as no
    // answer.
    const Case cases[] = {
        {"\x1b_Gi=31;OK\x1b\\", true, false, false, {}, {}, "kitty's answer to the query"},
        {"\x1b_Gi=31;ENOTSUPPORTED:no such format\x1b\\", false, false, false, {}, {}, "a kitty error"},
        {"\x1b_Gi=437;OK\x1b\\", false, false, false, {}, {}, "an answer about another image"},
        {"\x1b[?62;4;22c", false, true, true, {}, {}, "DA1 with sixel (foot)"},
        {"\x1b[?63;1;2;3;4;6;8;9;15;16;22;29c", false, true, true, {}, {}, "DA1 of xterm as a VT340"},
        {"\x1b[?1;2c", false, true, false, {}, {}, "DA1 of tmux: no sixel"},
        {"\x1b[?64;1;2;6;9;15;18;21;22c", false, true, false, {}, {}, "DA1 without 4"},
        {"\x1b[?6c", false, true, false, {}, {}, "DA1 of the Linux console"},
        {"\x1b[6;20;10t", false, false, false, PixelSize{10, 20}, {}, "the cell size"},
        {"\x1b[4;500;800t", false, false, false, {}, PixelSize{800, 500}, "the text area in pixels"},
        {"\x1b[6;0;0t", false, false, false, {}, {}, "a cell size the terminal does not know"},
    };
    for (const auto& c : cases) {
        TerminalKeyDecoder d;
        // The answer stands between a letter and an arrow key, so that one which swallows its
        // neighbour, or leaks a byte, changes the list of keys. The new decoder starts each case
        // with empty replies.
        d.feed(std::string("a") + c.bytes + "\x1b[Ab", Time{0});
        EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr('a'), ext(scan::Up), chr('b')})) << c.what;
        EXPECT_EQ(d.replies().kittyGraphics, c.kitty) << c.what;
        EXPECT_EQ(d.replies().deviceAttributes, c.attributes) << c.what;
        EXPECT_EQ(d.replies().sixel, c.sixel) << c.what;
        EXPECT_EQ(d.replies().cellPixels, c.cell) << c.what;
        EXPECT_EQ(d.replies().windowPixels, c.window) << c.what;
    }
}

// The reads are cut at the awkward places: within the answer's text, between the Esc and the
// backslash that end it, and within a list of parameters. The y right behind the backslash must
// still be a key.
TEST(TerminalKeys, AnAnswerSplitOverReadsOrComingLateIsStillNoKey) {
    TerminalKeyDecoder d;
    d.feed("x\x1b_Gi=31;O", Time{0});
    d.feed("K\x1b", Time{10});
    d.feed("\\y\x1b[?62;", Time{20});
    d.feed("4c", Time{30});
    EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr('x'), chr('y')}));
    EXPECT_TRUE(d.replies().kittyGraphics);
    EXPECT_TRUE(d.replies().sixel);
    // Long after the frontend stopped waiting for it, between two keys.
    d.tick(Time{5000});
    // Decoding doesn't depend on anybody waiting for an answer. The second attributes answer has
    // no 4, so it turns off the sixel that the first one had turned on.
    d.feed("1\x1b[6;16;8t\x1b[?1;2c2", Time{5000});
    EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr('1'), chr('2')}));
    EXPECT_EQ(d.replies().cellPixels, (PixelSize{8, 16}));
    EXPECT_FALSE(d.replies().sixel) << "the later answer counts";
}

TEST(TerminalKeys, EscUnderscoreThatEndsAsNoAnswerIsTheKeysAsTyped) {
    // Alt-_ and nothing after it within the wait; Alt-_ then Enter; Alt-_ then an arrow key.
    TerminalKeyDecoder d;
    // Esc and an underscore also open kitty's answer, so they're held back like a lone Esc, and
    // only the time-out shows that they were typed.
    d.feed("\x1b_", Time{0});
    EXPECT_TRUE(d.take().empty());
    d.tick(Time{60});
    EXPECT_EQ(keysOf(d.take()), (std::vector<Key>{chr(27), chr('_')}));
    // A carriage return can't belong to an answer, so it ends the waiting at once and all four
    // keys come out in order. In the next line an Esc without a backslash does the same, and then
    // opens the arrow's own sequence.
    EXPECT_EQ(decodeAtOnce("\x1b_G\r"), (std::vector<Key>{chr(27), chr('_'), chr('G'), chr(13)}));
    EXPECT_EQ(decodeAtOnce("\x1b_\x1b[A"), (std::vector<Key>{chr(27), chr('_'), ext(scan::Up)}));
    // A string that never ends is dropped once it is longer than any answer.
    TerminalKeyDecoder big;
    // Without a limit on its length, an answer that never ends would hold back every later key.
    // The z comes after 1 unit, well within the wait, so it's the length that ends the string
    // here, and its text is dropped and not typed.
    big.feed("\x1b_G" + std::string(2000, 'A'), Time{0});
    big.feed("z", Time{1});
    EXPECT_EQ(keysOf(big.take()), std::vector<Key>{chr('z')});
}

TEST(TerminalKeys, TheAnswersChooseKittyThenSixelThenBlocksAndGiveTheCellSize) {
    // The one object is filled in step by step, so each check also shows which answer wins over
    // those set before it.
    TerminalReplies r;
    EXPECT_EQ(r.graphicsOutput(), GraphicsOutput::Blocks);
    EXPECT_EQ(r.cellSize({100, 30}), (PixelSize{8, 16})) << "no answer: 8x16";
    r.sixel = true;
    EXPECT_EQ(r.graphicsOutput(), GraphicsOutput::Sixel);
    r.kittyGraphics = true;
    EXPECT_EQ(r.graphicsOutput(), GraphicsOutput::Kitty) << "a terminal with both shows kitty's images";
    // 1005 / 100 gives 10 and 630 / 30 gives 21, the remainder of 5 pixels being left out.
    r.windowPixels = PixelSize{1005, 630};
    EXPECT_EQ(r.cellSize({100, 30}), (PixelSize{10, 21})) << "the text area over its cells, rounded down";
    // With no columns or rows there is nothing to divide by, so the default must be given before
    // the division.
    EXPECT_EQ(r.cellSize({0, 0}), (PixelSize{8, 16}));
    r.cellPixels = PixelSize{9, 18};
    EXPECT_EQ(r.cellSize({100, 30}), (PixelSize{9, 18})) << "the cell size as the terminal says it";
    // Sizes no font has: a sixel image is drawn to the cells' size, so they would make it huge.
    r.cellPixels = PixelSize{100000, 100000};
    EXPECT_EQ(r.cellSize({100, 30}), (PixelSize{10, 21})) << "the text area's answer instead";
    // 100 / 100 and 30 / 30 make a cell of 1x1, which is refused as too small. The huge cell size
    // is still set and refused too, so only the default is left.
    r.windowPixels = PixelSize{100, 30};
    EXPECT_EQ(r.cellSize({100, 30}), (PixelSize{8, 16})) << "one pixel a cell: 8x16";
}

// A pseudo-terminal whose far end the test types into and reads from.
class PseudoTerminal {
public:
    // If the far end can't be made, the constructor returns with slave_ still -1 and no thread
    // started. A test must ask ok() before it uses the terminal. O_NOCTTY keeps the
    // pseudo-terminal from becoming the test process's controlling terminal.
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        // 100 columns and 30 rows, with the pixel fields left at zero: the frontend can't learn
        // the cell size from here unless a test sets it later.
        winsize ws{};
        ws.ws_col = 100;
        ws.ws_row = 30;
        ::ioctl(slave_, TIOCSWINSZ, &ws);
        // What the frontend writes must be read, or a full frame would block it.
        reader_ = std::thread([this] {
            char buf[4096];
            for (;;) {
                // The wait is at most 10 ms, so that a delayed reply and the stop flag are looked
                // at even while the frontend writes nothing.
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 10) < 0) break;
                ssize_t n = 0;
                if (p.revents & POLLIN) n = ::read(master_, buf, sizeof buf);
                std::string due;
                {
                    std::lock_guard lock(mutex_);
                    if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
                    const auto now = std::chrono::steady_clock::now();
                    // The search runs over all the output so far, so a question split over two
                    // reads is still found. The time is set only once, and an empty question is
                    // left out because find would match it at once.
                    if (!question_.empty() && !askedAt_ && output_.find(question_) != std::string::npos) askedAt_ = now;
                    // The swap empties reply_, so the reply goes out only once. It's typed after
                    // the lock is released, so a write that blocks can't hold up the test's own
                    // calls.
                    if (askedAt_ && now >= *askedAt_ + delay_) due.swap(reply_);
                }
                if (!due.empty()) type(due);
                // The thread stops only after a pass that read nothing, so what the frontend wrote
                // last is still collected.
                if (n <= 0 && stop_) break;
            }
        });
    }
    // The thread uses master_, so it must have ended before the descriptors are closed. It isn't
    // joinable when the constructor gave up early.
    ~PseudoTerminal() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return slave_ >= 0; }
    int terminal() const { return slave_; }
    // Bytes written to the master end arrive as input at the terminal end, as if typed. A short
    // write fails the test, since half a sequence would decode as something else.
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Answers as a terminal would: `reply` is typed `delay` after `question` first comes out.
    void answerWhenAsked(std::string question, std::string reply, std::chrono::milliseconds delay = {}) {
        std::lock_guard lock(mutex_);
        question_ = std::move(question);
        reply_ = std::move(reply);
        delay_ = delay;
    }
    // Whether the answer has been typed.
    bool answered() {
        std::lock_guard lock(mutex_);
        return askedAt_ && reply_.empty();
    }
    std::string output() {
        // Whatever is on its way is read first.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // The reader thread may be appending at this moment, so the text is copied under the lock.
        std::lock_guard lock(mutex_);
        return output_;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    // Guards the output, the question, the reply, the delay and the time of asking, which the test
    // and the reader thread share. The stop flag is atomic and is used without it.
    std::mutex mutex_;
    std::string output_;
    std::string question_, reply_;
    std::chrono::milliseconds delay_{};
    std::optional<std::chrono::steady_clock::time_point> askedAt_;
};

// The keys the keyboard gets within a few seconds, up to `count` of them.
std::vector<Key> pollKeys(Machine& machine, std::size_t count,
                          std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    // Fewer keys than asked for is a normal result, not a failure. Tests use that to show that
    // nothing more comes: they ask for one key more than they expect, with a short limit. An
    // exception thrown by the poll passes through to the caller.
    std::vector<Key> keys;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (keys.size() < count && std::chrono::steady_clock::now() < until) {
        if (auto k = machine.keyboard.poll()) keys.push_back(*k);
    }
    return keys;
}

// Compares the four flag words and the control characters, which hold what raw mode changes. The
// line speeds are left out.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST(TerminalFrontendOnAPseudoTerminal, KeysReachTheKeyboardCtrlCEndsTheCourseAndTheTerminalIsGivenBack) {
    test::ScopedEnvironment terminal{{"TERM", "xterm-256color"}, {"TMUX", nullptr}, {"STY", nullptr}};
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON) << "a new terminal starts in line mode";

    Machine machine;
    // Printed before the frontend exists, so finding it in the output shows that the frontend
    // draws what is already on the display.
    machine.display.print("READY");
    // The sc:: is needed: within its own initialiser the plain name would mean this lambda, whose
    // type isn't known yet.
    const auto pollKeys = [&](std::size_t count) { return sc::pollKeys(machine, count); };
    {
        // The frontend lives only in this block, because its destructor gives the terminal back,
        // and the checks below must come after that.
        TerminalFrontend frontend(machine, pty.terminal(), pty.terminal());
        machine.keyboard.setSource(&frontend);
        termios raw{};
        ASSERT_EQ(::tcgetattr(pty.terminal(), &raw), 0);
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG)) << "raw mode: keys as typed, Ctrl-C a byte";

        pty.type("\x1b[Ax\x7f");
        EXPECT_EQ(pollKeys(3), (std::vector<Key>{ext(scan::Up), chr('x'), chr(8)}));
        pty.type("\x1b");
        std::optional<Key> esc;
        // The Esc arrives only when its wait has run out, so the first polls may bring nothing.
        // The limit of 200 keeps a lost key from hanging the test.
        for (int i = 0; i < 200 && !esc; ++i) esc = machine.keyboard.pollForPlayer();
        EXPECT_EQ(esc, Key::menu()) << "a lone Esc arrives after the wait, as the player's menu key";

        // With ISIG off the terminal raises no signal for this byte. It travels as input like any
        // key, and the exception comes out of the poll that meets it.
        pty.type("\x03");
        EXPECT_THROW(pollKeys(1), CourseInterrupted);
        // The keyboard holds a plain pointer to the frontend, so it must be cleared before the
        // block ends and the frontend is gone.
        machine.keyboard.setSource(nullptr);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << "the terminal's modes are as they were";

    const std::string out = pty.output();
    // An rfind that may only start at position 0 tests whether the output begins with this text.
    EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen first";
    EXPECT_NE(out.find("READY"), std::string::npos);
    const std::string leave = "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1049l";
    // Without this check a shorter output would make the unsigned subtraction below wrap round,
    // and substr would throw.
    ASSERT_GE(out.size(), leave.size());
    EXPECT_EQ(out.substr(out.size() - leave.size()), leave) << "colours reset, cursor shown, main screen back";
}

// The frontend's questions at the start, and how the answers choose the way
// graphics screens are shown; the kitty image goes when the course ends.
class TerminalGraphicsOnAPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()); }
    // The graphics screen with something on it, shown.
    void showGraphics(TerminalFrontend& frontend) {
        // The box is the top left quarter of the 320x200 screen, so the picture has two colours
        // and isn't blank.
        machine.display.setGraphicsMode();
        machine.display.graphics().fillBox(0, 0, 159, 99, 2);
        frontend.present();
    }
    // All the questions go out in one string, with the device attributes last. The tests wait for
    // that last one before they answer, so the frontend has asked everything by then.
    static constexpr std::string_view kQuestions =
        "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[c";

    // A terminal emulator of its own, in no multiplexer: the Linux console and
    // tmux or GNU screen are never asked, any other terminal is.
    test::ScopedEnvironment terminal_{{"TERM", "xterm-256color"}, {"TMUX", nullptr}, {"STY", nullptr},
                                      {"COLORTERM", nullptr}, {"TERM_PROGRAM", nullptr}};
    PseudoTerminal pty;
    Machine machine;
};

TEST_F(TerminalGraphicsOnAPseudoTerminal, AKittyTerminalGetsOneImageThatGoesWithTheCourse) {
    // The answers claim both protocols, so the result shows which of them is preferred. They're in
    // the terminal's input before the test types its first key.
    pty.answerWhenAsked("\x1b[c", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c");
    {
        TerminalFrontend frontend(machine, pty.terminal(), pty.terminal());
        machine.keyboard.setSource(&frontend);
        EXPECT_EQ(frontend.graphicsOutput(), GraphicsOutput::Kitty) << "kitty's images before sixel";
        showGraphics(frontend);
        pty.type("k");
        // Two keys are asked for though only one was typed: a byte of the answers taken as a key
        // would fill the second place.
        EXPECT_EQ(pollKeys(machine, 2, std::chrono::milliseconds(300)), std::vector<Key>{chr('k')})
            << "the answers typed nothing";
        machine.keyboard.setSource(nullptr);
    }
    const std::string out = pty.output();
    EXPECT_NE(out.find(std::string("\x1b[?1049h") + "\x1b[0m\x1b[?25l\x1b[?2004h\x1b[H\x1b[2J" + std::string(kQuestions)),
              std::string::npos)
        << "asked once the terminal is taken";
    EXPECT_NE(out.find("\x1b_Ga=T,f=100,i=437,p=1,c=80,r=25,C=1,q=2,m="), std::string::npos)
        << "the screen's pixels as a PNG over its 80x25 cells";
    // The deletion must come before the return to the main screen. Comparing the end of the output
    // also shows that nothing is written after it.
    const std::string leave = std::string(kKittyDelete) + "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1049l";
    ASSERT_GE(out.size(), leave.size());
    EXPECT_EQ(out.substr(out.size() - leave.size()), leave) << "the image deleted as the terminal is given back";
}

TEST_F(TerminalGraphicsOnAPseudoTerminal, ASixelTerminalGetsAnImageOfItsCellsPixels) {
    // Both size answers agree: 1000 / 100 by 600 / 30 is also 10x20. The 80x25 cells are then
    // 800x500 pixels, and 800 / 320 and 500 / 200 are both rounded down to 2, which makes the
    // image 640x400.
    pty.answerWhenAsked("\x1b[c", "\x1b[6;20;10t\x1b[4;600;1000t\x1b[?62;4;22c");
    {
        TerminalFrontend frontend(machine, pty.terminal(), pty.terminal());
        EXPECT_EQ(frontend.graphicsOutput(), GraphicsOutput::Sixel);
        showGraphics(frontend);
    }
    const std::string out = pty.output();
    // 80x25 cells of 10x20 pixels: each of the screen's pixels two by two.
    EXPECT_NE(out.find("\x1bP0;1;0q\"1;1;640;400#"), std::string::npos);
    EXPECT_EQ(out.find(kKittyDelete), std::string::npos);
}

TEST_F(TerminalGraphicsOnAPseudoTerminal, ATerminalThatAnswersLateGetsBlocksAndItsAnswerTypesNothing) {
    // The reply comes 600 ms after the question. The frontend must have given up before that, yet
    // the check below wants at least 300 ms of waiting, so its limit has to lie between the two.
    pty.answerWhenAsked("\x1b[c", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", std::chrono::milliseconds(600));
    const auto start = std::chrono::steady_clock::now();
    TerminalFrontend frontend(machine, pty.terminal(), pty.terminal());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "it waited";
    EXPECT_EQ(frontend.graphicsOutput(), GraphicsOutput::Blocks) << "the wait ended before the answer came";
    machine.keyboard.setSource(&frontend);
    // This key is typed while the answer is still on its way, so it shows that the keyboard works
    // after the wait has failed.
    pty.type("a");
    EXPECT_EQ(pollKeys(machine, 1), std::vector<Key>{chr('a')});
    for (int i = 0; i < 300 && !pty.answered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(pty.answered());
    // Typed after the late answer, so a byte of that answer taken as a key would be read before
    // the b and spoil the comparison.
    pty.type("b");
    EXPECT_EQ(pollKeys(machine, 2, std::chrono::milliseconds(500)), std::vector<Key>{chr('b')});
    EXPECT_EQ(frontend.graphicsOutput(), GraphicsOutput::Blocks) << "chosen once, at the start";
    machine.keyboard.setSource(nullptr);
}

TEST_F(TerminalGraphicsOnAPseudoTerminal, AChosenProtocolAsksNothingButTheCellSizeSixelNeeds) {
    {
        TerminalFrontend blocks(machine, pty.terminal(), pty.terminal(), GraphicsChoice::Blocks);
        EXPECT_EQ(blocks.graphicsOutput(), GraphicsOutput::Blocks);
    }
    {
        TerminalFrontend kitty(machine, pty.terminal(), pty.terminal(), GraphicsChoice::Kitty);
        EXPECT_EQ(kitty.graphicsOutput(), GraphicsOutput::Kitty);
    }
    // The output is never cleared, so each search covers every frontend that has run on this
    // terminal so far. The check that nothing was asked must therefore come before the sixel
    // frontend starts.
    std::string out = pty.output();
    EXPECT_EQ(out.find("\x1b[c"), std::string::npos) << "nothing asked";
    EXPECT_EQ(out.find("\x1b_Gi=31"), std::string::npos);
    EXPECT_NE(out.find(kKittyDelete), std::string::npos) << "the kitty frontend deletes its image as it ends";

    // Set only now, so the two frontends above got no answer at all and still had their protocol.
    // With cells of 8x16 the 80x25 cells are 640x400 pixels, two by two for each pixel of the
    // screen.
    pty.answerWhenAsked("\x1b[c", "\x1b[?1;2c");  // no sixel: the choice stands, the cell size is 8x16
    {
        TerminalFrontend sixel(machine, pty.terminal(), pty.terminal(), GraphicsChoice::Sixel);
        EXPECT_EQ(sixel.graphicsOutput(), GraphicsOutput::Sixel);
        showGraphics(sixel);
    }
    out = pty.output();
    EXPECT_NE(out.find("\x1b[16t\x1b[14t\x1b[c"), std::string::npos);
    EXPECT_EQ(out.find("\x1b_Gi=31"), std::string::npos) << "no kitty question";
    EXPECT_NE(out.find("\"1;1;640;400#"), std::string::npos);

    // Where the terminal gives its pixels with its size (as xterm does), they say the cells' size.
    winsize ws{};
    // 1200 / 100 by 600 / 30 gives cells of 12x20. Across, 80 * 12 / 320 is 3; down, 25 * 20 / 200
    // is 2.5 and becomes 2, so the image is 960x400.
    ws.ws_col = 100;
    ws.ws_row = 30;
    ws.ws_xpixel = 1200;
    ws.ws_ypixel = 600;
    ASSERT_EQ(::ioctl(pty.terminal(), TIOCSWINSZ, &ws), 0);
    {
        // The prepared reply has been used up by the frontend before, so this one gets no answer,
        // and the size can only come from the terminal's window size.
        TerminalFrontend sixel(machine, pty.terminal(), pty.terminal(), GraphicsChoice::Sixel);
        showGraphics(sixel);
    }
    EXPECT_NE(pty.output().find("\"1;1;960;400#"), std::string::npos) << "cells of 12x20 pixels: 3x2 a pixel";
}

TEST(TerminalGraphicsChoice, TheNamesOfTheGraphicsOption) {
    EXPECT_EQ(graphicsChoiceNamed("auto"), GraphicsChoice::Auto);
    EXPECT_EQ(graphicsChoiceNamed("blocks"), GraphicsChoice::Blocks);
    EXPECT_EQ(graphicsChoiceNamed("kitty"), GraphicsChoice::Kitty);
    EXPECT_EQ(graphicsChoiceNamed("sixel"), GraphicsChoice::Sixel);
    EXPECT_EQ(graphicsChoiceNamed("halves"), GraphicsChoice::Halves);
    EXPECT_EQ(graphicsChoiceNamed("quadrants"), GraphicsChoice::Quadrants);
    EXPECT_EQ(graphicsChoiceNamed("sextants"), GraphicsChoice::Sextants);
    // The names are matched with their case, and an empty name isn't taken as auto: both give no
    // choice, which leaves it to the caller to refuse them.
    EXPECT_EQ(graphicsChoiceNamed("Kitty"), std::nullopt);
    EXPECT_EQ(graphicsChoiceNamed(""), std::nullopt);
}

}  // namespace
}  // namespace sc
