// profile: the title box and the pages, the two printed sheets, the screen
// fallback for a printer fault and the hand-back.
#include <gtest/gtest.h>

#include "forms/form_programs.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Records 3 to 66: an explanation block of four records for each of the sixteen
// fields; 67 ends the last block; 68 and 69 are the printer-fault text.
std::vector<std::string> profileText() {
    // Two header records, 16 blocks of four and three closing records make 69. Field f starts at
    // record 4f - 1: field 1 at 3, field 14 at 55, field 16 at 63.
    std::vector<std::string> r = {"PROFILE", "TEXT"};
    for (int f = 1; f <= 16; ++f) {
        char first[40];
        std::snprintf(first, sizeof first, ">Field %02d explained", f);
        r.insert(r.end(), {first, " on two records", " and a second line", " of it."});
    }
    r.insert(r.end(), {">", " THE PRINTER IS NOT READY.", " Check it, then press the space bar."});
    return r;
}

// Keys for the pages: each ends with N to the changes question.
const std::string kEmptyPage1 = repeat("{Enter}", 4) + "n";
// Page 2 has six fields of one line each. The pages hold 4 + 6 + 3 + 3 fields, which are the
// sixteen that have explanations.
const std::string kEmptyPage2 = repeat("{Enter}", 6) + "n";
// Three fields of two lines take only three Enters, because an empty first line skips the second.
const std::string kEmptyPage3 = repeat("{Enter}", 3) + "n";
const std::string kEmptyPage4 = kEmptyPage3;
// Six entries for four fields: the address and the characteristics each have a second line, which
// is asked for once the first is filled.
const std::string kPage1 =
    "Acme Ltd{Enter}Retail{Enter}10 Main St{Enter}Springfield{Enter}Family owned{Enter}since 1950{Enter}n";
const std::string kPage2 = "Jane Doe{Enter}Jane{Enter}555-0100{Enter}Buyer{Enter}5 years{Enter}10 years{Enter}n";
// "Rotary" opens a second line, so the additional Enter is needed to leave that line empty;
// without it "Golf" would land there.
const std::string kPage3 = "Married{Enter}two children{Enter}Rotary{Enter}{Enter}Golf{Enter}sailing{Enter}n";

// The four pages; with the guide reminder, a space bar after each.
std::string pages(const std::string& p1, const std::string& p2, const std::string& p3, const std::string& p4,
                  bool reminder = false) {
    // The space goes after the page's closing "n", since the reminder comes up only when the page
    // is done.
    const std::string after = reminder ? " " : "";
    return p1 + after + p2 + after + p3 + after + p4 + after;
}

// Values start in column 24, hence the 23 blanks before "Springfield". A filled first line of a
// two-line field is padded to its full width: 10 + 20 = 30 for the address, 12 + 48 = 60 for the
// characteristics. The form feed is part of the last line's text, so it comes before that line's
// "\r\n".
const std::string kCustomerSheet =
    "     CUSTOMER CHARACTERISTICS\r\n"
    "\r\n\r\n"
    "> CUSTOMER NAME:       Acme Ltd\r\n"
    "\r\n\r\n\r\n"
    "> MARKET SEGMENT:      Retail\r\n"
    "\r\n\r\n"
    "> ADDRESS:             10 Main St" + blanks(20) + "\r\n" +
    blanks(23) + "Springfield\r\n"
    "\r\n\r\n"
    "> CHARACTERISTICS:     \r\n"
    "     Family owned" + blanks(48) + "\r\n"
    "     since 1950\f\r\n";

