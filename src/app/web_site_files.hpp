#pragma once
// Which files go into a web site (and so into a SCORM package): the course's
// files, taken as `play` finds them, and the player's own files, each by a name
// the page can serve as it is. Whatever is no course or player file is left out
// with a warning; what the page would need but cannot get is a clear error.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sc {

// A course file is at most this long: its records are numbered with four digits,
// so 9,999 records of 40 characters (a text file's, the longest records) are the
// most any program reads; a lesson script's or a picture's limit is below it.
inline constexpr std::uintmax_t kLargestCourseFile = 9999 * 40;

struct SiteFile {
    std::filesystem::path from;  // the file to copy (a link's target is read through the link)
    std::string name;            // its name in the site
};

struct SiteFiles {
    std::vector<SiteFile> files;        // by name
    std::vector<std::string> warnings;  // each entry left out, and why
};

// The course folder's files. Left out with a warning: hidden files (".DS_Store"),
// editors' backups ("X~", "#X#"), folders, links to nothing or to a folder, and
// anything that is not a file; `leaveOut` (the package being written) silently.
// A link to a file inside the folder is taken as that file, as `play` takes it.
// std::runtime_error naming the file: a link out of the folder, a name the page
// cannot load, a file longer than kLargestCourseFile.
SiteFiles courseFilesOfSite(const std::filesystem::path& course, const std::filesystem::path& leaveOut = {});

// The player's own files: the files directly in its folder whose names are of the
// page's kinds (.html, .css, .js, .wasm, and the page's pictures and fonts) and
// can be served as they are. Its course/ folder (the course of `make web`'s own
// page) gives way to the site's course, silently; any other folder, link, hidden
// file or other name is left out with a warning.
SiteFiles playerFilesOfSite(const std::filesystem::path& player);

// Letters, digits, '.', '_' and '-', not beginning with '.': a name the page loads
// as it is, in a URL and in the package's manifest.
bool siteName(const std::string& name);

}  // namespace sc
