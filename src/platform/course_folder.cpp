/*
 * Maps the names a course uses to real files in one folder. localName strips the prefix, find
 * refuses names that are not plain file names, looks for an exact and then a case-blind match, and
 * passes the hit to insideFolder, which follows links to check where it really lies. require turns
 * an empty result into a CourseError.
 */
#include "platform/course_folder.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/course_error.hpp"

namespace sc {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

CourseFolder::CourseFolder(std::filesystem::path folder, std::string courseDir)
    : folder_(std::move(folder)), courseDir_(std::move(courseDir)) {}

std::string CourseFolder::localName(std::string_view name) const {
    if (!courseDir_.empty() && startsWithIgnoringCase(name, courseDir_)) {
        name.remove_prefix(courseDir_.size());
    } else if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        name.remove_prefix(2);
    }
    return std::string(name);
}

std::optional<std::filesystem::path> CourseFolder::find(std::string_view courseName) const {
    const std::string name = localName(courseName);
    // Checked after the prefix is gone, so courseDir itself may hold separators. A NUL would cut
    // the path short in the system calls.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos) {
        throw CourseError("the file name \"" + std::string(courseName) + "\" is not a file of the course folder");
    }
    std::error_code ec;
    const auto exact = folder_ / name;
    // The exact spelling wins when the folder holds names differing only in case; the scan below
    // takes the first match in an unspecified order.
    if (std::filesystem::is_regular_file(exact, ec)) return insideFolder(exact, name);
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (equalsIgnoringCase(entry.path().filename().string(), name) && entry.is_regular_file(ec)) {
            return insideFolder(entry.path(), name);
        }
    }
    return std::nullopt;
}

// A file of the folder may be a link, as long as what it names is inside the folder too.
std::filesystem::path CourseFolder::insideFolder(const std::filesystem::path& file, const std::string& name) const {
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    std::error_code folderEc;
    const auto realFolder = std::filesystem::canonical(folder_, folderEc);
    if (ec || folderEc) throw CourseError("cannot find where the file is: " + (ec ? ec : folderEc).message(), name);
    // Both paths are resolved, so the folder may itself be a link. Comparing whole components
    // matters: from /srv/course, the file /srv/course2/X.DAT gives ../course2/X.DAT and is
    // refused, though the text begins alike.
    const auto relative = real.lexically_relative(realFolder);
    if (relative.empty() || *relative.begin() == "..") {
        throw CourseError("the file is a link to " + real.string() + ", outside the course folder", name);
    }
    return file;
}

std::filesystem::path CourseFolder::require(std::string_view courseName) const {
    if (auto found = find(courseName)) return *found;
    throw CourseError("no such file in the course folder " + folder_.string(), localName(courseName));
}

}  // namespace sc
