#include "platform/course_error.hpp"

namespace sc {
namespace {

std::string describe(const std::string& what, const std::string& file, std::optional<long> record) {
    if (file.empty()) return what;
    std::string where = file;
    if (record) where += ", record " + std::to_string(*record);
    return where + ": " + what;
}

}  // namespace

CourseError::CourseError(const std::string& what, std::string file, std::optional<long> record)
    : std::runtime_error(describe(what, file, record)), file_(std::move(file)), record_(record) {}

}  // namespace sc
