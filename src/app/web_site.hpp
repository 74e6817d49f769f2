#pragma once
// `salescourse web COURSE_DIR -o SITE_DIR`: a static site that plays the course in
// a browser, from any web server: the player's files (index.html, its CSS and JS,
// salescourse.js and .wasm) and the course's files in course/, with files.json,
// the list the page loads.

#include <filesystem>
#include <string>
#include <vector>

namespace sc {

struct WebSiteOptions {
    std::string courseDir;
    std::string siteDir;
    std::string playerDir;  // empty: the installed player, else the build tree's
    std::string title;      // empty: course.toml's title, else the course folder's name
    std::string lms = {};        // the learning-management system the page looks for ("scorm-1.2"); empty: none
    std::string leaveOut = {};   // a file of the course folder that is no course file: the package being written
};

// The player's folder: PREFIX/share/salescourse/player beside the program, else
// the one `make web` built; empty when there is none.
std::filesystem::path defaultPlayerDir();

// The course's title on the page and in a package's manifest: `given` (--title),
// else course.toml's title (code page 437), else the course folder's name; in any
// case one line of well-formed UTF-8 (every control byte, and every byte that is
// no UTF-8, a '?'), whatever the folder is called.
std::string webCourseTitle(const std::string& given, const std::string& settingsTitle,
                           const std::filesystem::path& course);

// The files of a site: written, or std::runtime_error with the reason. The new site
// is written beside the site folder and takes its place in one rename when it is
// whole, so a failure leaves the folder as it was; what the old site held besides
// the player's files and course/ is kept. Returns the warnings: each file left out.
std::vector<std::string> writeWebSite(const WebSiteOptions& options);

// Writes the site; 0 when it is complete, 1 with the reason on standard error
// (warnings there too). The site folder must be new, empty, or a site this command
// wrote before.
int webSiteCommand(const WebSiteOptions& options);

}  // namespace sc
