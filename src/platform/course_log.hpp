#pragma once
// The course log (--log FILE): a line for each program start, each script command
// and each warning, so an author can follow what a course did.

#include <cstdio>
#include <filesystem>
#include <string>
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
    // Why the log could not be made or written, naming it; empty while all is well.
    const std::string& failure() const { return failure_; }

    void programStart(std::string_view program, std::string_view fileName);
    void command(long record, int code);
    void warning(std::string_view text);
    void note(std::string_view text);

private:
    void write(std::string_view line);
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string failure_;
};

}  // namespace sc