// Adds to the program fixture what profile reads from the shared state: the text file's record
// range, the palette and the output mode. The default printer stays the one that fails at every
// line, so a test that expects a sheet calls printToFile() first.
class ProfileTest : public ProgramFixture {
protected:
    void SetUp() override {
        // Must come first: it makes the machine that openText() uses and fills the state that the
        // lines below change.
        ProgramFixture::SetUp();
        openText(profileText());
        state.textFirstRecord = 3;
        state.textLastRecord = 69;
        // These four numbers make up the attributes checked below, with the background in the high
        // half and the foreground in the low half. Background 1 with foreground 11 is 0x1B, and
        // with 15 it is 0x1F; background 3 with foreground 0 is 0x30.
        state.palette0 = 1;
        state.palette2 = 3;
        state.palette10 = 11;
        state.palette14 = 15;
        // Mode 2 prints without the guide reminder; mode 1 shows the reminder and prints nothing;
        // mode 3 does both.
        state.answers[kOutputMode] = 2;
    }
    // Runs profile as the driver starts it, with no prompt pending unless one is given.
    HandBack run(const std::string& keys, Number promptCode = 0) {
        // Set anew for each run, because an earlier run in the same test may have left its own
        // code, such as 51, in the state.
        state.promptCode = promptCode;
        return runProgram(&runProfile, keys);
    }

    static constexpr std::uint8_t kNormal = 0x1B, kEntry = 0x1F, kBlackOnScreen = 0x10, kBlackOnBox = 0x30;
};

TEST_F(ProfileTest, TheTitleBoxTheRuleAndTheFirstPage) {
    // With no keys the run stops at the first wait, which leaves the first page on the screen with
    // its first field open.
    ASSERT_EQ(run("").end, RunEnd::WaitingForKey);
    const Display& d = machine->display;
    EXPECT_EQ(d.mode(), ScreenMode::Text80);
    EXPECT_EQ(d.border(), 1);
    struct Run {
        // A stretch of equal cells in one row, with both end columns included.
        int row, from, to;
        std::uint8_t ch, attr;
    };
    // The box fills rows 1 to 3 up to column 79. Its shadow is drawn in black block characters,
    // down column 80 and along row 4 from column 2. The cell at row 1, column 80 has the same
    // colour for foreground and background, so its character does not show.
    for (const Run& r : {Run{1, 1, 79, ' ', kBlackOnBox}, Run{1, 80, 80, 220, 0x11}, Run{2, 1, 1, ' ', kBlackOnBox},
                         Run{2, 2, 14, 221, kBlackOnBox}, Run{2, 15, 15, ' ', kBlackOnBox}, Run{2, 65, 65, ' ', kBlackOnBox},
                         Run{2, 66, 78, 222, kBlackOnBox}, Run{2, 79, 79, ' ', kBlackOnBox},
                         Run{2, 80, 80, 219, kBlackOnScreen}, Run{3, 1, 79, ' ', kBlackOnBox},
                         Run{3, 80, 80, 219, kBlackOnScreen}, Run{4, 1, 1, ' ', kBlackOnScreen},
                         Run{4, 2, 80, 223, kBlackOnScreen}, Run{21, 1, 80, 196, kBlackOnScreen}}) {
        for (int c = r.from; c <= r.to; ++c) {
            EXPECT_EQ(d.charAt(r.row, c), r.ch) << "row " << r.row << ", column " << c;
            EXPECT_EQ(attr(r.row, c), r.attr) << "row " << r.row << ", column " << c;
        }
    }
    // The 49 characters run from column 16 to column 64, the two columns whose attributes are
    // checked next.
    EXPECT_EQ(text(2, 16, 49), " C  U  S  T  O  M  E  R     P  R  O  F  I  L  E  ");
    EXPECT_EQ(attr(2, 16), 0x3F);
    EXPECT_EQ(attr(2, 64), 0x3F);

    EXPECT_EQ(text(5, 3, 28), "\x11\x10 CUSTOMER CHARACTERISTICS ");
    EXPECT_EQ(attr(5, 3), kNormal);
    EXPECT_EQ(text(8, 6, 7), "\x10 Name:");
    EXPECT_EQ(attr(8, 6), kEntry) << "the mark of the field being typed is lit";
    EXPECT_EQ(attr(8, 8), kNormal);
    EXPECT_EQ(text(10, 6, 17), "\x10 Market Segment:");
    EXPECT_EQ(attr(10, 6), kNormal);
    EXPECT_EQ(text(12, 6, 10), "\x10 Address:");
    EXPECT_EQ(text(17, 6, 18), "\x10 Characteristics:");
    // The underlines, in the entry colour.
    EXPECT_EQ(text(8, 34, 26), " " + std::string(24, '_') + " ");
    EXPECT_EQ(text(10, 35, 41), std::string(40, '_') + " ");
    EXPECT_EQ(text(12, 35, 31), std::string(30, '_') + " ");
    EXPECT_EQ(text(13, 35, 31), std::string(30, '_') + " ");
    // The underlines show how much each line takes: 60 characters here, 30 for the address. The
    // printed sheet pads to the same widths.
    EXPECT_EQ(text(19, 8, 62), " " + std::string(60, '_') + " ");
    EXPECT_EQ(text(20, 8, 62), " " + std::string(60, '_') + " ");
    EXPECT_EQ(text(18), blanks(80));
    EXPECT_EQ(attr(19, 9), kEntry);
    // Field 1's explanation below the rule.
    EXPECT_EQ(text(22, 1, 19), " Field 01 explained");
    // A block's four records fill two rows, two records to a row, with the text of the right half
    // starting at column 41.
    EXPECT_EQ(text(22, 41, 14), "on two records");
    EXPECT_EQ(text(23, 2, 17), "and a second line");
    EXPECT_EQ(text(23, 41, 6), "of it.");
    EXPECT_EQ(attr(22, 2), kEntry);
    EXPECT_TRUE(d.cursorVisible());
    EXPECT_EQ(d.cursorRow(), 8);
    EXPECT_EQ(d.cursorColumn(), 35);
    EXPECT_EQ(state.promptCode, 51) << "the end-of-exercise prompt is set before the pages";
}

