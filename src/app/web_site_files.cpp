/*
 * Sorts a course folder and a player folder into files to copy and warnings about entries left
 * out. Both passes read their folder in name order through one helper and test each entry from its
 * kind to its name, so an entry gets the first reason that fits. They differ in strictness: the
 * course pass throws on a file it cannot serve, while the player pass only warns, and writeWebSite
 * then checks that the required player files are there. Nothing is copied here, and no state
 * outlives a call.
 */
#include "app/web_site_files.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/course_error.hpp"
#include "platform/course_folder.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

// Matched exactly, dot and case included: "player.js" gives ".js" and is taken, "LOGO.PNG" gives
// ".PNG" and is left out.
constexpr std::array<std::string_view, 10> kPlayerKinds = {".html", ".css", ".js",  ".mjs",  ".wasm",
                                                           ".svg",  ".png", ".ico", ".woff", ".woff2"};

// The folder's entries by name.
std::vector<fs::directory_entry> entriesOf(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // If the folder cannot be opened the iterator equals the end, so the loop runs zero times and
    // the test of ec below reports it. An error while stepping to a later entry throws from the
    // loop itself.
    for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry);
    if (ec) throw std::runtime_error("cannot read the folder " + folder.string() + ": " + ec.message());
    // Directory order is unspecified; sorting keeps the site's file list and the order of warnings
    // the same from run to run.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// The name must not be empty, since back() is read at once. The size test keeps a lone "#" from
// counting as both ends of a "#X#" pair.
bool editorBackup(const std::string& name) {
    return name.back() == '~' || (name.size() >= 2 && name.front() == '#' && name.back() == '#');
}

std::string leftOut(const fs::path& file, const std::string& why) { return "left out " + file.string() + ": " + why; }

// Why an entry of the folder that is no plain file is left out; empty for a file.
// `target` is what a link names.
std::string notAFile(fs::file_type type, fs::file_type target) {
    if (type == fs::file_type::directory) return "a folder";
    if (type == fs::file_type::symlink) {
        if (target == fs::file_type::not_found) return "a link to nothing";
        if (target == fs::file_type::directory) return "a link to a folder";
        if (target != fs::file_type::regular) return "a link to something that is not a file";
        return "";
    }
    if (type != fs::file_type::regular) return "not a file (a pipe, a socket or a device)";
    return "";
}

}  // namespace

bool siteName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    // Spelled-out ASCII ranges do not depend on the locale, and every byte of a non-ASCII UTF-8
    // character fails them.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

SiteFiles courseFilesOfSite(const fs::path& course, const fs::path& leaveOut) {
    SiteFiles out;
    const CourseFolder folder(course, "");
    for (const auto& entry : entriesOf(course)) {
        const std::string name = entry.path().filename().string();
        std::error_code ec;
        // Compares the files themselves, not the spelling of their paths, so a relative `leaveOut`
        // still matches. If the comparison fails it yields false and the entry goes on to the
        // tests below.
        if (!leaveOut.empty() && fs::equivalent(entry.path(), leaveOut, ec)) continue;
        if (name.front() == '.') {
            out.warnings.push_back(leftOut(entry.path(), "a hidden file, no course file"));
            continue;
        }
        // Has to come before the siteName test: '~' and '#' are not allowed there, so a backup
        // would stop the whole site instead of giving a warning.
        if (editorBackup(name)) {
            out.warnings.push_back(leftOut(entry.path(), "an editor's backup, no course file"));
            continue;
        }
        const auto type = entry.symlink_status(ec).type();
        // symlink_status sees the link, status what it leads to; notAFile needs both to tell a
        // dangling link from a link to a folder.
        const auto target = type == fs::file_type::symlink ? fs::status(entry.path(), ec).type() : type;
        if (const std::string why = notAFile(type, target); !why.empty()) {
            out.warnings.push_back(leftOut(entry.path(), why + "; the course's files are all directly in its folder"));
            continue;
        }
        if (!siteName(name)) {
            throw std::runtime_error(entry.path().string() + ": a course file's name must be letters, digits, '.', "
                                     "'_' and '-' to be served on the web");
        }
        if (type == fs::file_type::symlink) {
            // As `play` takes it: a link to a file inside the course folder, never one outside.
            try {
                // Called only for its check; the result is dropped and the entry's own path is
                // what gets copied.
                folder.find(name);
            } catch (const CourseError& e) {
                throw std::runtime_error(course.string() + "/" + e.what());
            }
        }
        const std::uintmax_t size = fs::file_size(entry.path(), ec);
        // Must precede the size comparison: on failure file_size returns the largest uintmax_t,
        // which would be reported as an oversized file.
        if (ec) throw std::runtime_error("cannot read " + entry.path().string() + ": " + ec.message());
        // The limit itself is allowed: 9999 * 40 = 399960 bytes passes, 399961 throws.
        if (size > kLargestCourseFile) {
            throw std::runtime_error(entry.path().string() + " is " + std::to_string(size) +
                                     " bytes, more than a course's records can use: a course file is at most " +
                                     std::to_string(kLargestCourseFile) +
                                     " bytes (9999 records of 40 characters)");
        }
        out.files.push_back({entry.path(), name});
    }
    return out;
}

SiteFiles playerFilesOfSite(const fs::path& player) {
    SiteFiles out;
    for (const auto& entry : entriesOf(player)) {
        const std::string name = entry.path().filename().string();
        std::error_code ec;
        const auto type = entry.symlink_status(ec).type();
        if (type == fs::file_type::directory && name == "course") continue;  // the site's course takes its place
        // Links are not followed here, unlike in the course folder: even one to a regular file is
        // left out.
        if (type != fs::file_type::regular) {
            const std::string why = type == fs::file_type::directory ? "a folder"
                                    : type == fs::file_type::symlink ? "a link"
                                                                     : "not a file";
            out.warnings.push_back(leftOut(entry.path(), why + "; the player's own files are all directly in its folder"));
            continue;
        }
        const std::string kind = fs::path(name).extension().string();
        if (!siteName(name) || std::find(kPlayerKinds.begin(), kPlayerKinds.end(), kind) == kPlayerKinds.end()) {
            out.warnings.push_back(leftOut(entry.path(), "not a file of the page (.html, .css, .js, .wasm, its "
                                                         "pictures and fonts, named with letters, digits, '.', "
                                                         "'_' and '-')"));
            continue;
        }
        out.files.push_back({entry.path(), name});
    }
    return out;
}

}  // namespace sc
