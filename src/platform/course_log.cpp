#include "platform/course_log.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/printable.hpp"

namespace sc {

CourseLog::~CourseLog() {
    if (file_) std::fclose(file_);
}

bool CourseLog::open(const std::filesystem::path& path) {
    if (file_) std::fclose(file_);
    path_ = path;
    failure_.clear();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) failure_ = "cannot write the log file " + path.string() + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void CourseLog::write(std::string_view raw) {
    if (!file_) return;
    // Course bytes in a line (a file name, a warning's quote) reach whoever reads the log with no control code.
    const std::string line = printable(raw);
    // Flushed at each line: a course that ends in a fault still leaves its whole log.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        failure_ = "cannot write the log file " + path_.string() + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;  // the log stops; the run reports it at its end
    }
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
