// The keys a screen asks for, for the browser's key bar: found in the screen's
// text as the course and the player word their prompts.
#include "frontends/web/asked_keys.hpp"

#include <gtest/gtest.h>

namespace sc {
namespace {

TEST(AskedKeys, ThePromptsOfTheCourseAndItsPrograms) {
    const struct {
        const char* line;
        const char* keys;
    } cases[] = {
        {"Type A, B or C: ", "ABC"},
        {" Type A,B,C or D - ", "ABCD"},                        // the driver's own question prompt
        {"Type R or G:", "RG"},
        {"Type T for True or F for False - ", "TF"},           // the quiz
        {"Press T or F. A wrong answer", "TF"},
        {"Would you like to make any changes? (Y/N)", "YN"},
        {"Do you want to make any changes (Y/N)?", "YN"},
        {"Press the SPACE BAR to continue, or Q to quit.", "Q"},
        {"Press R to read this lesson again, or G to go on", "RG"},
        // No single key named: words, key names and letters inside words.
        {"Press the SPACE BAR to continue.", ""},
        {"Press F1 for Help, F2 for Typical Objective List.", ""},
        {"Type a customer objective, then press ENTER.", ""},
        {"Type a number, then press ENTER.", ""},
        {"A  the features of your product", ""},
        {"Good:  Cut late deliveries from 6% to 2%", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(askedKeysOfLine(c.line), c.keys) << c.line;
}

TEST(AskedKeys, TheWholeScreenEachKeyOnce) {
    Display display;
    display.locate(3, 1);
    display.print("Press T or F. A wrong answer");
    display.locate(24, 1);
    display.print("Type T for True or F for False - ");
    display.locate(25, 1);
    display.print("(Y/N)");
    EXPECT_EQ(askedKeys(display, std::nullopt), "TFYN");
}

TEST(AskedKeys, TheMenuGivesItsItemsLettersAndItsHelpPagesNone) {
    Display display;
    display.print("Type A, B or C:");
    PlayerOverlay menu{"Menu", {"Lesson 1 of 6", "", "R  Return to the course", "K  How to use the keys",
                                "Q  Save and quit", "S  Start again", "", "Up/Down and Enter, or a letter; Esc: back."},
                       2};
    EXPECT_EQ(askedKeys(display, menu), "RKQS") << "the menu over the screen, not the screen under it";
    PlayerOverlay help{"How to use the keys", {"Q           where the prompt offers it", "B           back a page"}, -1};
    EXPECT_EQ(askedKeys(display, help), "") << "any key leaves the help";
    EXPECT_EQ(askedKeys(display, std::nullopt), "ABC");
}

// Kept between key waits, the keys follow the screen: a row that changed, one that
// went blank and one that did not change all give what the screen asks for now.
TEST(AskedKeys, KeptBetweenKeyWaitsTheyFollowTheScreen) {
    Display display;
    AskedKeys asked;
    display.locate(3, 1);
    display.print("Press T or F.");
    display.locate(25, 1);
    display.print("(Y/N)");
    EXPECT_EQ(asked.of(display, std::nullopt), "TFYN");
    display.locate(3, 1);
    display.print("Type A, B or C");
    EXPECT_EQ(asked.of(display, std::nullopt), "ABCYN");
    display.locate(25, 1);
    display.print("     ");
    EXPECT_EQ(asked.of(display, std::nullopt), "ABC");
    EXPECT_EQ(asked.of(display, std::nullopt), "ABC");
}

}  // namespace
}  // namespace sc
