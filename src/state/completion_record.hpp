#pragma once
// That the learner completed the course, and when: a small file of the state
// folder, written when the course reaches its end and dropped when the learner
// starts again.

#include <ctime>
#include <optional>
#include <string>

#include "state/state_folder.hpp"

namespace sc {

inline constexpr const char* kCompletionFile = "completed.json";

// Records the completion at `when` (UTC). SaveFailed when it cannot be written.
void recordCompletion(StateFolder& folder, std::time_t when);

// The day the course was completed, "YYYY-MM-DD"; nullopt when it was not (or the
// record cannot be read, which counts as not completed).
std::optional<std::string> completionDay(const StateFolder& folder);

// SaveFailed when the record cannot be removed.
void forgetCompletion(StateFolder& folder);

// Whether `day` is a day as the record keeps it: "YYYY-MM-DD".
bool isCompletionDay(const std::string& day);

// "30 December 2026" for "2026-12-30"; the text itself when it is no such day.
std::string spokenDay(const std::string& day);

}  // namespace sc
