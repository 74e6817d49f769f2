/*
 * Builds what() as file:line: message but keeps the three parts, so a fault raised without a file
 * can be given one later.
 */
#include "authoring/authoring_error.hpp"

namespace sc {
namespace {

std::string located(const std::string& message, const std::string& file, long line) {
    if (file.empty()) return message;
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

AuthoringError::AuthoringError(const std::string& message, std::string file, long line)
    : std::runtime_error(located(message, file, line)), message_(message), file_(std::move(file)), line_(line) {}

AuthoringError AuthoringError::in(const std::string& file, long line) const {
    // A file already named is nearer the fault, so an outer caller cannot replace it.
    if (!file_.empty()) return *this;
    return AuthoringError(message_, file, line > 0 ? line : line_);
}

}  // namespace sc
