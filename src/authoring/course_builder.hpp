#pragma once
// `salescourse build` and `salescourse dump`: a folder of course sources to the
// course folder of record files, and back. build(dump(course)) gives every file
// of the course byte for byte: what a source form cannot hold exactly is copied
// as it is.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sc {

struct AuthoringReport {
    std::vector<std::string> written;   // the files made, by name
    std::vector<std::string> warnings;  // what the author should know (a file copied as it is, and why)
};

// Where a course file comes from: its source and, for the script and the text
// files, the source line of each record.
struct FileSource {
    std::string source;             // the source file's path
    std::vector<long> recordLines;  // the line of record n at n - 1
};
using SourceMap = std::map<std::string, FileSource>;  // by course file name

// The course files the sources make, by name, and (when `sources` is given)
// where each comes from. A fault in a source is an AuthoringError naming the
// source file (and its line); nothing is written then.
std::map<std::string, std::string> buildCourseFiles(const std::filesystem::path& sourceDir, AuthoringReport& report,
                                                    SourceMap* sources = nullptr);

// Whether a folder holds course sources (a lesson script source) rather than a built course.
bool holdsCourseSources(const std::filesystem::path& dir);

// Builds the sources into `courseDir` (made when missing; its other files are left alone).
AuthoringReport buildCourse(const std::filesystem::path& sourceDir, const std::filesystem::path& courseDir);

// The sources of a course folder's files, by name.
std::map<std::string, std::string> dumpCourseFiles(const std::filesystem::path& courseDir, AuthoringReport& report);

// Dumps the course into `sourceDir`, which must be missing or empty, so no source is overwritten.
AuthoringReport dumpCourse(const std::filesystem::path& courseDir, const std::filesystem::path& sourceDir);

// Writes a file through a temporary file renamed over it; a fault is an AuthoringError.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace sc
