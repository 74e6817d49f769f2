#include "platform/course_log.hpp"

#include <string>

namespace sc {

CourseLog::~CourseLog() {
    if (file_) std::fclose(file_);
}

bool CourseLog::open(const std::filesystem::path& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void CourseLog::write(std::string_view line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);  // a course that ends in a fault still leaves its whole log
}

void CourseLog::programStart(std::string_view program, std::string_view fileName) {
    if (!file_) return;
    std::string line = "start ";
    line += program;
    if (!fileName.empty() && fileName != program) {
        line += " (";
        line += fileName;
        line += ")";
    }
    write(line);
}

void CourseLog::command(long record, int code) {
    if (!file_) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "record %ld: command %02d", record, code);
    write(buf);
}

void CourseLog::warning(std::string_view text) {
    if (!file_) return;
    write(std::string("warning: ") + std::string(text));
}

void CourseLog::note(std::string_view text) { write(text); }

}  // namespace sc
