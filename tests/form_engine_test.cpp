// The form engine on its own: the entry editor's rules, explanation blocks, the
// yes/no and space-bar keys, the review-and-change loop, the guide reminder and
// the printer-fault guard.
#include <gtest/gtest.h>

#include "forms/form_engine.hpp"
#include "forms/form_layout.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Text records from record 3 on: blocks of three, two and seven records, then
// three more blocks of two.
const std::vector<std::string> kText = {
    "HEADER ONE", "HEADER TWO",
    ">Odd block, first record", " its second record", " and a third",      // 3-5
    ">Even block", " with a > inside the block",                            // 6-7: "> " ends it at 7
    ">Long block", " 2", " 3", " 4", " 5", " 6", " 7",                      // 8-14
    ">Four", " a", ">Five", " b", ">Six", " c", ">",                        // 15-21
};

// Tests build a FormEngine on the fixture's machine and state, then drive it through withKeys,
// which can stop it in the middle of a wait so that the half-finished screen can be checked.
class FormEngineTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        openText(kText);
        // Records 1 and 2 are the headers, so the engine's text is the 19 records from 3 to 21.
        state.textFirstRecord = 3;
        state.textLastRecord = 21;
        // The palette values make up the attributes expected below: background 1 with foreground
        // 11 gives 0x1B, and with foreground 15 gives 0x1F.
        state.palette0 = 1;
        state.palette10 = 11;
        state.palette14 = 15;
        // Mode 2 prints and shows no guide reminder.
        state.answers[kOutputMode] = 2;
    }

    // Runs `body` with the keys typed as the engine waits for them; false when the keys ran out first.
    template <class Body>
    bool withKeys(const std::string& keys, Body&& body) {
        // Each call starts a new key script, dropping what was left of the last one. The keyboard
        // gets a bare pointer, so the source is kept in the fixture, where it outlives this call.
        keySource = std::make_unique<HeadlessKeys>(parseKeyScript(keys), nullptr);
        machine->keyboard.setSource(keySource.get());
        try {
            body();
            // True means only that the body returned, not that it used up the keys. Exceptions
            // other than KeysExhausted, such as CourseError, pass through to the test.
            return true;
        } catch (const KeysExhausted&) {
            return false;
        }
    }

    static constexpr std::uint8_t kNormal = 0x1B, kEntry = 0x1F;
};

// The first position is that of the mark, with the label two columns to its right; the second is
// where the entry starts. Then come the width and the number of lines, so kDouble takes five
// characters on each of rows 10 and 11.
const FormField kShort{{8, 6}, "Short:", {8, 35}, 5, 1};
const FormField kDouble{{10, 6}, "Double:", {10, 35}, 5, 2};

