#pragma once
// `salescourse package COURSE_DIR -o COURSE.zip --scorm 1.2|2004`: the course as a
// SCORM package for a learning-management system: the site `salescourse web` writes
// (the player and the course's files), with imsmanifest.xml at the root, in one zip.

#include <string>

namespace sc {

struct PackageOptions {
    std::string courseDir;
    std::string zipFile;
    std::string edition = "1.2";  // "1.2" or "2004"
    std::string playerDir;        // empty: the installed or built player
};

// Writes the zip; 0 when it is complete, 1 with the reason on standard error
// (and no zip, or the one that was there before, at zipFile).
int packageCommand(const PackageOptions& options);

}  // namespace sc
