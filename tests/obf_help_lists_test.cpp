// The aids of the chart entry: F1's help box of the entry kind and F2's typical
// objective list; both give back the chart screen and the entry exactly as they were.
#include <cstdio>

#include "obf_chart_fixture.hpp"

namespace sc::test {
namespace {

using HelpListsTest = ChartProgramTest;

// Keys that reach each entry kind: the first objective, its first feature, its first benefit.
const std::string kAtObjective = " ";
const std::string kAtFeature = " " + entry("Obj");
const std::string kAtBenefit = " " + entry("Obj") + entry("Feat") + "{Enter}";

bool sameCells(const ScreenAt& a, const ScreenAt& b) { return a.cells == b.cells; }

TEST_F(HelpListsTest, F1ShowsTheHelpBoxOfTheEntryKind) {
    struct {
        std::string keys;
        std::string helpText;
        std::uint8_t attribute;
    } cases[] = {
        {kAtObjective, "| OBJECTIVE HELP |", 0x4F},
        {kAtFeature, "| FEATURE HELP |", 0x1F},
        {kAtBenefit, "| BENEFIT HELP |", 0x2F},
    };
    for (const auto& c : cases) {
        restart();
        ASSERT_EQ(run(c.keys + "Ab{F1}").end, RunEnd::WaitingForKey);
        // Three rows rise to rows 23..25, centred: (80 - width) / 2 spare columns on the left.
        const int width = static_cast<int>(c.helpText.size());
        const int left = (80 - width) / 2 + 1;
        EXPECT_EQ(text(24, left, width), c.helpText) << c.helpText;
        EXPECT_EQ(text(23, left, width), "+" + std::string(static_cast<std::size_t>(width - 2), '-') + "+");
        EXPECT_EQ(text(25, left, width), "+" + std::string(static_cast<std::size_t>(width - 2), '-') + "+");
        EXPECT_EQ(attr(24, left), c.attribute);
        EXPECT_EQ(attr(24, left + width - 1), c.attribute);
        EXPECT_NE(attr(24, left + width), c.attribute);  // the screen beside the box stays
        EXPECT_FALSE(machine->display.cursorVisible());
    }
}

TEST_F(HelpListsTest, TheSpaceBarClosesTheHelpBoxAndTheEntryGoesOn) {
    ASSERT_EQ(run(kAtBenefit + "Ben{snap:before}{F1}{snap:box}xQ{Enter}{snap:keys} {snap:closed}efit{Enter}{Enter}").end,
              RunEnd::WaitingForKey);
    const ScreenAt &before = snaps.at("before"), &box = snaps.at("box"), &keys = snaps.at("keys"),
                   &closed = snaps.at("closed");
    EXPECT_EQ(shown(box, 24, 33, 16), "| BENEFIT HELP |");
    // Other keys do nothing, not even a beep.
    EXPECT_TRUE(sameCells(keys, box));
    EXPECT_EQ(keys.beeps, before.beeps);
    // Closed: the chart screen exactly as before, the cursor where it was.
    EXPECT_TRUE(sameCells(closed, before));
    EXPECT_EQ(closed.row, before.row);
    EXPECT_EQ(closed.column, before.column);
    EXPECT_EQ(before.row, 6);
    EXPECT_EQ(before.column, 34);
    EXPECT_TRUE(closed.cursorVisible);
    EXPECT_EQ(state.chartBenefits[1], pad("Benefit") + pad(""));
}

TEST_F(HelpListsTest, AHelpFileThatCannotBeShownShowsNoBoxAndSaysWhyInTheLog) {
    auto cells = [](int rows, int columns, std::size_t bytes) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(rows >> 8),
                                             static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(columns >> 8)};
        payload.resize(4 + bytes, 0x41);
        const auto image = makeMemoryImage(payload);
        return std::string(image.begin(), image.end());
    };
    struct {
        const char* what;
        std::optional<std::string> file;  // nothing: no file at all
        const char* logged;
    } cases[] = {
        {"missing", std::nullopt, "BENE.HLP: no such file"},
        {"not a memory image", std::string("plain text, not an image"), "not a memory image"},
        {"larger than the help buffer", cells(25, 80, 4000), "more than the 3082"},
        {"no rows", cells(0, 10, 0), "0 rows and 10 columns"},
        {"wider than the screen", cells(2, 81, 324), "2 rows and 81 columns"},
        {"cells missing", cells(3, 16, 90), "needs 96 bytes of cells"},
    };
    for (const auto& c : cases) {
        restart();
        std::filesystem::remove(courseDir / "BENE.HLP");
        if (c.file) writeFile(courseDir / "bene.hlp", *c.file);  // found ignoring case
        ASSERT_TRUE(machine->log.open(root / "course.log"));
        ASSERT_EQ(run(kAtBenefit + "Ben{snap:before}{F1}{snap:after}efit{Enter}{Enter}").end, RunEnd::WaitingForKey)
            << c.what;
        EXPECT_TRUE(sameCells(snaps.at("after"), snaps.at("before"))) << c.what;
        EXPECT_TRUE(snaps.at("after").cursorVisible) << c.what;
        EXPECT_EQ(state.chartBenefits[1], pad("Benefit") + pad("")) << c.what;
        const std::string log = readFile(root / "course.log");
        EXPECT_NE(log.find("no help box is shown"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    }
}

// The list line shown on each row 2..23 of the box, as far as it matches lines first..first+21.
void expectListFrom(const ScreenAt& s, int first, const std::string& label) {
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(shown(s, row, 21, 38), listText(first + row - 2)) << label << " row " << row;
        EXPECT_EQ(shown(s, row, 20, 1), "\xB3") << label << " row " << row;
        EXPECT_EQ(shown(s, row, 59, 1), "\xB3") << label << " row " << row;
    }
}

TEST_F(HelpListsTest, F2ShowsTheTypicalObjectiveList) {
    ASSERT_EQ(run(kAtObjective + "{F2}").end, RunEnd::WaitingForKey);
    const std::string rule(38, '\xC4');
    EXPECT_EQ(text(1, 20, 40), "\xDA" + rule + "\xBF");
    EXPECT_EQ(text(24, 20, 40), "\xC0" + rule + "\xD9");
    EXPECT_EQ(text(25), pad("            Arrow keys scroll chart. Space bar returns to OBF chart            ", 80));
    EXPECT_EQ(attr(25, 13), kRetype);  // palette14 on black
    EXPECT_EQ(text(2, 21, 38), listText(0));
    EXPECT_EQ(text(23, 21, 38), listText(21));
    const std::uint8_t box = (kLines << 4) | kOdd;  // palette5 on palette0
    EXPECT_EQ(attr(1, 20), box);
    EXPECT_EQ(attr(2, 20), box);
    EXPECT_EQ(attr(2, 59), box);
    EXPECT_EQ(attr(24, 59), box);
    // Each line in its record's colour: record 367 + 13 begins with "14".
    ASSERT_EQ(listRecord(13).substr(0, 2), "14");
    EXPECT_EQ(attr(15, 21), (kLines << 4) | 14);
    EXPECT_EQ(attr(15, 58), (kLines << 4) | 14);
    EXPECT_EQ(attr(2, 21), (kLines << 4) | 1);
    EXPECT_EQ(attr(3, 21), (kLines << 4) | 2);
    EXPECT_FALSE(machine->display.cursorVisible());
    EXPECT_TRUE(machine->keyboard.numLock());
    // The chart stays beside the box, and is kept on page 1.
    EXPECT_EQ(machine->display.charAt(5, 1), 0xBA);
    EXPECT_EQ(machine->display.page(1)[5 * 80 + 4].ch, '_');  // row 6, column 5
}

TEST_F(HelpListsTest, TheListScrollsWithTheKeypadAndStopsAtItsEnds) {
    ASSERT_EQ(run(kAtObjective + "Ab{snap:before}{F2}{snap:open}8{snap:back}2{snap:down}8{snap:up}"
                                 "{PgDn}{PgDn}3333{snap:six}3{snap:seven}9{snap:pageBack}{Down}{snap:down2}{Up}{Up}"
                                 "x{F1}{Enter}{snap:ignored} {snap:closed}c")
                  .end,
              RunEnd::WaitingForKey);
    const std::uint64_t beepsBefore = snaps.at("before").beeps;
    EXPECT_TRUE(sameCells(snaps.at("back"), snaps.at("open")));  // "8" at line 0 changes nothing
    expectListFrom(snaps.at("down"), 1, "2");
    expectListFrom(snaps.at("up"), 0, "8");
    // "3" six times (PgDn on the keypad with NumLock on): lines 105..126, records 472..493.
    expectListFrom(snaps.at("six"), 105, "3 x6");
    EXPECT_TRUE(sameCells(snaps.at("seven"), snaps.at("six")));
    expectListFrom(snaps.at("pageBack"), 83, "9");
    expectListFrom(snaps.at("down2"), 84, "Down");
    // The scrolled-in line takes its own colour: line 126 has colour 1 + 126 mod 15 = 7.
    EXPECT_EQ(shownAttr(snaps.at("six"), 23, 21), (kLines << 4) | 7);
    EXPECT_EQ(shownAttr(snaps.at("six"), 2, 21), (kLines << 4) | (1 + 105 % 15));
    // The borders never move.
    EXPECT_EQ(shown(snaps.at("six"), 1, 20, 1), "\xDA");
    EXPECT_EQ(shown(snaps.at("six"), 24, 20, 1), "\xC0");
    // Other keys are ignored without a beep; the space bar gives the chart back as it was.
    expectListFrom(snaps.at("ignored"), 82, "ignored");
    EXPECT_EQ(snaps.at("ignored").beeps, beepsBefore);
    EXPECT_TRUE(sameCells(snaps.at("closed"), snaps.at("before")));
    EXPECT_EQ(snaps.at("closed").row, 6);
    EXPECT_EQ(snaps.at("closed").column, 7);
    EXPECT_EQ(text(6, 5, 4), "Abc_");  // the entry goes on where it was
}

TEST_F(HelpListsTest, ATextFileWithoutTheWholeListIsACourseError) {
    std::vector<std::string> lines = {"SHORT", "HEADER"};
    for (long r = 3; r <= 400; ++r) lines.push_back(listRecord(static_cast<int>(r % 127)));
    openText(lines);
    const HandBack end = run(kAtObjective + "{F2}3");
    EXPECT_EQ(end.end, RunEnd::CourseError);
    EXPECT_NE(end.error.find("LESN.DAT"), std::string::npos) << end.error;
    EXPECT_NE(end.error.find("record 401"), std::string::npos) << end.error;
}

}  // namespace
}  // namespace sc::test
