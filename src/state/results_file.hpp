#pragma once
// The learner's results between runs: the fields that exercises leave for later
// programs (fill-ins, the OBF chart, answers, answer strings), kept in the
// learner's state folder so a course resumed the next day finds them.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.hpp"

#include "state/course_state.hpp"
#include "state/state_folder.hpp"

namespace sc {

inline constexpr const char* kResultsFile = "results.json";
// Results of the largest block are a few hundred kilobytes; a larger file is none of ours.
inline constexpr std::size_t kLargestResultsFile = 16u << 20;

// The results as results.json holds them.
std::string resultsText(const CourseState& state);

// Replaces results.json of the folder with the block's results (synced and
// renamed over the old file, so it is always the old or the new results).
// SaveFailed when it cannot be written.
void saveResults(StateFolder& folder, const CourseState& state);

// Restores the results that the folder's results.json holds into the block. A
// missing file leaves the block as it is; a file that cannot be parsed does too,
// the reason goes to *error, and the file is kept aside (keepDamagedResults).
// StateFolderError when it is not a regular file; SaveFailed when it cannot be
// kept aside.
bool restoreResults(StateFolder& folder, CourseState& state, std::string* error = nullptr);
// Renames results.json to results.json.damaged-<UTC time> (the folder's
// keptAside() lists it) and adds where it is to *error.
void keepDamagedResults(StateFolder& folder, std::string* error, std::time_t now = std::time(nullptr));
bool restoreResultsText(const std::string& text, const std::string& where, CourseState& state,
                        std::string* error = nullptr);

// The same by path, for tools and tests: the file's folder is opened (and locked) for the save.
std::filesystem::path resultsPath(const std::filesystem::path& stateDir);
bool saveResults(const std::filesystem::path& path, const CourseState& state, std::string* error = nullptr);
bool restoreResults(const std::filesystem::path& path, CourseState& state, std::string* error = nullptr);

// Saves the results at a hand-over only when they changed since they were last
// saved or restored: most hand-overs change nothing, and a save syncs a file. It
// also counts the time of each lesson on the course's clock into the learner's
// record, where the script's bookmarks divide the lessons.
class ResultsKeeper {
public:
    explicit ResultsKeeper(StateFolder& folder) : folder_(folder) {}
    // The block's results are what the file holds now.
    void markSaved(const CourseState& state);
    // Counts the lessons' time from now on: `bookmarks` are the records of the
    // script's bookmark commands (driver/lesson_place.hpp), and the learner is in the
    // lesson of the script copy's bookmark. Called when the course (re)starts.
    void followLessons(const Machine& machine, std::vector<long> bookmarks, CourseState& state);
    // At a hand-over and before a bookmark: saves what changed, the lesson's time
    // with it. SaveFailed when they cannot be written.
    void save(CourseState& state);
    // When the run ends: the time spent since the last save is saved too.
    void saveAtEnd(CourseState& state);

private:
    int lessonAt(long record) const;
    void countTime(CourseState& state);

    StateFolder& folder_;
    std::string saved_;
    const Clock* clock_ = nullptr;
    std::vector<long> bookmarks_;
    Clock::Duration countedTo_{0};
};

}  // namespace sc