TEST_F(ProfileTest, TheKeyPersonnelPagesFollowUnderTheirHeading) {
    // The script stops after the first line of page 4's first field. Since that line is filled,
    // the program now waits on the second.
    ASSERT_EQ(run(kPage1 + kEmptyPage2 + kEmptyPage3 + "Close{Enter}").end, RunEnd::WaitingForKey);
    // The blanks after the shorter heading prove that nothing is left of "CUSTOMER
    // CHARACTERISTICS".
    EXPECT_EQ(text(5, 3, 42), "\x11\x10 KEY PERSONNEL PROFILE" + blanks(18));
    EXPECT_EQ(text(8, 6, 22), "\x10 Communication style:");
    // Once a line is entered its remaining underline turns to blanks: 5 characters and 15 blanks
    // make the field's 20. The line below still has its underline.
    EXPECT_EQ(text(8, 35, 21), "Close" + std::string(15, ' ') + " ");
    EXPECT_EQ(text(9, 35, 20), std::string(20, '_'));
    EXPECT_EQ(text(11, 6, 16), "\x10 Best approach:");
    EXPECT_EQ(text(14, 6, 8), "\x10 Notes:");
    EXPECT_EQ(text(15, 35, 41), std::string(40, '_') + " ");
    EXPECT_EQ(text(16), blanks(80)) << "the page before is cleared";
    // Field 14 is the first on page 4, after 4 + 6 + 3 others. Its explanation stays while its
    // second line is typed.
    EXPECT_EQ(text(22, 2, 18), "Field 14 explained");
    EXPECT_EQ(machine->display.cursorRow(), 9);
}

TEST_F(ProfileTest, OnlyTheCustomerPagePrintsOnlyTheCustomerSheet) {
    printToFile();
    const HandBack h = run(pages(kPage1, kEmptyPage2, kEmptyPage3, kEmptyPage4));
    ASSERT_TRUE(h.handedBack) << h.error;
    EXPECT_EQ(printed(), kCustomerSheet);
}

TEST_F(ProfileTest, AnEmptyAddressPrintsAnEmptyFirstPartAndSecondLine) {
    printToFile();
    ASSERT_TRUE(run(pages("Acme{Enter}{Enter}{Enter}{Enter}n", kEmptyPage2, kEmptyPage3, kEmptyPage4)).handedBack);
    // An empty first part gets no padding, unlike the filled address in kCustomerSheet, but the
    // second line still gets its 23-blank indent.
    EXPECT_EQ(printed(),
              "     CUSTOMER CHARACTERISTICS\r\n"
              "\r\n\r\n"
              "> CUSTOMER NAME:       Acme\r\n"
              "\r\n\r\n\r\n"
              "> MARKET SEGMENT:      \r\n"
              "\r\n\r\n"
              "> ADDRESS:             \r\n" +
                  blanks(23) + "\r\n"
                  "\r\n\r\n"
                  "> CHARACTERISTICS:     \r\n"
                  "     \r\n"
                  "     \f\r\n");
}

