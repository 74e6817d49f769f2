#pragma once
// The course settings (course.toml in the course folder): the fixed fields of the
// course state block, the course's program table and defaults for the learner.
// Every key has a default, so a course folder without course.toml plays too.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "state/learner_settings.hpp"
#include "state/program_texts.hpp"

namespace sc {

inline constexpr int kCommandCodes = 21;  // codes 0 to 20

struct CourseSettings {
    std::string scriptFile = "LESSON.SCR";  // a file of the course folder: a name, never a path
    // The name of the learner's state folder for this course (letters, digits, '-', '_', '.'):
    // a course that declares one keeps its learners' state when its folder moves.
    std::string id;
    // The course's name as the player shows it (the window's title, the completion
    // screen) and a learning-management system lists it by; empty: the course folder's name.
    std::string title;
    // The lessons' names, one a bookmark of the script (lesson 1 begins after the
    // first bookmark); shorter than the count of bookmarks, or empty, is allowed.
    std::vector<std::string> lessons;
    // The quiz's score (statements right) that passes: a learning-management system
    // is told passed or failed against it; -1 (none): it is told neither.
    int passingScore = -1;
    // The version of the course's content (a package's manifest gives it), in code page 437 as every text.
    std::string version;
    std::string nextProgram = "DRIV";
    std::string programDrive = "B";
    std::string courseDir;
    std::string pressKeyText = "Press the SPACE BAR to continue.";
    std::array<std::string, 9> promptTexts = defaultPromptTexts();  // prompt kinds 1 to 9
    std::array<long, kCommandCodes> commandLengths = defaultCommandLengths();
    std::array<std::string, kCommandCodes> commandLayouts = defaultCommandLayouts();
    long endPromptWide = 48;
    long endPromptNarrow = 0;
    long endPromptBase = 0;
    long endPromptKey = 3;
    long graphicsMode = 1;
    long attributeAddress = 78;
    bool displayFlagA = false;
    bool displayFlagB = false;
    std::array<long, 15> palette = identityPalette();  // slot to colour
    // Launch name (four characters, upper case) to built-in program name.
    std::map<std::string, std::string> programs = defaultPrograms();
    LearnerSettings learner;
    ProgramTexts programTexts;  // quizAnswerKey, chartEndNotice

    static std::array<std::string, 9> defaultPromptTexts();
    static std::array<long, kCommandCodes> defaultCommandLengths();
    static std::array<std::string, kCommandCodes> defaultCommandLayouts();
    static std::array<long, 15> identityPalette();
    // Each program's launch code to its name, from the program table (programs/program_card.hpp).
    static std::map<std::string, std::string> defaultPrograms();
};

// Reads course.toml of the folder over the defaults; a missing file gives the defaults.
CourseSettings loadCourseSettings(const std::filesystem::path& courseFolder);

// The plain name a course without a title shows when its folder's name has nothing to show.
inline constexpr const char* kPlainCourseTitle = "Sales course";
// The title of a course that gives none: its folder's name in code page 437, every
// character it has and "?" for the others, cut to a title's 60; the plain name
// when no letter or digit is left.
std::string titleFromFolder(const std::filesystem::path& courseFolder);

}  // namespace sc
