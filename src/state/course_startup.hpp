#pragma once
// The course start-up: what runs before the driver first starts. It fills the
// fixed fields of the course state block from the settings, prepares the
// learner's copy of the lesson script and opens it as file 2.

#include <filesystem>

#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_state.hpp"
#include "state/learner_settings.hpp"

namespace sc {

inline constexpr int kTextFile = 1;
inline constexpr int kScriptFile = 2;
inline constexpr int kScriptRecordLength = 19;
inline constexpr int kTextRecordLength = 40;
inline constexpr long kEntryRecord = 3;

// Fills every field that the start-up owns and leaves the driver to begin at the
// entry section (`quitRequested` true, no prompt pending).
void fillFixedFields(CourseState& state, const CourseSettings& course, const LearnerSettings& learner);

// The learner's copy of the lesson script in `stateDir`: made from the course's
// script on the first run, with `restart`, or when the course's script changed
// anywhere but in its entry record; reused otherwise, so the bookmark holds.
// Returns the copy's path.
std::filesystem::path prepareScriptCopy(const std::filesystem::path& courseScript,
                                        const std::filesystem::path& stateDir, bool restart, CourseLog& log);

// Where the learner's results are kept between runs.
std::filesystem::path resultsPath(const std::filesystem::path& stateDir);

// The whole start-up: fields filled, the results of the last run restored
// (dropped with `restart`), the learner's script copy opened as file 2.
void startCourse(Machine& machine, CourseState& state, const CourseSettings& course,
                 const LearnerSettings& learner, const std::filesystem::path& stateDir, bool restart);

}  // namespace sc