// A case fails if the editor wants more keys than listed, so the single {Enter} on an empty
// two-line field also proves that the second line is not offered.
TEST_F(FormEngineTest, TheEntryEditorFollowsItsTableOfKeys) {
    struct Case {
        const char* what;
        const FormStyle* style;
        const FormField* field;
        std::string keys;
        FieldEntry entry;
        bool hasEntry;
        std::uint64_t beeps;
        std::string line1, line2;  // the field's cells afterwards
    };
    const FormStyle* profile = &kProfileStyle;
    const FormStyle* situation = &kSituationStyle;
    // The styles differ only in padding: with "ab" and "cd" typed, profile pads the first line to
    // "ab   " and situation the second to "cd   ". A refused key beeps once and changes nothing,
    // so "abcdef" keeps five letters with one beep. Backspace on an empty line is silent.
    const Case cases[] = {
        {"Enter on an empty one-line field", profile, &kShort, "{Enter}", {"", ""}, false, 0, blanks(5), ""},
        {"Enter on the empty first line of two", profile, &kDouble, "{Enter}", {"", ""}, false, 0, blanks(5), blanks(5)},
        {"the same in situation", situation, &kDouble, "{Enter}", {"", ""}, false, 0, blanks(5), blanks(5)},
        {"a one-line entry", profile, &kShort, "ab{Enter}", {"ab", ""}, true, 0, "ab   ", ""},
        {"a full line beeps at a printable key", profile, &kShort, "abcdef{Enter}", {"abcde", ""}, true, 1, "abcde", ""},
        {"Backspace drops the last character", profile, &kShort, "abc{Bksp}{Enter}", {"ab", ""}, true, 0, "ab   ", ""},
        {"Backspace on an empty line is ignored", profile, &kShort, "{Bksp}a{Enter}", {"a", ""}, true, 0, "a    ", ""},
        {"~, Delete and the arrows beep", profile, &kShort, "a~{Del}{Left}{F1}b{Enter}", {"ab", ""}, true, 4, "ab   ", ""},
        {"typed letters keep their case", profile, &kShort, "aB{Enter}", {"aB", ""}, true, 0, "aB   ", ""},
        {"profile pads the first line", profile, &kDouble, "ab{Enter}cd{Enter}", {"ab   ", "cd"}, true, 0, "ab   ", "cd   "},
        {"line 2 cannot reach back to line 1", profile, &kDouble, "ab{Enter}{Bksp}{Bksp}c{Enter}", {"ab   ", "c"}, true, 0,
         "ab   ", "c    "},
        {"profile: an empty second line", profile, &kDouble, "ab{Enter}{Enter}", {"ab   ", ""}, true, 0, "ab   ", blanks(5)},
        {"situation pads the second line", situation, &kDouble, "ab{Enter}cd{Enter}", {"ab", "cd   "}, true, 0, "ab   ",
         "cd   "},
        {"situation: an empty second line", situation, &kDouble, "ab{Enter}{Enter}", {"ab", blanks(5)}, true, 0, "ab   ",
         blanks(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine gives each case a blank screen. The text file has to be opened again on
        // it, and the engine built after it, since the engine is given this machine.
        machine = std::make_unique<Machine>(true);
        openText(kText);
        FormEngine form(*machine, state, *c.style);
        form.entryColour();
        form.drawUnderlines(*c.field);
        const auto beepsBefore = machine->keyboard.beepCount();
        FieldEntry entry;
        ASSERT_TRUE(withKeys(c.keys, [&] { entry = form.editField(*c.field); }));
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(form.hasEntry(), c.hasEntry);
        EXPECT_EQ(machine->keyboard.beepCount() - beepsBefore, c.beeps);
        // The entry is five wide from column 35. After Enter no underscore may be left, so unused
        // places read as blanks.
        EXPECT_EQ(text(c.field->entry.row, 35, 5), c.line1);
        if (c.field->lines == 2) {
            EXPECT_EQ(text(c.field->entry.row + 1, 35, 5), c.line2);
        }
        EXPECT_EQ(state.lastKeyCode, 13);
        EXPECT_FALSE(machine->display.cursorVisible());
    }
}

TEST_F(FormEngineTest, TheEditorShowsTheFieldAsItIsTyped) {
    FormEngine form(*machine, state, kProfileStyle);
    form.entryColour();
    form.drawUnderlines(kShort);
    // The script ends without Enter, so the editor is still waiting when the screen is checked.
    // Five letters fill columns 35 to 39, Backspace frees 39, and the refused ~ leaves the cursor
    // there.
    EXPECT_FALSE(withKeys("abcde{Bksp}~", [&] { form.editField(kShort); }));
    EXPECT_EQ(text(8, 35, 5), "abcd_") << "Backspace puts back one underscore";
    EXPECT_EQ(machine->display.cursorColumn(), 39) << "the cursor stands on it";
    EXPECT_TRUE(machine->display.cursorVisible());
    EXPECT_EQ(attr(8, 35), kEntry);
    EXPECT_EQ(state.lastKeyCode, 126) << "the code of every key is kept, refused ones too";

    EXPECT_FALSE(withKeys("{Right}", [&] { form.editField(kShort); }));
    EXPECT_EQ(state.lastKeyCode, 0) << "an extended key has character code 0";
}

// Two records share a row, and each gives 39 characters because its first is dropped: the first
// record fills columns 2 to 40 and the second starts at 41.
TEST_F(FormEngineTest, ExplanationBlocksTakeTwoRecordsALineAndEndBeforeTheNextMark) {
    FormEngine form(*machine, state, kProfileStyle);
    form.entryColour();
    form.showExplanationBlock();
    // Three records: a line of 78 characters, then one of 39; the first character of each record is left out.
    EXPECT_EQ(text(22, 2, 78), std::string("Odd block, first record") + blanks(16) + "its second record" + blanks(22));
    EXPECT_EQ(text(23, 2, 39), "and a third" + blanks(28));
    EXPECT_EQ(text(23, 41, 39), blanks(39));
    EXPECT_EQ(text(22, 1, 1), " ");
    EXPECT_EQ(attr(22, 2), kEntry) << "in the colours in force";
    // The pointer is left on the first record of the next block, so successive calls walk through
    // the text.
    EXPECT_EQ(form.textPointer(), 6);

    // Clearing first makes the blank cells checked below speak for the second block and not for
    // what the first one left.
    form.clearExplanationArea();
    form.showExplanationBlock();
    // A ">" anywhere in a record other than the block's first ends the block before it.
    EXPECT_EQ(text(22, 2, 11), "Even block ");
    EXPECT_EQ(text(22, 41, 20), blanks(20));
    EXPECT_EQ(text(23, 2, 20), blanks(20));
    // Record 7 holds a ">" in its middle, so the block that starts at 6 is one record long and the
    // pointer stops at 7, not 8.
    EXPECT_EQ(form.textPointer(), 7);
}

TEST_F(FormEngineTest, SkippingPassesWholeBlocksAndALongBlockIsACourseFault) {
    FormEngine form(*machine, state, kProfileStyle);
    // The two blocks skipped are records 3 to 5 and record 6 alone.
    form.skipExplanationBlocks(2);
    EXPECT_EQ(form.textPointer(), 7);
    form.skipExplanationBlocks(1);  // ">Even block" ended at its own ">" record 7, which makes a block of one
    EXPECT_EQ(form.textPointer(), 8);
    try {
        // Seven records at two a row need four rows, and rows 22 to 24 hold six records at most.
        // The error names the block's first record, 8, not the one that no longer fits.
        form.showExplanationBlock();
        FAIL() << "seven records do not fit rows 22 to 24";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.file(), "LESN.DAT");
        EXPECT_EQ(e.record(), 8);
    }
}

TEST_F(FormEngineTest, TheYesNoKeyBeepsAtEveryOtherKey) {
    FormEngine form(*machine, state, kProfileStyle);
    char answer = 0;
    // The keys x, F1 and q are refused with a beep each, which makes three; n is taken without
    // one.
    ASSERT_TRUE(withKeys("x{F1}qn", [&] { answer = form.readYesNo(); }));
    EXPECT_EQ(answer, 'n') << "lower case comes back as typed";
    EXPECT_EQ(machine->keyboard.beepCount(), 3u);

    ASSERT_TRUE(withKeys("Y", [&] { answer = form.readYesNo(); }));
    EXPECT_EQ(answer, 'Y');
}

TEST_F(FormEngineTest, TheSpaceBarWaitIgnoresOtherKeysQuietlyAndBlanksRow24) {
    FormEngine form(*machine, state, kProfileStyle);
    form.normalColour();
    // The keys run out while the wait is still on, so the prompt can be checked. It is 32
    // characters long and covers columns 48 to 79.
    EXPECT_FALSE(withKeys("ab{F1}", [&] { form.spaceBarWait({24, 48}); }));
    EXPECT_EQ(text(24, 48, 32), "Press the SPACE BAR to continue.");
    EXPECT_EQ(attr(24, 48), kNormal);
    ASSERT_TRUE(withKeys(" ", [&] { form.spaceBarWait({24, 48}); }));
    // The space bar blanks the whole row, not just the prompt's columns.
    EXPECT_EQ(text(24, 1, 80), blanks(80));
    EXPECT_EQ(machine->keyboard.beepCount(), 0u);
}

// The first pass through the page shows an explanation block for each field. The change rounds
// then ask about each item in turn and store a new entry over the old one.
TEST_F(FormEngineTest, ChangesReplaceAnItemWithoutExplanations) {
    const std::vector<FormField> page = {kShort, kDouble};
    std::vector<FieldEntry> entries(2);
    FormEngine form(*machine, state, kProfileStyle);
    bool hasEntry = false;
    // Both fields filled in; then changes: item 1 kept, item 2 changed and left empty at once; then no more.
    const std::string keys = "ab{Enter}cd{Enter}ef{Enter}" "y" "n" "y{Enter}" "n";
    ASSERT_TRUE(withKeys(keys, [&] { hasEntry = form.enterPage(page, entries); }));
    EXPECT_EQ(entries[0], (FieldEntry{"ab", ""}));
    EXPECT_EQ(entries[1], (FieldEntry{"", ""}));
    EXPECT_TRUE(hasEntry) << "emptying an item later does not take the entry back";
    // The blocks used are records 3 to 5 and record 6, which leaves the pointer at 7. A block
    // shown during a change would have moved it further.
    EXPECT_EQ(form.textPointer(), 7) << "two blocks for two fields, none in change mode";
    EXPECT_EQ(text(10, 35, 5), blanks(5));
    EXPECT_EQ(text(11, 35, 5), blanks(5));
    EXPECT_EQ(text(8, 6, 8), "\x10 Short:");
    EXPECT_EQ(attr(8, 6), kNormal) << "the mark is back in the normal colour";
    EXPECT_EQ(text(22, 1, 80), blanks(80));

    // Stop at the question for item 2 of a second round: the mark is lit, the question asked.
    std::vector<FieldEntry> again(2);
    FormEngine second(*machine, state, kProfileStyle);
    // Item 2 is left empty with one Enter, y starts a round of changes and n keeps item 1, so the
    // keys run out at the question for item 2. By then the mark of item 1 must be back in the
    // normal colour.
    EXPECT_FALSE(withKeys("ab{Enter}{Enter}yn", [&] { second.enterPage(page, again); }));
    EXPECT_EQ(text(22, 39, 41), "Would you like to change this item? (Y/N)");
    EXPECT_EQ(attr(22, 39), kNormal);
    EXPECT_EQ(attr(10, 6), kEntry);
    EXPECT_EQ(attr(10, 8), kNormal) << "only the mark is lit, not the label";
    EXPECT_EQ(attr(8, 6), kNormal);
}

TEST_F(FormEngineTest, TheGuideReminderAndPrintingFollowTheOutputMode) {
    struct Case {
        Number outputMode;
        bool reminder, printing;
    };
    // Mode 1 only reminds and mode 2 only prints; 0 and 3 stand for the other values, which do
    // both.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, true, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.outputMode);
        machine = std::make_unique<Machine>(true);
        openText(kText);
        state.answers[kOutputMode] = c.outputMode;
        // A nonzero prompt code shows whether the reminder ran: it resets the code to 0, and a
        // skipped reminder leaves 51.
        state.promptCode = 51;
        FormEngine form(*machine, state, kProfileStyle);
        EXPECT_EQ(form.printing(), c.printing);
        // With no keys to read, withKeys returns false exactly when the engine waits, so its
        // result is the opposite of the reminder flag.
        EXPECT_EQ(withKeys("", [&] { form.guideReminder(); }), !c.reminder) << "the reminder waits for the space bar";
        if (c.reminder) {
            EXPECT_EQ(text(22, 1, 46), "Record this information in your Program Guide.");
            EXPECT_EQ(attr(22, 1), kEntry);
            EXPECT_EQ(text(24, 48, 32), "Press the SPACE BAR to continue.");
            EXPECT_EQ(attr(24, 48), kNormal);
            EXPECT_EQ(state.promptCode, 0);
            // This second call draws the reminder anew and gets its space bar, after which rows 22
            // and 24 must both be blank.
            ASSERT_TRUE(withKeys(" ", [&] { form.guideReminder(); }));
            EXPECT_EQ(text(22), blanks(80));
            EXPECT_EQ(text(24), blanks(80));
        } else {
            EXPECT_EQ(state.promptCode, 51);
            EXPECT_EQ(text(22), blanks(80));
        }
    }
}

