#pragma once
// The learner's results between runs: the fields that exercises leave for later
// programs (fill-ins, the OBF chart, answers, answer strings), kept in the
// learner's state folder so a course resumed the next day finds them.

#include <filesystem>
#include <string>

#include "state/course_state.hpp"

namespace sc {

// Writes the results to `path` through a temporary file that is synced and
// renamed over it, so the file is always either the old or the new results.
// False (with the reason in *error) when it cannot be written.
bool saveResults(const std::filesystem::path& path, const CourseState& state, std::string* error = nullptr);

// Restores the results that `path` holds into the block. A missing file leaves
// the block as it is; a file that cannot be read or parsed does too, and the
// reason goes to *error.
bool restoreResults(const std::filesystem::path& path, CourseState& state, std::string* error = nullptr);

// Saves the results at a hand-over only when they changed since they were last
// saved or restored: most hand-overs change nothing, and a save syncs a file.
class ResultsKeeper {
public:
    explicit ResultsKeeper(std::filesystem::path path) : path_(std::move(path)) {}
    // The block's results are what the file holds now.
    void markSaved(const CourseState& state);
    bool save(const CourseState& state, std::string* error = nullptr);

private:
    std::filesystem::path path_;
    std::string saved_;
};

}  // namespace sc
