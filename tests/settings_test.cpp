// The course and learner settings: documented defaults, overrides, and strict
// rejection of unknown keys and wrong types with the file and key named.
#include <gtest/gtest.h>

#include "course_fixture.hpp"
#include "state/course_settings.hpp"
#include "state/learner_settings.hpp"
#include "state/settings_reader.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::writeFile;

// Loads course and learner settings from TOML files and checks the values that come back or the
// SettingsError thrown. Tests that need a file write it under the fixture's folders first, because
// the loaders read from disk. One test does arithmetic on the default layouts and command lengths,
// which have to agree with each other. The error test rewrites one course.toml for each bad input
// and looks for a telling piece of the message.
class Settings : public CourseFixture {};

TEST_F(Settings, AFolderWithoutCourseTomlTakesTheDefaults) {
    const CourseSettings s = loadCourseSettings(courseDir);
    EXPECT_EQ(s.scriptFile, "LESSON.SCR");
    EXPECT_EQ(s.nextProgram, "DRIV");
    // The index is the command code, so command 2 has length 60 and command 6 has 65. The array
    // also has a place for code 0, which makes 21 entries for codes 0 to 20.
    const std::array<long, 21> lengths = {2, 24, 60, 8, 16, 2, 65, 6, 14, 17, 18, 25, 22, 9, 41, 58, 2, 0, 0, 0, 0};
    EXPECT_EQ(s.commandLengths, lengths);
    EXPECT_EQ(s.commandLayouts[2], "160101060202080804010401050101");
    EXPECT_EQ(s.commandLayouts[6], "1801010602020808040104010501020101");
    EXPECT_EQ(s.commandLayouts[14], "03010106020201010102020202020202020202020202020106");
    EXPECT_EQ(s.commandLayouts[15], "1101010602020101010202020202020202020202020202010601");
    EXPECT_EQ(s.endPromptWide, 48);
    EXPECT_EQ(s.endPromptNarrow, 0);
    EXPECT_EQ(s.endPromptBase, 0);
    EXPECT_EQ(s.endPromptKey, 3);
    EXPECT_EQ(s.programs.at("DRIV"), "driver");
    EXPECT_EQ(s.programs.at("EXIT"), "exit");
    EXPECT_EQ(s.learner.offeringKind, "product");
    EXPECT_EQ(s.learner.outputMode, 1);
    EXPECT_EQ(s.passingScore, -1) << "no passing score: no success status";
}

// The fixed columns that the driver reads beside each split layout.
TEST_F(Settings, DefaultLayoutsAgreeWithTheCommandsFixedColumns) {
    const CourseSettings s = loadCourseSettings(courseDir);
    // A layout is a row of two-digit numbers: the first is the start column, the rest are operand
    // widths. The loop starts at 2 to skip the start column. "1601010602..." therefore begins at
    // column 16 with widths 1, 1, 6 and 2. std::stoi reads in base ten, so "08" is 8.
    auto widths = [](const std::string& layout) {
        std::vector<int> w;
        for (std::size_t i = 2; i < layout.size(); i += 2) w.push_back(std::stoi(layout.substr(i, 2)));
        return w;
    };
    auto start = [](const std::string& layout) { return std::stoi(layout.substr(0, 2)); };
    auto sum = [](const std::vector<int>& w) { int n = 0; for (int x : w) n += x; return n; };

    // Question: operands fill columns 16 to 60 exactly; the key list starts at 61.
    EXPECT_EQ(start(s.commandLayouts[2]), 16);
    EXPECT_EQ(widths(s.commandLayouts[2]), (std::vector<int>{1, 1, 6, 2, 2, 8, 8, 4, 1, 4, 1, 5, 1, 1}));
    // The widths add up to 45, and 16 + 45 = 61 is the first column after the operands. A width
    // changed alone would shift the operands after it and make them run into the key list or leave
    // a gap.
    EXPECT_EQ(start(s.commandLayouts[2]) + sum(widths(s.commandLayouts[2])), 61);
    // Text page: operands 1 to 5 in columns 18 to 29, the pause count two wide.
    const auto page = widths(s.commandLayouts[6]);
    EXPECT_EQ(start(s.commandLayouts[6]), 18);
    EXPECT_EQ(std::vector<int>(page.begin(), page.begin() + 5), (std::vector<int>{1, 1, 6, 2, 2}));
    EXPECT_EQ(page.size(), 16u);
    // Index 13 is the fourteenth operand, as the vector counts from zero.
    EXPECT_EQ(page[13], 2);
    // The widths sum to 48, so the last operand ends in column 18 + 48 - 1 = 65, exactly the
    // length of command 6. One more column would fail.
    EXPECT_LE(start(s.commandLayouts[6]) + sum(page) - 1, s.commandLengths[6]);
    // Layout recall: from column 3, operands 1 to 5 as on a page, 24 operands in all.
    const auto layout = widths(s.commandLayouts[14]);
    EXPECT_EQ(start(s.commandLayouts[14]), 3);
    EXPECT_EQ(layout.size(), 24u);
    EXPECT_EQ(std::vector<int>(layout.begin(), layout.begin() + 5), (std::vector<int>{1, 1, 6, 2, 2}));
    // A stored definition (operands 6 to 24) fits the define-layout command from column 4.
    EXPECT_EQ(3 + (sum(layout) - 12), s.commandLengths[14]);
    // Menu: the same 24 layout operands and the plain flag.
    auto menu = widths(s.commandLayouts[15]);
    EXPECT_EQ(menu.size(), 25u);
    EXPECT_EQ(std::vector<int>(menu.begin(), menu.begin() + 24), layout);
    // The launch command's argument list begins at column 25.
    EXPECT_GE(s.commandLengths[1], 24);
}

