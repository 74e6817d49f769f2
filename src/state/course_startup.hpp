#pragma once
// The course start-up: what runs before the driver first starts. It fills the
// fixed fields of the course state block from the settings, prepares the
// learner's copy of the lesson script and opens it as file 2.

#include <filesystem>
#include <string>

#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_state.hpp"
#include "state/learner_settings.hpp"
#include "state/state_folder.hpp"

namespace sc {

inline constexpr int kTextFile = 1;
inline constexpr int kScriptFile = 2;
inline constexpr int kScriptRecordLength = 19;
inline constexpr int kTextRecordLength = 40;
inline constexpr long kEntryRecord = 3;
// Bookmarks and record numbers have four digits.
inline constexpr long kMaxScriptRecords = 9999;

// Fills every field that the start-up owns and leaves the driver to begin at the
// entry section (`quitRequested` true, no prompt pending).
void fillFixedFields(CourseState& state, const CourseSettings& course, const LearnerSettings& learner);

// The learner's copy of the lesson script, `name` in the state folder: made from
// the course's script on the first run, with `restart`, or when the course's
// script changed anywhere but in its entry record; reused otherwise, so the
// bookmark holds. The scripts are read a piece at a time; a script of more than
// 9,999 records is a course error. Returns the copy opened for reading and writing.
// *changed (when given) says whether a copy was there and the course's script had changed.
int prepareScriptCopy(const std::filesystem::path& courseScript, const std::string& name, StateFolder& folder,
                      bool restart, CourseLog& log, bool* changed = nullptr);

// Whether the two script files are the same but for their entry records (false
// when either cannot be read or is not a regular file).
bool sameScriptOutsideEntryRecord(const std::filesystem::path& a, const std::filesystem::path& b);

// The whole start-up: fields filled, the results of the last run restored
// (dropped with `restart`), the learner's script copy opened as file 2, the
// completion record forgotten with `restart` or a changed script.
// SaveFailed when the state folder cannot be written; StateFolderError when a
// file in it is not a regular file.
// *scriptChanged (when given) says whether the course's script changed since the last run.
void startCourse(Machine& machine, CourseState& state, const CourseSettings& course,
                 const LearnerSettings& learner, StateFolder& stateFolder, bool restart,
                 bool* scriptChanged = nullptr);

// The same for a run that keeps no lock past its start-up (tests, fuzzing, benchmarks).
void startCourse(Machine& machine, CourseState& state, const CourseSettings& course,
                 const LearnerSettings& learner, const std::filesystem::path& stateDir, bool restart);

}  // namespace sc
