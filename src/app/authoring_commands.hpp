#pragma once
// The course authors' commands: check, map, build, dump, image and helpbox. Each
// returns the exit status and reports on standard error.

#include <string>

namespace sc {

// 0 when the course is clean, 1 with findings (each printed with its file and
// record), 2 when the folder cannot be checked at all.
int checkCommand(const std::string& courseDir);

// Draws the course's flow (a course folder or its sources) as an SVG picture
// into `svgFile`: 0 when written, 1 when the course cannot be read or drawn.
int mapCommand(const std::string& courseDir, const std::string& svgFile);

// 0 when every source was built (or dumped, converted), 1 otherwise.
int buildCommand(const std::string& sourceDir, const std::string& courseDir);
int dumpCommand(const std::string& courseDir, const std::string& sourceDir);
int imageCommand(const std::string& in, const std::string& out);
int helpboxCommand(const std::string& in, const std::string& out);

// When `courseDir` is a folder of sources rather than a course, says so with
// the build command to run, and gives true: play cannot play it.
bool refusedAsSources(const std::string& courseDir);

}  // namespace sc
