// checklist: the joined heading, the list text with its continued records, the
// eighteen mark places with check marks and item texts, and the hand-back.
#include <gtest/gtest.h>

#include <cstdio>

#include "display/display_programs.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using namespace sc::test;

constexpr char kCheck = static_cast<char>(251);

// A record of 40 characters whose last one is not a blank: it runs on into the next.
std::string continued(const std::string& text) {
    std::string r = text;
    r.resize(39, '.');
    return r + "#";
}

class Checklist : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        state.palette2 = 10;
        state.palette4 = 11;
        state.palette6 = 14;
        state.endPromptWide = 48;
        state.endPromptBase = 64;
        state.endPromptKey = 3;
        // The fifteen item records of places 1-4 and 7-16 (place 9's runs over two records).
        items = {">", "Two>", "Three>", "Four>x>y", "Seven>", "Eight>", continued("Nine runs on"),
                 "over two records>", "Ten>", "Eleven>", "Twelve>", "Thirteen>", "Fourteen>", "Fifteen>",
                 "Sixteen>"};
        // 29 list records: the first ten pair up into five lines, the rest stand alone.
        for (int i = 0; i < 29; ++i) {
            char number[4];
            std::snprintf(number, sizeof number, "%02d", i - i % 2);
            if (i >= 10) {
                list.push_back("List " + std::to_string(i));
            } else if (i % 2 == 0) {
                list.push_back(continued("List " + std::string(number) + " first part"));
            } else {
                list.push_back("second part of " + std::string(number));
            }
        }
    }

    // Records 1 and 2 the file's header, from record 3 (f) the heading, the list and the items.
    void open() {
        std::vector<std::string> all = {"HEADER ONE", "HEADER TWO", heading1, heading2};
        all.insert(all.end(), list.begin(), list.end());
        all.insert(all.end(), items.begin(), items.end());
        openText(all);
        state.textFirstRecord = 3;
        state.textLastRecord = 3;  // not used
    }

    HandBack run() {
        open();
        return runProgram(&runChecklist, "");
    }

    std::string heading1 = "CALL PREPARATION CHECK LIST", heading2 = std::string(39, '-') + "!";
    std::vector<std::string> list, items;
};

TEST_F(Checklist, TheHeadingRecordsAreAlwaysJoined) {
    ASSERT_TRUE(run().handedBack);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text80);
    EXPECT_EQ(text(1, 1, 80), "CALL PREPARATION CHECK LIST" + std::string(13, ' ') + std::string(39, '-') + " ")
        << "79 characters: the second record's last one is left out";
    EXPECT_EQ(attr(1, 1), Display::attributeOf(10, 0));
    EXPECT_EQ(machine->display.border(), 0);
}

TEST_F(Checklist, AContinuedListRecordLosesItsLastCharacter) {
    items.assign(14, ">");  // no item text over the list
    ASSERT_TRUE(run().handedBack);
    for (int line = 0; line < 4; ++line) {  // row 6 has check marks
        const int row = 2 + line;
        const std::string second = list[static_cast<std::size_t>(2 * line + 1)];
        EXPECT_EQ(text(row, 1, 39), list[static_cast<std::size_t>(2 * line)].substr(0, 39)) << "row " << row;
        EXPECT_EQ(text(row, 40, static_cast<int>(second.size())), second) << "row " << row;
    }
    EXPECT_EQ(text(7, 1, 8), "List 10 ");
    EXPECT_EQ(text(25, 1, 8), "List 28 ") << "24 lines on rows 2 to 25";
    EXPECT_EQ(attr(7, 1), Display::attributeOf(11, 0));
}

TEST_F(Checklist, TheEighteenPlacesShowCheckMarksAndItemTexts) {
    ASSERT_TRUE(run().handedBack);
    // Place 1's item is ">" alone: the list text under it stays.
    EXPECT_EQ(text(3, 16, 3), list[2].substr(15, 3));
    EXPECT_EQ(attr(3, 16), Display::attributeOf(11, 0));
    // Place 9: all forty characters of the first record, then the second up to its ">".
    EXPECT_EQ(text(11, 11, 57), continued("Nine runs on") + "over two records ");
    struct Mark {
        int row, column;
        std::string shown;
    };
    for (const Mark& m : {Mark{3, 46, "Two"}, Mark{4, 8, "Three"}, Mark{6, 3, std::string(1, kCheck)},
                          Mark{6, 42, std::string(1, kCheck)},
                          Mark{7, 25, "Seven"}, Mark{8, 25, "Eight"}, Mark{12, 29, "Ten"}, Mark{13, 23, "Eleven"},
                          Mark{14, 17, "Twelve"}, Mark{15, 15, "Thirteen"}, Mark{17, 26, "Fourteen"},
                          Mark{19, 26, "Fifteen"}, Mark{20, 22, "Sixteen"}, Mark{23, 4, std::string(1, kCheck)},
                          Mark{24, 4, std::string(1, kCheck)}}) {
        EXPECT_EQ(text(m.row, m.column, static_cast<int>(m.shown.size())), m.shown) << m.row << ", " << m.column;
        EXPECT_EQ(attr(m.row, m.column), Display::attributeOf(14, 0)) << m.row << ", " << m.column;
    }
    EXPECT_EQ(text(4, 57, 5), "Four ") << "only the text before the first \">\"";
}

TEST_F(Checklist, HandsBackWithTheWidePromptAndTheCursorHiddenAtRowTwo) {
    state.promptCode = 1;
    open();
    const auto r = runProgram(&runChecklist, " ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.promptPos, "2579");
    EXPECT_EQ(state.promptCode, 48 + 64 + 3);
    const Display& d = machine->display;
    EXPECT_FALSE(d.cursorVisible());
    EXPECT_EQ(d.cursorRow(), 2);
    EXPECT_EQ(d.cursorColumn(), 1);
}

TEST_F(Checklist, AQuitDrawsNothing) {
    machine->display.setTextMode(40);
    state.promptCode = 3;
    open();
    const auto r = runProgram(&runChecklist, "q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(machine->display.mode(), ScreenMode::Text40);
}

TEST_F(Checklist, TextThatDoesNotFitOrEndEndsTheCourseNamingTheRecord) {
    const std::string first = list[0];
    list[0] = "List 00 on its own";  // four continued records leave 25 lines for 24 rows
    auto r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("LESN.DAT, record 33"), std::string::npos) << r.error;

    list[0] = first;
    items[3] = "Four without an end";
    r = run();
    EXPECT_EQ(r.end, RunEnd::CourseError);
    EXPECT_NE(r.error.find("LESN.DAT, record 37"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(">"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace sc
