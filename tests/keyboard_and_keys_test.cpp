// The keyboard queue, NumLock on the keypad, key scripts and the headless
// keyboard that types them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/headless_keys.hpp"
#include "frontends/headless/key_script.hpp"
#include "platform/course_error.hpp"
#include "platform/keyboard.hpp"

namespace sc {
namespace {

// A key as a short readable text: "a", "<13>", "ext:59".
std::string describe(const Key& k) {
    // The extended test comes first, so `ch` is never looked at for such a key; F1 comes out as
    // "ext:59".
    if (k.isExtended()) return "ext:" + std::to_string(k.scan);
    // The range 33 to 126 leaves out the space, which reads "<32>" and so can't be mistaken for
    // the separator in a joined list. Bytes from 127 up are shown by number too, é as "<130>".
    if (k.ch >= 33 && k.ch < 127) return std::string(1, static_cast<char>(k.ch));
    return "<" + std::to_string(k.ch) + ">";
}

// Joins the items with single blanks, so a whole script compares as one string: "a{Enter}{snap:s}"
// becomes "a <13> snap:s". An empty script gives an empty string. An item that is no SnapRequest
// must hold a Key, or std::get throws.
std::string describe(const std::vector<ScriptItem>& items) {
    std::string s;
    for (const auto& item : items) {
        if (!s.empty()) s += " ";
        if (const auto* snap = std::get_if<SnapRequest>(&item)) s += "snap:" + snap->name;
        else s += describe(std::get<Key>(item));
    }
    return s;
}

// Dereferencing an empty optional would be undefined, so a poll without a key gets a word of its
// own, which also reads well in a failed comparison.
std::string describe(const std::optional<Key>& k) { return k ? describe(*k) : "nothing"; }

// A key source that counts how often it is asked and presses the keys it is given, one a call.
class CountingSource : public KeySource {
public:
    // Without keys the source only counts, which is enough where a test asks whether it was
    // consulted at all.
    explicit CountingSource(std::vector<Key> keys = {}) : keys_(std::move(keys)) {}
    void awaitKey(Keyboard& keyboard) override {
        // Counted before looking for a key, so a call that delivers nothing counts as well: one
        // key and two empty polls make 2.
        ++asked;
        // The key goes through press() like a learner's own, and the poll that asked then finds it
        // in the queue. Once the keys run out, next_ stays at the end and later calls press
        // nothing.
        if (next_ < keys_.size()) keyboard.press(keys_[next_++]);
    }
    int asked = 0;

private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

TEST(Keyboard, KeysComeOutInTheOrderTheyWerePressed) {
    Keyboard kb;
    CountingSource source;
    // The keyboard is given an address, so the source has to live as long as the keyboard is
    // polled.
    kb.setSource(&source);
    kb.press(Key::character('a'));
    kb.press(Key::extended(scan::F1));
    kb.press(Key::character(13));
    EXPECT_EQ(describe(kb.poll()), "a");
    // Kept in a variable because two checks need it and a second poll would take the next key.
    const auto f1 = kb.poll();
    EXPECT_EQ(describe(f1), "ext:59");
    // The length 2 is spelled out because the text begins with a NUL, at which the plain
    // constructor would stop and give an empty string. The semicolon is character 59, F1's scan
    // code.
    EXPECT_EQ(f1->bytes(), std::string("\0;", 2)) << "an extended key reads as a zero and its scan code";
    EXPECT_EQ(describe(kb.poll()), "<13>");
    EXPECT_EQ(Key::character('a').bytes(), "a");
    EXPECT_EQ(source.asked, 0) << "the source is asked only when the queue is empty";
    EXPECT_EQ(kb.waitCount(), 0u);
}

TEST(Keyboard, AnEmptyQueueAsksTheSourceAndCountsTheWait) {
    Keyboard kb;
    EXPECT_EQ(kb.poll(), std::nullopt) << "no source, no key";
    EXPECT_EQ(kb.waitCount(), 1u);

    CountingSource source({Key::character('x')});
    kb.setSource(&source);
    EXPECT_EQ(describe(kb.poll()), "x") << "the key the source delivered";
    EXPECT_EQ(kb.poll(), std::nullopt) << "the source had nothing more";
    EXPECT_EQ(source.asked, 2);
    // The three waits are the poll without a source, the one that received x and the one that
    // received nothing. The source saw only the last two, hence its count of 2.
    EXPECT_EQ(kb.waitCount(), 3u);

    kb.press(Key::character('y'));
    EXPECT_EQ(describe(kb.poll()), "y");
    EXPECT_EQ(kb.waitCount(), 3u) << "a poll that found a key is no wait";
}

TEST(Keyboard, DiscardingTypeaheadClearsTheQueueWithoutReading) {
    Keyboard kb;
    CountingSource source;
    kb.setSource(&source);
    kb.press(Key::character('a'));
    kb.press(Key::extended(scan::PgDn));
    kb.discardTypeahead();
    EXPECT_FALSE(kb.hasKey());
    EXPECT_EQ(source.asked, 0);
    EXPECT_EQ(kb.waitCount(), 0u);
    // This poll comes after the counts are checked, since it asks the source and is a wait itself.
    EXPECT_EQ(kb.poll(), std::nullopt);
}

TEST(Keyboard, NumLockTurnsTheKeypadsNavigationKeysIntoDigits) {
    // Each navigation key with the character on the same keypad key; Del carries the decimal
    // point.
    const std::vector<std::pair<std::uint8_t, char>> keypad = {
        {scan::Home, '7'}, {scan::Up, '8'},   {scan::PgUp, '9'}, {scan::Left, '4'}, {scan::Right, '6'},
        {scan::End, '1'},  {scan::Down, '2'}, {scan::PgDn, '3'}, {scan::Ins, '0'},  {scan::Del, '.'},
    };
    for (const auto& [scanCode, digit] : keypad) {
        // The cast makes the trace print a number, as a std::uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int(scanCode));
        Keyboard kb;
        kb.press(Key::extended(scanCode));
        // NumLock changes between two presses of the same key, and both are read only afterwards.
        // The first must still come out extended, so the state at the press decides, not the state
        // at the poll.
        kb.setNumLock(true);
        kb.press(Key::extended(scanCode));
        EXPECT_EQ(describe(kb.poll()), "ext:" + std::to_string(scanCode)) << "pressed with NumLock off";
        EXPECT_EQ(describe(kb.poll()), std::string(1, digit)) << "pressed with NumLock on";
    }
    Keyboard kb;
    kb.setNumLock(true);
    // The scan codes of F1 to F10 run without a gap from 59 to 68, so a loop can cover them.
    // NumLock is still on here and must leave them as they are.
    for (std::uint8_t f = scan::F1; f <= scan::F10; ++f) kb.press(Key::extended(f));
    for (std::uint8_t f = scan::F1; f <= scan::F10; ++f) EXPECT_EQ(describe(kb.poll()), "ext:" + std::to_string(f));
    kb.press(Key::character('5'));
    EXPECT_EQ(describe(kb.poll()), "5");
}

TEST(KeyScript, NamedKeys) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{Enter}", "<13>"},  {"{Esc}", "<27>"},   {"{Bksp}", "<8>"},    {"{Tab}", "<9>"},     {"{Space}", "<32>"},
        {"{F1}", "ext:59"},   {"{F2}", "ext:60"},  {"{F5}", "ext:63"},   {"{F9}", "ext:67"},   {"{F10}", "ext:68"},
        {"{Up}", "ext:72"},   {"{Down}", "ext:80"}, {"{Left}", "ext:75"}, {"{Right}", "ext:77"},
        {"{PgUp}", "ext:73"}, {"{PgDn}", "ext:81"}, {"{Home}", "ext:71"}, {"{End}", "ext:79"},
        {"{Ins}", "ext:82"},  {"{Del}", "ext:83"},
    };
    // The whole parsed list is compared, so a name that yielded an extra key or left some of its
    // letters behind would fail.
    for (const auto& [script, key] : cases) EXPECT_EQ(describe(parseKeyScript(script)), key) << script;
}

TEST(KeyScript, CharactersStandForThemselvesAsCodePage437Bytes) {
    // A doubled opening brace is one literal brace, and a closing brace on its own stands for
    // itself. In "x{{Enter}" the pair is taken first, so what follows is plain text and no Enter
    // key is typed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"aZ9 ", "a Z 9 <32>"},
        {"{{", "{"},
        {"}", "}"},
        {"x{{Enter}", "x { E n t e r }"},
        {"\u00E9", "<130>"},        // é
        {"\u00C7\u00FC", "<128> <129>"},  // Çü
        {"\u2591\u2588", "<176> <219>"},  // ░█
        {"a{Enter}{snap:first-1}b{F1}{snap:x_2.y}", "a <13> snap:first-1 b ext:59 snap:x_2.y"},
    };
    for (const auto& [script, keys] : cases) EXPECT_EQ(describe(parseKeyScript(script)), keys) << script;
}

