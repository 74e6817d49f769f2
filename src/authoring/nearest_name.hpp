#pragma once
// "did you mean page?": the known name nearest a misspelt one, for the
// messages of the source readers.

#include <string>
#include <vector>

namespace sc {

// The candidate nearest `word` by edits (a letter left out, added, changed or
// two swapped), when it is at most two edits away and a third of the word; empty otherwise.
std::string nearestName(const std::string& word, const std::vector<std::string>& candidates);

// " (did you mean NAME?)", or empty when no name is near.
std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace sc