TEST_F(ProfileTest, OnlyAKeyPersonnelPagePrintsOnlyTheKeyPersonnelSheet) {
    printToFile();
    ASSERT_TRUE(run(pages(kEmptyPage1, kEmptyPage2, kPage3, kEmptyPage4)).handedBack);
    auto empty = [](const char* label) { return std::string(label) + "\r\n\r\n\r\n"; };
    // An empty two-line field still prints its second line as the bare 22-blank indent of this
    // sheet.
    auto emptyTwoLines = [](const char* label) { return std::string(label) + "\r\n" + blanks(22) + "\r\n\r\n\r\n"; };
    // Filled first lines are padded to their own field's width: 7 + 23 = 30 for "Married", but 6 +
    // 14 = 20 for "Rotary". The five bare line feeds are the text of a single line, so just one
    // "\r\n" follows them.
    EXPECT_EQ(printed(),
              "\r\n"
              "      KEY PERSONNEL PROFILE\r\n"
              "\n\n\n\n\n" +
                  empty("> NAME:               ") + empty("> GREET AS:           ") + empty("> TELEPHONE:          ") +
                  empty("> POSITION:           ") + empty("> TIME WITH COMPANY:  ") + empty("> EXPERIENCE:         ") +
                  "> FAMILY STATUS:      Married" + blanks(23) + "\r\n" + blanks(22) + "two children\r\n\r\n\r\n" +
                  "> AFFILIATIONS:       Rotary" + blanks(14) + "\r\n" + blanks(22) + "\r\n\r\n\r\n" +
                  "> OTHER INTERESTS:    Golf" + blanks(26) + "\r\n" + blanks(22) + "sailing\r\n\r\n\r\n" +
                  emptyTwoLines("> COMMUNICATION STYLE:") + emptyTwoLines("> BEST APPROACH:      ") +
                  "> NOTES:              \r\n" + blanks(22) + "\f\r\n");
}

TEST_F(ProfileTest, NothingTypedPrintsNothingAndCannotFault) {
    // The default printer fails at every line: a sheet would show the fallback and wait for the space bar.
    const HandBack h = run(pages(kEmptyPage1, kEmptyPage2, kEmptyPage3, kEmptyPage4));
    ASSERT_TRUE(h.handedBack);
    // Row 9, column 20 is where the fault text would begin.
    EXPECT_EQ(text(9, 20, 25), blanks(25));
}

TEST_F(ProfileTest, AChangeReplacesTheValueThatIsPrinted) {
    printToFile();
    // The first "y" says that there are changes and the second picks the name, which is typed
    // again. "nnn" passes over the other three fields, and the last "n" answers the changes
    // question when it returns.
    const std::string page1 = "Acme{Enter}{Enter}{Enter}{Enter}" "y" "y" "Acme Ltd{Enter}" "nnn" "n";
    ASSERT_TRUE(run(pages(page1, kEmptyPage2, kEmptyPage3, kEmptyPage4)).handedBack);
    const std::string start = "     CUSTOMER CHARACTERISTICS\r\n\r\n\r\n> CUSTOMER NAME:       Acme Ltd\r\n";
    EXPECT_EQ(printed().substr(0, start.size()), start);
}

TEST_F(ProfileTest, TheHandBackAfterPrintingAndAfterTheGuideReminder) {
    struct Case {
        Number outputMode;
        bool reminder;
        Number promptCode;
        std::string sheet;
    };
    for (const Case& c : {Case{2, false, 51, kCustomerSheet}, Case{1, true, 0, ""}, Case{3, true, 0, kCustomerSheet}}) {
        SCOPED_TRACE(c.outputMode);
        // A new machine has no text file and no printer output set, so both are set up again. The
        // state carries over from case to case; making the printer anew also empties the file of
        // the previous case.
        machine = std::make_unique<Machine>(true);
        openText(profileText());
        printToFile();
        state.answers[kOutputMode] = c.outputMode;
        const HandBack h = run(pages(kPage1, kEmptyPage2, kEmptyPage3, kEmptyPage4, c.reminder));
        ASSERT_TRUE(h.handedBack) << h.error;
        EXPECT_EQ(h.startedFile, "DRIV");
        EXPECT_EQ(state.promptPos, "2579");
        EXPECT_EQ(state.promptCode, c.promptCode);
        EXPECT_EQ(printed(), c.sheet);
        EXPECT_EQ(machine->display.cursorRow(), 11);
        EXPECT_EQ(machine->display.cursorColumn(), 1);
        EXPECT_FALSE(machine->display.cursorVisible());
    }
}