TEST_F(FormEngineTest, APrinterFaultIsCaughtAndTheSheetDropped) {
    const auto out = root / "partial.out";
    // This printer takes one line and faults at the second. The fault leaves the callback before
    // sent is raised again, so the count stays at 1 and "three" is never tried.
    machine->printer = makePrinter("fail:2:" + out.string());
    FormEngine form(*machine, state, kProfileStyle);
    int sent = 0;
    EXPECT_FALSE(form.print([&](Printer& p) {
        for (const char* line : {"one", "two", "three"}) {
            p.line(line);
            ++sent;
        }
    }));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(readFile(out), "one\r\n");

    // With a working printer in place, the same engine must print again: an earlier fault does not
    // switch printing off.
    printToFile();
    EXPECT_TRUE(form.print([](Printer& p) { p.line("fine"); }));
    EXPECT_EQ(printed(), "fine\r\n");
}

TEST_F(FormEngineTest, TheFaultTextMustEndAboveThePrompt) {
    // The fault text starts at textFirstRecord plus the style's offset, so subtracting the offset
    // here makes it start at record 3.
    state.textFirstRecord = 3 - kProfileStyle.faultTextOffset;  // the fault text from record 3 ...
    state.textLastRecord = 3 + 15;                              // ... for 16 rows
    FormEngine form(*machine, state, kProfileStyle);
    try {
        // The CourseError reaches the catch below because withKeys catches only KeysExhausted.
        // Records 3 to 18 at one a row would fill rows 9 to 24, and 24 belongs to the prompt.
        withKeys(" ", [&] { form.showFaultText(); });
        FAIL() << "16 rows from row 9 reach the prompt's row";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.record(), 3);
    }
    // One record fewer ends at row 23 and fits. The false result below then means that the text
    // was shown and the engine is waiting for a key.
    state.textLastRecord = 3 + 14;
    FormEngine fits(*machine, state, kProfileStyle);
    EXPECT_FALSE(withKeys("", [&] { fits.showFaultText(); }));
    // Unlike the explanation blocks, the fault text gives each record a row of its own and keeps
    // its first character, so the ">" shows. Row 23 holds the fifteenth record, 17.
    EXPECT_EQ(text(9, 20, 40), ">Odd block, first record" + blanks(16)) << "all 40 characters of each record";
    EXPECT_EQ(text(23, 20, 6), ">Five ");
}

}  // namespace
}  // namespace sc
