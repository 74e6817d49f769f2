#pragma once
// A fault in a course source or in a file given to a converter. It names the
// file and, for the text sources, the line, so an author can go straight to it.

#include <stdexcept>
#include <string>

namespace sc {

class AuthoringError : public std::runtime_error {
public:
    // `line` 0: the fault belongs to the file as a whole.
    explicit AuthoringError(const std::string& message, std::string file = {}, long line = 0);

    const std::string& message() const { return message_; }
    const std::string& file() const { return file_; }
    long line() const { return line_; }

    // The same fault placed in a file (and a line), when it was found without one.
    AuthoringError in(const std::string& file, long line = 0) const;

private:
    std::string message_;
    std::string file_;
    long line_;
};

}  // namespace sc
