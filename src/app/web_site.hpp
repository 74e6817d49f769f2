#pragma once
// `salescourse web COURSE_DIR -o SITE_DIR`: a static site that plays the course in
// a browser, from any web server: the player's files (index.html, its CSS and JS,
// salescourse.js and .wasm) and the course's files in course/, with files.json,
// the list the page loads.

#include <filesystem>
#include <string>

namespace sc {

struct WebSiteOptions {
    std::string courseDir;
    std::string siteDir;
    std::string playerDir;  // empty: the installed player, else the build tree's
    std::string title;      // empty: course.toml's title, else the course folder's name
    std::string lms = {};        // the learning-management system the page looks for ("scorm-1.2"); empty: none
};

// The player's folder: PREFIX/share/salescourse/player beside the program, else
// the one `make web` built; empty when there is none.
std::filesystem::path defaultPlayerDir();

// The files of a site: written, or std::runtime_error with the reason.
void writeWebSite(const WebSiteOptions& options);

// Writes the site; 0 when it is complete, 1 with the reason on standard error.
// The site folder must be new, empty, or a site this command wrote before.
int webSiteCommand(const WebSiteOptions& options);

}  // namespace sc
