#pragma once
// `salescourse check`: reads a course folder as the driver and its programs will
// and reports, with file and record, what would stop the course or show a broken
// screen: targets that are not the first record of a command, text ranges outside
// their text file, texts that do not fit their area, layouts recalled from empty
// slots, menus without their menu-load, questions that cannot be asked, launches
// of unknown programs or without the texts their program reads, images larger than
// their buffer or the screen, help boxes over their limits, prompt numbers outside
// 1-9, and settings the chart programs cannot use.

#include <filesystem>
#include <string>
#include <vector>

namespace sc {

struct Finding {
    std::string file;  // the course's name for the file ("LESSON.SCR", "course.toml"); empty for a source that does not build
    long record = 0;   // 0: the file as a whole
    std::string message;
    std::string source;  // when a folder of sources was checked: the source file's path
    long line = 0;       // and the line of the record's command or text line (0: the file as a whole)
    std::vector<std::string> textLines;  // with sources: where the text records the message names stand ("SRC/LESN.text:5-9")

    // "LESSON.SCR, record 28: message", or with sources
    // "SRC/lesson.script:42: message (LESSON.SCR, record 28; SRC/LESN.text:5-9)".
    std::string text() const;
};

// The findings, in file order and then record order; empty for a clean course.
// A folder of sources (see holdsCourseSources) is built in a temporary folder and
// checked there, each finding placed at its source and line; a source that does
// not build is the one finding. A folder that is not there is a std::runtime_error.
std::vector<Finding> checkCourse(const std::filesystem::path& courseDir);

// The lesson's flow as `check` follows it, for `salescourse map`: each command of
// the script, whether a way of the lesson reaches it (the same reachability that
// check's "nothing leads to" finding uses), and where it goes next.
struct FlowStep {
    long record = 0;
    long code = 0;
    bool reached = false;
    std::string program;                            // a launch's program ("" when the table lacks it)
    std::string firstLine;                          // a page's or question's first line of text, in UTF-8
    std::vector<std::pair<long, std::string>> next;  // the records it goes on at, each with its key or answer
    std::string where;                              // "SRC/LESSON.script:42", or "LESSON.SCR, record 28"
};

struct CourseFlow {
    std::string title;
    std::vector<std::string> lessons;  // course.toml's names of the lessons after each bookmark
    long entry = 0;                    // the entry section's record (0: none)
    std::vector<FlowStep> steps;       // in script order
};

// The flow of a built course or of a folder of sources (built aside first); a
// course whose settings or script cannot be read, or sources that do not build,
// are a std::runtime_error saying why.
CourseFlow courseFlow(const std::filesystem::path& courseDir);

}  // namespace sc
