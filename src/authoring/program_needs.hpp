#pragma once
// What each course program reads when the script launches it: records of the
// open text file in its text range (or at fixed records, as the chart programs'
// typical objective list), help boxes and screen images. The checker reports a
// launch whose program would find them missing or misshapen.

#include <optional>
#include <string>
#include <vector>

#include "authoring/checked_course.hpp"

namespace sc {

// The course's programs, by the names the program table uses.
bool isKnownProgram(const std::string& name);

// Whether the program uses the palette slots 2 and 5 as the chart's block colours.
bool usesChartColours(const std::string& program);

// Whether the program reads the open text file.
bool readsText(const std::string& program);

struct Launch {
    std::string scriptFile;
    long record = 0;                               // of the launch command
    long first = 0, last = 0;                      // its text range
    std::optional<std::vector<std::string>> args;  // its arguments, params 1, 2, ...
    const CourseText* text = nullptr;              // the open text file (when the program reads one)
    bool logoLoaded = false;                       // buffer 0 may hold a picture
};

void checkProgramNeeds(const std::string& program, const Launch& launch, CheckedCourse& course);

}  // namespace sc
