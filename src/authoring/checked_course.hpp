#pragma once
// What the checker's parts share: the findings so far, and the course's files as
// the course finds them (by name, ignoring case, with the settings' courseDir).

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/course_checker.hpp"
#include "platform/course_folder.hpp"
#include "state/course_settings.hpp"

namespace sc {

class Findings {
public:
    void add(const std::string& file, long record, const std::string& message);
    std::vector<Finding> sorted(const std::string& scriptFile) const;

private:
    std::vector<Finding> list_;
    std::set<std::tuple<std::string, long, std::string>> seen_;
};

// A text file of 40-character records.
struct CourseText {
    std::string name;
    std::vector<std::string> records;  // record n is records[n - 1]

    long count() const { return static_cast<long>(records.size()); }
    bool has(long record) const { return record >= 1 && record <= count(); }
    const std::string& record(long n) const { return records[static_cast<std::size_t>(n - 1)]; }
};

// A pixel block's size in pixels and the bytes its file holds for it.
struct CourseImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::size_t payload = 0;
};

class CheckedCourse {
public:
    CheckedCourse(const std::filesystem::path& dir, CourseSettings settings, Findings& findings);

    const CourseSettings& settings() const { return settings_; }
    Findings& findings() { return findings_; }

    // The course's name of a file the course forms (courseDir + "DEMO.DAT"), or
    // nullopt when the folder has none; a name that would leave the folder is reported.
    std::optional<std::string> find(const std::string& courseName, const std::string& from, long record);

    // A text file by the name find gave; nullptr when it cannot be read (reported once).
    const CourseText* text(const std::string& name);
    // A screen image: its memory image must fit `capacity` and hold a whole pixel
    // block; nullptr (reported at `from`, `record`) when it does not.
    const CourseImage* image(const std::string& courseName, std::size_t capacity, const std::string& from, long record);

    // The fill-ins a course's learner defaults give once namecopy has run.
    const std::vector<std::string>& fillIns() const { return fillIns_; }

private:
    std::filesystem::path dir_;
    CourseSettings settings_;
    Findings& findings_;
    CourseFolder folder_;
    std::map<std::string, std::optional<CourseText>> texts_;
    std::map<std::string, std::optional<CourseImage>> images_;
    std::vector<std::string> fillIns_;
};

}  // namespace sc