TEST_F(ProfileTest, TheGuideReminderAfterAPage) {
    state.answers[kOutputMode] = 1;
    // The page's keys hold no space, so the run stops at the reminder.
    ASSERT_EQ(run(kPage1).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(22), "Record this information in your Program Guide." + blanks(34));
    EXPECT_EQ(text(23), blanks(80)) << "the explanation's second row is blanked too";
    EXPECT_EQ(text(24, 48, 32), "Press the SPACE BAR to continue.");
    EXPECT_EQ(state.promptCode, 0);
}

TEST_F(ProfileTest, AQuitAtThePromptHandsBackAtOnce) {
    // Text placed on the screen beforehand shows whether profile draws anything before it takes
    // the quit.
    machine->display.locate(1, 1);
    machine->display.print("DRIVER SCREEN");
    const HandBack h = run("q", 3);
    ASSERT_TRUE(h.handedBack);
    EXPECT_EQ(state.promptCode, 0);
    // Still the value from the fixture's set-up; a full run would have left "2579".
    EXPECT_EQ(state.promptPos, "2501");
    EXPECT_EQ(text(1, 1, 13), "DRIVER SCREEN");
}

TEST_F(ProfileTest, AFaultOnTheFirstLineShowsTheFaultTextThenTheCustomerPage) {
    // The default printer fails at once.
    const std::string keys = pages(kPage1, kEmptyPage2, kEmptyPage3, kEmptyPage4);
    ASSERT_EQ(run(keys).end, RunEnd::WaitingForKey);
    EXPECT_EQ(text(5), blanks(80)) << "the heading is blanked";
    EXPECT_EQ(text(8), blanks(80));
    EXPECT_EQ(text(9, 20, 40), " THE PRINTER IS NOT READY." + blanks(14));
    EXPECT_EQ(text(10, 20, 40), " Check it, then press the space bar." + blanks(4));
    EXPECT_EQ(attr(9, 20), kNormal);
    EXPECT_EQ(text(24, 48, 32), "Press the SPACE BAR to continue.");

    // This run starts profile over, so it needs the whole script again; the added space leaves the
    // fault text.
    const HandBack h = run(keys + " ");
    ASSERT_TRUE(h.handedBack) << "the customer page is the last one shown: no wait after it";
    EXPECT_EQ(text(5, 3, 28), "\x11\x10 CUSTOMER CHARACTERISTICS ");
    EXPECT_EQ(text(8, 6, 7), "\x10 Name:");
    // The blank after each value shows that the fallback draws no underline behind it.
    EXPECT_EQ(text(8, 35, 9), "Acme Ltd ");
    EXPECT_EQ(attr(8, 35), kNormal) << "the fallback shows everything in the normal colour";
    EXPECT_EQ(text(10, 35, 7), "Retail ");
    EXPECT_EQ(text(12, 35, 11), "10 Main St ");
    EXPECT_EQ(text(13, 35, 12), "Springfield ");
    EXPECT_EQ(text(17, 6, 18), "\x10 Characteristics:");
    EXPECT_EQ(text(19, 9, 13), "Family owned ");
    EXPECT_EQ(text(20, 9, 11), "since 1950 ");
    EXPECT_EQ(text(9, 20, 40).find("PRINTER"), std::string::npos);
    EXPECT_EQ(text(24), blanks(80));
    EXPECT_EQ(state.promptCode, 51);
    EXPECT_EQ(state.promptPos, "2579");
}

