#include "platform/course_error.hpp"

namespace sc {
namespace {

// A NUL byte from a course file would end the message where what() is read as C text.
std::string withoutNul(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

std::string describe(const std::string& what, const std::string& file, std::optional<long> record) {
    if (file.empty()) return withoutNul(what);
    std::string where = file;
    if (record) where += ", record " + std::to_string(*record);
    return withoutNul(where + ": " + what);
}

}  // namespace

CourseError::CourseError(const std::string& what, std::string file, std::optional<long> record)
    : std::runtime_error(describe(what, file, record)), file_(std::move(file)), record_(record) {}

}  // namespace sc
