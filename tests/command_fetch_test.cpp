// Fetching script commands that span several records, and cutting operands.
#include <gtest/gtest.h>

#include "course_fixture.hpp"
#include "driver/command_fetch.hpp"

namespace sc {
namespace {

using test::CourseFixture;
using test::script;

class CommandFetch : public CourseFixture {
protected:
    // Opens a script whose command at record 4 is `first` followed by `rest`.
    void open(const std::vector<std::string>& commands) {
        writeScript(script(4, commands));
        machine = std::make_unique<Machine>();
        state = std::make_unique<CourseState>();
        machine->folder = CourseFolder(courseDir, "");
        startCourse(*machine, *state, CourseSettings{}, LearnerSettings{}, stateDir, true);
        state->scriptRecord = 4;
    }
};

TEST_F(CommandFetch, ACommandTakesItsLengthDividedByNineteenPlusOneRecords) {
    struct Case {
        Number length;
        long records;
    };
    for (const Case c : {Case{0, 1}, Case{18, 1}, Case{19, 2}, Case{38, 3}}) {
        open({"05000100020", "continued", "more", "more", "next"});
        state->commandLengths[5] = c.length;
        const ScriptCommand cmd = fetchCommand(*machine, *state);
        EXPECT_EQ(cmd.code, 5);
        EXPECT_EQ(cmd.record, 4);
        EXPECT_EQ(cmd.text.size(), static_cast<std::size_t>(19 * c.records)) << "length " << c.length;
        EXPECT_EQ(state->scriptRecord, 4 + c.records) << "length " << c.length;
        EXPECT_EQ(state->textFirstRecord, 1);
        EXPECT_EQ(state->textLastRecord, 2);
    }
}

TEST_F(CommandFetch, CodesOneTwoAndSevenAddTheirExtraLength) {
    // A question with five keys: 60 + 25 = 85 characters, five records.
    open({"0200100012   25", "", "", "", "", "next"});
    ScriptCommand cmd = fetchCommand(*machine, *state);
    EXPECT_EQ(cmd.code, 2);
    EXPECT_EQ(state->scriptRecord, 9);
    EXPECT_EQ(state->textFirstRecord, 10);
    EXPECT_EQ(state->textLastRecord, 12);

    // A launch: 24 + 15 = 39 characters, three records.
    open({"01               15QUIZ", "", "", "next"});
    cmd = fetchCommand(*machine, *state);
    EXPECT_EQ(state->scriptRecord, 7);

    // A branch: 6 + 13 = 19 characters, two records; columns 3-10 are stored all the same.
    open({"0713010002000300040", "", "next"});
    cmd = fetchCommand(*machine, *state);
    EXPECT_EQ(state->scriptRecord, 6);
    EXPECT_EQ(state->textFirstRecord, 1301);
    EXPECT_EQ(cmd.text.substr(0, 19), "0713010002000300040");
}

TEST_F(CommandFetch, ACodeOutsideTheTablesTakesOneRecord) {
    open({"99 junk", "next"});
    const ScriptCommand cmd = fetchCommand(*machine, *state);
    EXPECT_EQ(cmd.code, 99);
    EXPECT_EQ(state->scriptRecord, 5);
}

TEST_F(CommandFetch, TheSplitCutsOperandsByTheLayoutAndKeepsTheRest) {
    CourseState s;
    for (int i = 1; i <= 5; ++i) s.params[i] = "old" + std::to_string(i);
    // The start column only: no operand is set.
    s.commandLayouts[9] = "11";
    splitOperands(s, 9, "09        NAME01X");
    EXPECT_EQ(s.params[1], "old1");
    // Three operands, the last one reaching past the end of the text.
    s.commandLayouts[9] = "11040203";
    splitOperands(s, 9, "09        NAME01X");
    EXPECT_EQ(s.params[1], "NAME");
    EXPECT_EQ(s.params[2], "01");
    EXPECT_EQ(s.params[3], "X");
    EXPECT_EQ(s.params[4], "old4");
    // A layout that starts beyond the text gives empty operands.
    s.commandLayouts[9] = "300101";
    splitOperands(s, 9, "09        NAME01X");
    EXPECT_EQ(s.params[1], "");
    EXPECT_EQ(s.params[2], "");
    EXPECT_EQ(s.params[3], "X");
}

}  // namespace
}  // namespace sc
