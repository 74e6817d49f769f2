// namecopy fills the fill-ins from the course's names before its prompt wait.
#include <gtest/gtest.h>

#include "display/display_programs.hpp"
#include "program_fixture.hpp"

namespace sc {
namespace {

using test::ProgramFixture;

class Namecopy : public ProgramFixture {};

TEST_F(Namecopy, CopiesTheNamesAndHandsBackWithoutAPrompt) {
    state.offeringName = "FleetTrack";
    state.customerName = "Harbor Lines";
    state.companyName = "Northwind";
    state.contactFirstName = "Dana";
    state.contactLastName = "Reyes";
    // Slot 5 isn't one that namecopy fills, so its text has to survive.
    state.fillIns[5] = "kept";
    state.promptCode = 1;
    state.promptPos = "2510";
    state.promptText = "Press";
    // The blank is the key that ends the prompt wait.
    const auto r = runProgram(&runNamecopy, " ");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(r.startedFile, "DRIV");
    EXPECT_EQ(state.fillIns[2], "PRODUCT");
    EXPECT_EQ(state.fillIns[4], "FleetTrack");
    EXPECT_EQ(state.fillIns[7], "Harbor Lines");
    EXPECT_EQ(state.fillIns[8], "Northwind");
    EXPECT_EQ(state.fillIns[9], "Dana Reyes");
    EXPECT_EQ(state.fillIns[3], "Dana Reyes");
    EXPECT_EQ(state.fillIns[5], "kept");
    // Only the code is cleared; the position stays as it was.
    EXPECT_EQ(state.promptCode, 0);
    EXPECT_EQ(state.promptPos, "2510");
    // Position "2510" is row 25, column 10, and five blanks cover the length of "Press".
    EXPECT_EQ(text(25, 10, 5), "     ") << "the driver's prompt is erased";
}

TEST_F(Namecopy, AQuitStillLeavesTheFillInsAndEmptyNamesGiveOneBlank) {
    state.fillIns[1] = "";
    state.promptCode = 3;
    state.promptPos = "2501";
    // The q ends the wait with a quit. The fill-ins must be there all the same, since they are set
    // before the wait.
    const auto r = runProgram(&runNamecopy, "q");
    ASSERT_TRUE(r.handedBack);
    EXPECT_EQ(state.quitRequested, kTrue);
    EXPECT_EQ(state.fillIns[2], "");
    // First and last name are joined with a blank between them, so two empty names leave just that
    // blank.
    EXPECT_EQ(state.fillIns[9], " ");
    EXPECT_EQ(state.fillIns[3], " ");
    EXPECT_EQ(state.promptCode, 0);
}

}  // namespace
}  // namespace sc