TEST_F(Settings, CourseTomlOverridesFieldsAndTheProgramTable) {
    writeFile(courseDir / "course.toml", R"(
scriptFile = "INTRO.SCR"
courseDir = "C:\\COURSE\\"
promptTexts = ["one", "two", "three", "four", "five", "six", "seven", "eight", "neuf \u00e9"]
displayFlagA = true
passingScore = 4
palette = { 2 = 9, 14 = 15 }
[programs]
quiz = "quiz"
[learner]
learnerFirstName = "Ann"
outputMode = 2
)");
    const CourseSettings s = loadCourseSettings(courseDir);
    EXPECT_EQ(s.scriptFile, "INTRO.SCR");
    EXPECT_EQ(s.courseDir, "C:\\COURSE\\");
    EXPECT_EQ(s.promptTexts[8], "neuf \x82");  // é in code page 437
    EXPECT_TRUE(s.displayFlagA);
    EXPECT_EQ(s.passingScore, 4);
    EXPECT_EQ(s.palette[2], 9);
    EXPECT_EQ(s.palette[14], 15);
    // Entry 3 is not in the file and keeps its default, its own number: a palette table changes
    // the named entries and leaves the rest.
    EXPECT_EQ(s.palette[3], 3);
    // The file spells the key in lower case, but it is found in upper case. at() throws if the key
    // is absent, where [] might add an empty entry.
    EXPECT_EQ(s.programs.at("QUIZ"), "quiz");
    EXPECT_EQ(s.learner.learnerFirstName, "Ann");
    EXPECT_EQ(s.learner.outputMode, 2);
}

