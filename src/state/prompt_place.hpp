#pragma once
// Where a prompt stands on its row and how much of it shows: the driver places
// it so, and the checker asks the same of every prompt the script sets.

#include <string>
#include <string_view>

namespace sc {

struct PlacedPrompt {
    long start = 0;     // the column of its first character
    std::string shown;  // the prompt as far as it shows
};

// Alignment "R" begins the prompt at `column` and cuts it to end before
// `limit`; any other alignment ends it at `column` and cuts it at column 1.
// `limit` is 39 on a 40-column screen and 79 on an 80-column one.
PlacedPrompt placePromptText(std::string text, long column, std::string_view alignment, long limit);

// A question's prompt made from its keys: " Type A,B or C - %"; with more than
// 13 keys on a 40-column screen only the first six and the last are named.
std::string standardQuestionPrompt(std::string_view keys, bool narrow);

// The prompt a question shows: its own (the text's last record after its ">",
// given here with a blank in front) or the standard one, without the blanks and
// colour codes at either end.
std::string questionPromptText(std::string_view ownPrompt, std::string_view keys, bool narrow);

}  // namespace sc