TEST(KeyScript, LineBreaksAreSkippedOnlyWhenAsked) {
    // With the flag set, both the carriage return and the line feed vanish; without it, the line
    // feed is a key, character 10.
    EXPECT_EQ(describe(parseKeyScript("a\r\nb\n", true)), "a b");
    EXPECT_EQ(describe(parseKeyScript("a\nb")), "a <10> b");
}

TEST(KeyScript, BadScriptsAreErrorsThatSayWhatIsWrong) {
    struct Case {
        std::string script;
        std::string mentions;  // a piece the message must name
    };
    // Positions in the messages count characters from 1, so the euro sign after "ab" is character
    // 3. Snapshot names with a slash, a backslash or a blank are refused, as is "..", though a
    // single dot inside a name such as "x_2.y" is accepted.
    const std::vector<Case> cases = {
        {"{Foo}", "Foo"},
        {"ab{enter}", "enter"},
        {"{}", "{}"},
        {"{Enter", "not closed"},
        {"abc{", "not closed"},
        {"{snap:}", "snapshot"},
        {"{snap:../up}", "../up"},
        {"{snap:a/b}", "a/b"},
        {"{snap:a\\b}", "a\\b"},
        {"{snap:a b}", "a b"},
        {"{snap:..}", ".."},
        {"{snap:\u00E9}", "snapshot"},
        {"x\xC3", "character 2"},        // a cut-off UTF-8 sequence
        {"\xFF", "character 1"},         // not UTF-8
        {"\xC1\x81", "character 1"},     // an overlong "A"
        {"ab\u20AC", "character 3"},     // the euro sign is not in code page 437
        {std::string("a\0b", 3), "character 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.script);
        try {
            const auto items = parseKeyScript(k.script);
            // Reached only when the script was accepted; showing the parsed items tells how it was
            // misread. An exception of another type isn't caught here and fails the test as well.
            ADD_FAILURE() << "parsed as " << describe(items);
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(k.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(KeyScript, SnapshotNamesAndQuotedTextAreKeptShort) {
    const std::string longest(64, 'n');
    EXPECT_EQ(parseKeyScript("{snap:" + longest + "}").size(), 1u) << "64 characters are a name";
    // One character over the limit, an unknown key name of five million characters, and a name
    // that is both too long and made of forbidden characters.
    const std::vector<std::string> bad = {"{snap:" + longest + "x}", "{" + std::string(5'000'000, 'A') + "}",
                                          "{snap:" + std::string(300, '/') + "}"};
    for (const auto& script : bad) {
        // Only the start of the script goes into the trace, or a failure would print millions of
        // characters.
        SCOPED_TRACE(script.substr(0, 20));
        try {
            (void)parseKeyScript(script);
            ADD_FAILURE() << "accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_LT(std::string(e.what()).size(), 120u) << e.what();
            EXPECT_NE(std::string(e.what()).find("..."), std::string::npos) << "the quote is cut: " << e.what();
        }
    }
}

// A headless run in miniature: a program that polls, the script's keyboard, and
// a record of the snapshots written with what was queued at that moment.
struct HeadlessRun {
    // The callback notes whether a key was queued when the snapshot was taken. The tests expect
    // bare names, so a snapshot written after the next key was typed would show up as "s1+queued".
    explicit HeadlessRun(const std::string& script)
        : keys(parseKeyScript(script), [this](const std::string& name) {
              snaps.push_back(name + (keyboard.hasKey() ? "+queued" : ""));
          }) {
        keyboard.setSource(&keys);
    }
    // Members are built in this order, and `keys` comes last because its callback uses the two
    // before it. The callback holds `this` and the keyboard holds the address of `keys`, so a
    // HeadlessRun must stay where it was built: a copy would still refer to the first one.
    Keyboard keyboard;
    std::vector<std::string> snaps;
    HeadlessKeys keys;
};

TEST(HeadlessKeys, TypesTheNextKeyOnlyWhenTheProgramWaitsWithAnEmptyQueue) {
    HeadlessRun run("a{snap:s1}{snap:s2}b{snap:end}");
    EXPECT_FALSE(run.keyboard.hasKey()) << "nothing is typed before the program waits";
    EXPECT_EQ(describe(run.keyboard.poll()), "a");
    EXPECT_TRUE(run.snaps.empty());

    run.keyboard.press(Key::character('t'));
    EXPECT_EQ(describe(run.keyboard.poll()), "t") << "a key already waiting comes first";
    EXPECT_TRUE(run.snaps.empty()) << "the script did not move on";

    EXPECT_EQ(describe(run.keyboard.poll()), "b");
    EXPECT_EQ(run.snaps, (std::vector<std::string>{"s1", "s2"})) << "written at the wait, before b was typed";

    // The snapshot after the last key is still written at this wait, before the exception says
    // that the script has ended.
    EXPECT_THROW(run.keyboard.poll(), KeysExhausted);
    EXPECT_EQ(run.snaps, (std::vector<std::string>{"s1", "s2", "end"}));
    EXPECT_TRUE(run.keys.finished());
    EXPECT_THROW(run.keyboard.poll(), KeysExhausted) << "and stays exhausted";
}

TEST(HeadlessKeys, AskedWhileAKeyIsWaitingTypesNothing) {
    HeadlessRun run("{snap:s}b");
    run.keyboard.press(Key::character('t'));
    // Calls the source directly, past poll(), which wouldn't ask while a key is queued. The source
    // has to check the queue itself: neither the snapshot nor b may come yet.
    run.keys.awaitKey(run.keyboard);
    EXPECT_EQ(describe(run.keyboard.poll()), "t");
    EXPECT_TRUE(run.snaps.empty());
    EXPECT_EQ(describe(run.keyboard.poll()), "b");
    EXPECT_EQ(run.snaps, std::vector<std::string>{"s"});
}

TEST(HeadlessKeys, DiscardingTypeaheadNeverEatsScriptedKeys) {
    HeadlessRun run("ab");
    EXPECT_EQ(describe(run.keyboard.poll()), "a");
    // At this point b is still in the script and not in the queue, so there is nothing here to
    // discard.
    run.keyboard.discardTypeahead();
    EXPECT_EQ(describe(run.keyboard.poll()), "b");
    EXPECT_THROW(run.keyboard.poll(), KeysExhausted);
}

TEST(HeadlessKeys, AnEmptyScriptEndsAtTheFirstWait) {
    HeadlessRun run("");
    // The script counts as finished before any poll, yet its end is reported only when the program
    // waits.
    EXPECT_TRUE(run.keys.finished());
    EXPECT_THROW(run.keyboard.poll(), KeysExhausted);
    EXPECT_TRUE(run.snaps.empty());
}

}  // namespace
}  // namespace sc