TEST_F(Settings, BadSettingsNameTheFileTheKeyAndWhatWasExpected) {
    struct Case {
        std::string toml;
        std::string needle;
    };
    // One character over the limit of 255, so the test sits right at the edge.
    const std::string tooLong = "[learner]\ncustomerName = \"" + std::string(256, 'x') + "\"";
    const std::string longKey = std::string(5000, 'k') + " = 1";
    const std::vector<Case> cases = {
        {"scriptFle = \"X\"", "unknown key 'scriptFle'"},
        {"scriptFile = 3", "key 'scriptFile': expected a text"},
        {"promptTexts = [\"a\"]", "key 'promptTexts': expected an array of 9 texts"},
        {"commandLengths = [1,2]", "key 'commandLengths': expected an array of 21"},
        {"graphicsMode = \"one\"", "key 'graphicsMode': expected a whole number"},
        {"displayFlagB = 1", "key 'displayFlagB': expected true or false"},
        {"passingScore = -1", "key 'passingScore': expected a whole number from 0 to 9999"},
        {"palette = { 2 = 16 }", "key 'palette.2': expected a whole number from 0 to 15"},
        {"palette = { 15 = 1 }", "unknown key 'palette.15'"},
        {"[programs]\nQZ = \"quiz\"", "programs.QZ"},
        {"[learner]\nofferingKind = \"Product\"", "key 'learner.offeringKind'"},
        {"[learner]\noutputMode = 3", "key 'learner.outputMode': expected a whole number from 1 to 2"},
        {"[learner]\nprinter = \"lpt1\"", "key 'learner.printer'"},
        {"pressKeyText = \"\u4e2d\"", "U+4E2D"},
        {"scriptFile = ", "line 1"},
        {tooLong, "at most 255 characters"},
        {longKey, "unknown key 'kkkkk"},
        // The lesson script is a file of the course folder, never a path.
        {"scriptFile = \"/etc/passwd\"", "key 'scriptFile': expected the name of a file in the course folder"},
        {"scriptFile = \"\"", "key 'scriptFile'"},
        {"scriptFile = \"../x\"", "key 'scriptFile'"},
        {"scriptFile = \"..\"", "key 'scriptFile'"},
        {"scriptFile = \"B:LESSON.SCR\"", "key 'scriptFile'"},
        {"scriptFile = \"sub\\\\LESSON.SCR\"", "key 'scriptFile'"},
        {"id = \"../up\"", "key 'id'"},
        {"id = \".hidden\"", "key 'id'"},
        {"id = \"\"", "key 'id'"},
        {"title = \"two\\nlines\"", "key 'title': expected one line of 1 to 60 characters"},
        {"version = \"" + std::string(21, '9') + "\"", "key 'version': expected a text of at most 20 characters"},
        // A NUL would cut the course's text short.
        {"[learner]\nlearnerFirstName = \"A\\u0000n\"", "key 'learner.learnerFirstName': expected a text without NUL"},
        // Faults the parser finds name the key of their line too.
        {"pressKeyText = \"\xFF\xFE\"", "line 1, key 'pressKeyText'"},
        {"graphicsMode = 99999999999999999999999", "line 1, key 'graphicsMode'"},
        {"[learner]\n\ncustomerName = \"A\x01\"", "line 3, key 'learner.customerName'"},
        {"promptTexts = " + std::string(300, '[') + std::string(300, ']'), "line 1, key 'promptTexts'"},
        {"\n[", "line 2"},
        {"[learner\nx = 1", "line 1, key [learner]"},
    };
    for (const Case& c : cases) {
        writeFile(courseDir / "course.toml", c.toml);
        try {
            loadCourseSettings(courseDir);
            // Reached only when the load did not throw. It records the failure and lets the loop
            // go on, so one run shows all the inputs wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.toml.substr(0, 80);
        } catch (const SettingsError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("course.toml"), std::string::npos) << what;
            EXPECT_NE(what.find(c.needle), std::string::npos) << "for " << c.toml.substr(0, 80) << ": " << what;
            // The key of 5000 letters and the 600 brackets put this limit to the test: a message
            // that quoted them in full would exceed it.
            EXPECT_LT(what.size(), 400u) << "the message quotes a short piece of the file only";
        }
    }
}

TEST_F(Settings, TheLearnerFileOverridesTheCoursesDefaults) {
    LearnerSettings defaults;
    defaults.companyName = "Course Co";
    defaults.learnerFirstName = "Default";
    // The keys stand at the top level here, not under [learner] as in course.toml. companyName is
    // left out so that its value has to come from `defaults`.
    writeFile(root / "learner.toml", "learnerFirstName = \"Beth\"\nofferingKind = \"service\"\nprinter = \"fail:3\"\n");
    const LearnerSettings l = loadLearnerSettings(root / "learner.toml", defaults);
    EXPECT_EQ(l.learnerFirstName, "Beth");
    EXPECT_EQ(l.companyName, "Course Co");
    EXPECT_EQ(l.offeringKind, "service");
    EXPECT_EQ(l.printer, "fail:3");

    writeFile(root / "learner.toml", "companyName = 7\n");
    EXPECT_THROW(loadLearnerSettings(root / "learner.toml", defaults), SettingsError);
    // A missing learner file is an error, unlike a missing course.toml, which gives the defaults.
    EXPECT_THROW(loadLearnerSettings(root / "missing.toml", defaults), SettingsError);
}

}  // namespace
}  // namespace sc
