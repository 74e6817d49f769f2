/*
 * Works out a prompt's wording and where it stands on its row. questionPromptText chooses between
 * a question's own prompt and the one built from its keys; placePromptText computes a start column
 * and cuts a text that does not fit.
 */
#include "state/prompt_place.hpp"

#include <algorithm>

namespace sc {

PlacedPrompt placePromptText(std::string text, long column, std::string_view alignment, long limit) {
    const long length = static_cast<long>(text.size());
    long start = column;
    if (alignment == "R") {
        // With column 35 and limit 39, four characters show, in columns 35 to 38; a column past
        // the limit shows none.
        if (length + column > limit) text.resize(static_cast<std::size_t>(std::max(0L, limit - column)));
    } else if (column - length < 1) {
        text.resize(static_cast<std::size_t>(std::max(0L, column)));
        start = 1;
    } else {
        // A text of 4 characters ending at column 10 starts at column 7.
        start = column - length + 1;
    }
    return {start, std::move(text)};
}

std::string standardQuestionPrompt(std::string_view keys, bool narrow) {
    const std::size_t k = keys.size();
    std::string text = " Type ";
    if (k > 13 && narrow) {
        for (std::size_t i = 0; i < 6; ++i) text += std::string(1, keys[i]) + ",";
        text += "... or " + std::string(1, keys[k - 1]);
    } else if (k >= 2) {
        // Written as i + 2 < k so that the unsigned count cannot wrap below zero.
        for (std::size_t i = 0; i + 2 < k; ++i) text += std::string(1, keys[i]) + ",";
        text += std::string(1, keys[k - 2]) + " or " + std::string(1, keys[k - 1]);
    } else {
        text += std::string(keys);
    }
    return text + " - %";
}

namespace {

// Blanks and colour codes do not count at either end of a question's prompt.
bool promptPadding(char c) { return c == ' ' || static_cast<unsigned char>(c) >= 228; }

}  // namespace

std::string questionPromptText(std::string_view ownPrompt, std::string_view keys, bool narrow) {
    // The choice comes before the trimming, so an own prompt of blanks only ends up empty and does
    // not bring in the standard one.
    std::string prompt = ownPrompt.empty() ? standardQuestionPrompt(keys, narrow) : std::string(ownPrompt);
    while (!prompt.empty() && promptPadding(prompt.back())) prompt.pop_back();
    prompt.erase(prompt.begin(), std::find_if_not(prompt.begin(), prompt.end(), promptPadding));
    return prompt;
}

}  // namespace sc
