#pragma once
// The learner's name as a learning-management system gives it (SCORM's
// cmi.core.student_name or cmi.learner_name), for the course's fill-ins: it wins
// over the learner settings' names, as the LMS knows who is playing.

#include <string>

#include "state/learner_settings.hpp"

namespace sc {

// Puts `utf8Name` into the learner's first and last names: "Last, First" as LMSs
// send it, else "First Last" (the last word the last name), a single word the
// first name alone. Each character code page 437 lacks (or a control
// character) becomes '?'; each name at most 255 characters. An empty name (the
// LMS gives none) changes nothing.
void takeLmsLearnerName(LearnerSettings& learner, const std::string& utf8Name);

}  // namespace sc
