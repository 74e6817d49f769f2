#pragma once
// The course log (--log FILE): a line for each program start, each script command
// and each warning, so an author can follow what a course did.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace sc {

class CourseLog {
public:
    CourseLog() = default;
    CourseLog(const CourseLog&) = delete;
    CourseLog& operator=(const CourseLog&) = delete;
    ~CourseLog();

    // Starts writing the log to `path` (made anew); false when it cannot be made.
    bool open(const std::filesystem::path& path);
    bool enabled() const { return file_ != nullptr; }

    void programStart(std::string_view program, std::string_view fileName);
    void command(long record, int code);
    void warning(std::string_view text);
    void note(std::string_view text);

private:
    void write(std::string_view line);
    std::FILE* file_ = nullptr;
};

}  // namespace sc
