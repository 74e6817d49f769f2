#pragma once
// What a course says through its programs that the course state block has no
// field for: the quiz's answer key, the chart programs' notice at the end
// of a print-out and the words for its pictures. They come from course.toml and are kept beside the block,
// not in it, so the block keeps the course's own shape.

#include <array>
#include <map>
#include <optional>
#include <string>

namespace sc {

struct ProgramTexts {
    // Letter q ("T" or "F") is the right answer to statement q; the quiz asks as
    // many statements as the key has letters.
    std::string quizAnswerKey = "TTFTF";
    // The two lines under a printed chart; nullopt: each chart program's own.
    std::optional<std::array<std::string, 2>> chartEndNotice;
    // What each picture shows, in words, for a learner who does not see it: by the
    // image's name as the script and the programs load it ("LOGO" for LOGO.SCR).
    std::map<std::string, std::string> imageTexts;
};

}  // namespace sc