TEST_F(ProfileTest, AFaultInTheCustomerSheetDropsTheRestAndBothSheetsArePagesOnTheScreen) {
    const auto out = root / "partial.out";
    machine->printer = makePrinter("fail:5:" + out.string());
    const std::string keys = pages(kPage1, kPage2, kEmptyPage3, kEmptyPage4);
    // The one added space leaves the fault text, and the run then stops at the wait after the
    // customer page.
    ASSERT_EQ(run(keys + " ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(readFile(out), "     CUSTOMER CHARACTERISTICS\r\n\r\n\r\n> CUSTOMER NAME:       Acme Ltd\r\n")
        << "the lines before the fault, and no key personnel sheet after it";
    EXPECT_EQ(text(5, 3, 28), "\x11\x10 CUSTOMER CHARACTERISTICS ");
    EXPECT_EQ(text(8, 35, 9), "Acme Ltd ");
    EXPECT_EQ(text(24, 48, 32), "Press the SPACE BAR to continue.") << "a wait between two pages";

    // The printer is kept from the run before and is already past its fifth line, so this run
    // faults at its first line. The second space moves on to the key personnel page.
    ASSERT_TRUE(run(keys + "  ").handedBack);
    EXPECT_EQ(text(5, 3, 72), "\x11\x10 KEY PERSONNEL PROFILE" + blanks(48));
    EXPECT_EQ(text(8, 6, 7), "\x10 Name:");
    EXPECT_EQ(text(8, 35, 9), "Jane Doe ");
    EXPECT_EQ(text(10, 35, 5), "Jane ");
    EXPECT_EQ(text(18, 6, 13), "\x10 Experience:");
    EXPECT_EQ(text(18, 35, 9), "10 years ");
    // On the customer page this row held "Springfield".
    EXPECT_EQ(text(13, 35, 12), blanks(12)) << "the customer page is cleared";
    EXPECT_EQ(text(19), blanks(80));
}

// A printer that fails at any line of either sheet: the fault text and the pages
// follow, and the program hands back normally at "2579".
TEST_F(ProfileTest, AFaultAtEveryLineOfTheSheetsGivesTheFallbackAndTheHandBack) {
    const std::string keys = pages(kPage1, kPage2, kPage3, kEmptyPage4);
    printToFile();
    ASSERT_TRUE(run(keys).handedBack);
    const std::string sheets = printed();
    long lines = 0;
    // Counts the lines of a faultless run by their "\r\n"; bare line feeds inside a line do not
    // count. Adding 2 steps past the pair just found.
    for (auto at = sheets.find("\r\n"); at != std::string::npos; at = sheets.find("\r\n", at + 2)) ++lines;
    // Keeps the loop below from passing without having tried anything.
    ASSERT_GT(lines, 20);
    for (long n = 1; n <= lines; ++n) {
        SCOPED_TRACE("fault at line " + std::to_string(n));
        machine->printer = makePrinter("fail:" + std::to_string(n));
        // The spaces leave the fault text and the waits between pages. Spares do no harm, as the
        // hand-back ends the run with them unread; too few would end it at a wait, with handedBack
        // false.
        const HandBack h = run(keys + "    ");
        ASSERT_TRUE(h.handedBack) << h.error;
        EXPECT_EQ(state.promptPos, "2579");
    }
}

TEST_F(ProfileTest, AKeyPersonnelPageAloneIsShownUnderItsOwnHeading) {
    const std::string keys = pages(kEmptyPage1, kEmptyPage2, kPage3, kEmptyPage4);
    // One space is enough: it leaves the fault text, and the only page shown is also the last, so
    // no wait follows.
    ASSERT_TRUE(run(keys + " ").handedBack);
    EXPECT_EQ(text(5, 3, 42), "\x11\x10 KEY PERSONNEL PROFILE" + blanks(18));
    // The page keeps the layout it had for typing, with its two-line fields starting at rows 8, 11
    // and 14.
    EXPECT_EQ(text(8, 6, 16), "\x10 Family status:");
    EXPECT_EQ(text(8, 35, 8), "Married ");
    EXPECT_EQ(text(9, 35, 13), "two children ");
    EXPECT_EQ(text(11, 35, 7), "Rotary ");
    EXPECT_EQ(text(14, 35, 5), "Golf ");
    EXPECT_EQ(text(15, 35, 8), "sailing ");
}

}  // namespace
}  // namespace sc
