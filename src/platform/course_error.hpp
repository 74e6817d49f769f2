#pragma once
// The faults that end a course run, and the other ways a run stops.

#include <optional>
#include <stdexcept>
#include <string>

namespace sc {

// A fatal course fault: a missing file, a record beyond the end of a file, a bad
// index from course data, a program that cannot be started. The host shows it and
// ends the run; nothing the course does catches it.
class CourseError : public std::runtime_error {
public:
    explicit CourseError(const std::string& what, std::string file = {},
                         std::optional<long> record = std::nullopt);

    const std::string& file() const { return file_; }
    std::optional<long> record() const { return record_; }

private:
    std::string file_;
    std::optional<long> record_;
};

// The learner's work could not be saved (a full disk, a folder that cannot be
// written): the run stops at once, so that nothing moves past what was saved.
// Not a course fault: the course is fine, the place it saves to is not.
class SaveFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The headless key script ran out while a program waited for a key: the run ends
// normally with the screen as it stands.
class KeysExhausted : public std::exception {
public:
    const char* what() const noexcept override { return "the key script ran out"; }
};

// The learner ended the course from the frontend (Ctrl-C, closing the window).
class CourseInterrupted : public std::exception {
public:
    const char* what() const noexcept override { return "the course was interrupted"; }
};

// The learner chose "save and quit" in the player's menu.
class PlayerQuit : public std::exception {
public:
    const char* what() const noexcept override { return "the learner saved and quit"; }
};

// The learner chose to start the course again from the beginning (and confirmed it).
class PlayerRestart : public std::exception {
public:
    const char* what() const noexcept override { return "the learner starts the course again"; }
};

}  // namespace sc
