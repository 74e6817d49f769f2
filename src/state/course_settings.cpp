/*
 * Builds a course's settings by laying course.toml over built-in defaults. Loading starts from a
 * default CourseSettings, returns it as it is when there is no file, and otherwise passes one
 * SettingsReader through the read functions, which change a field only when its key is present. A
 * value of the wrong form goes to the reader's fail, and the code after such a call relies on its
 * not returning. The settings are handed back only once the check for unknown keys has passed. A
 * separate function derives a title from the course folder's name.
 */
#include "state/course_settings.hpp"

#include <algorithm>
#include <cctype>

#include "platform/shown_name.hpp"
#include "platform/cp437.hpp"
#include "programs/program_card.hpp"
#include "state/settings_reader.hpp"

namespace sc {

std::array<std::string, 9> CourseSettings::defaultPromptTexts() {
    return {
        "Press the SPACE BAR to continue.",                  // 1: space bar
        "Press the SPACE BAR to continue.",                  // 2: space bar or B
        "Press the SPACE BAR to continue, or Q to quit.",    // 3: space bar or Q
        "Press the SPACE BAR to continue, or Q to quit.",    // 4: space bar, B or Q
        "Press any key to continue.",                        // 5 to 9: any key
        "Press any key to continue.",
        "Press any key to continue.",
        "Press any key to continue.",
        "Press any key to continue.",
    };
}

// The index is the command code, as in the layouts below. Code 1, the launch command, has 24, the
// least that loadCourseSettings accepts from a file; codes 17 to 20 have 0.
std::array<long, kCommandCodes> CourseSettings::defaultCommandLengths() {
    return {2, 24, 60, 8, 16, 2, 65, 6, 14, 17, 18, 25, 22, 9, 41, 58, 2, 0, 0, 0, 0};
}

// A layout is a run of two-digit numbers, so "1601" is 16 and 01. readLayouts holds the file's
// layouts to the same form, in which an empty text is also allowed.
std::array<std::string, kCommandCodes> CourseSettings::defaultCommandLayouts() {
    return {
        "",                                                      // 00 restart
        "",                                                      // 01 launch (own argument list)
        "160101060202080804010401050101",                        // 02 question: columns 16-60
        "",                                                      // 03 goto
        "1601",                                                  // 04 menu-load: the "C" flag
        "",                                                      // 05 no-op
        "1801010602020808040104010501020101",                    // 06 text page: columns 18-65
        "",                                                      // 07 branch
        "",                                                      // 08 open-text
        "11040201",                                              // 09 load-image
        "1103030201",                                            // 10 put-image
        "11030303030201",                                        // 11 draw
        "110101060202",                                          // 12 set-screen
        "",                                                      // 13 set-prompt
        "03010106020201010102020202020202020202020202020106",    // 14 layout recall
        "1101010602020101010202020202020202020202020202010601",  // 15 menu
        "",                                                      // 16 bookmark
        "", "", "", "",
    };
}

std::array<long, 15> CourseSettings::identityPalette() {
    std::array<long, 15> p{};
    for (int i = 0; i < 15; ++i) p[static_cast<std::size_t>(i)] = i;
    return p;
}

// Each program's launch code to its name, as the program folders declare them.
std::map<std::string, std::string> CourseSettings::defaultPrograms() {
    std::map<std::string, std::string> programs;
    // emplace would keep the first of two equal codes, but the program table's static_assert has
    // ruled out duplicates, so no card is lost. The quiz's card gives "QUIZ" to "quiz".
    for (const ProgramCard& card : programCards()) programs.emplace(card.launchCode, card.name);
    return programs;
}

namespace {

void readLayouts(SettingsReader& r, CourseSettings& s) {
    auto layouts = r.texts("commandLayouts", kCommandCodes);
    if (!layouts) return;
    for (const auto& layout : *layouts) {
        // An odd length would leave half a number at the end: "160" is refused, "1601" passes. The
        // layouts are copied only after the whole list has passed.
        if (layout.size() % 2 != 0 || !std::all_of(layout.begin(), layout.end(), [](char c) {
                return c >= '0' && c <= '9';
            })) {
            r.fail("commandLayouts", "21 texts of two-digit numbers (\"" + layout + "\" is not one)");
        }
    }
    std::copy(layouts->begin(), layouts->end(), s.commandLayouts.begin());
}

// A name of a file in the course folder, never a path that could leave it.
void readScriptFile(SettingsReader& r, CourseSettings& s) {
    auto v = r.text("scriptFile");
    if (!v) return;
    // Both kinds of slash and the colon are refused whatever the platform, so "a/b", "a\b" and
    // "C:a" all fail. "." and ".." contain none of these and need their own tests.
    if (v->empty() || *v == "." || *v == ".." || v->find_first_of("/\\:") != std::string::npos) {
        r.fail("scriptFile", "the name of a file in the course folder, not a path");
    }
    s.scriptFile = *v;
}

void readId(SettingsReader& r, CourseSettings& s) {
    auto v = r.text("id");
    if (!v) return;
    // The test for an empty text comes first because the one for a leading '.' reads the first
    // character.
    const bool ok = !v->empty() && v->size() <= 64 && (*v)[0] != '.' &&
                    std::all_of(v->begin(), v->end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
                    });
    if (!ok) r.fail("id", "a name of 1 to 64 letters, digits, '-', '_' or '.', not beginning with '.'");
    s.id = *v;
}

// Any number of lesson names, read as an array of as many texts as it holds.
void readLessons(SettingsReader& r, const toml::table& table, CourseSettings& s) {
    const toml::node* node = table.get("lessons");
    if (!node) return;
    const toml::array* list = node->as_array();
    if (!list) r.fail("lessons", "an array of texts, one a lesson");
    // Asking for as many texts as the array holds lets the number of lessons vary while the reader
    // still checks the elements. The key is known to be present by now, so the result is used
    // without a test.
    auto names = r.texts("lessons", list->size());
    for (const auto& name : *names) {
        if (name.size() > 50) r.fail("lessons", "lesson names of at most 50 characters");
    }
    s.lessons = *names;
}

// A line of text for people: no control characters, `shortest` to `longest` bytes.
// A label that must be given (`shortest` > 0) must say something: blanks alone do not.
void readLabel(SettingsReader& r, const char* key, std::size_t shortest, std::size_t longest, std::string& field) {
    auto v = r.text(key, longest);
    if (!v) return;
    // The title (1 to 60) refuses "   ", while the version (0 to 20) may be empty or blank. The
    // cast matters where char is signed: without it bytes from 128 up would be negative, count as
    // below 32 and be refused as control characters.
    const bool ok = v->size() >= shortest && v->size() <= longest &&
                    (shortest == 0 || v->find_first_not_of(' ') != std::string::npos) &&
                    std::none_of(v->begin(), v->end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
    if (!ok) {
        r.fail(key, "one line of " + (shortest > 0 ? std::to_string(shortest) + " to " : std::string("at most ")) +
                        std::to_string(longest) + " characters" + (shortest > 0 ? ", not only blanks" : ""));
    }
    field = *v;
}

void readPalette(SettingsReader& r, CourseSettings& s) {
    auto table = r.table("palette");
    if (!table) return;
    // The slots are the keys "0" to "14". A slot the file leaves out keeps the colour it had, so a
    // palette may name just the slots it changes.
    for (int slot = 0; slot < 15; ++slot) {
        if (auto colour = table->integer(std::to_string(slot), 0, 15)) s.palette[static_cast<std::size_t>(slot)] = *colour;
    }
    table->rejectUnknownKeys();
}

void readPrograms(SettingsReader& r, CourseSettings& s) {
    auto programs = r.textMap("programs");
    if (!programs) return;
    // Entries are added to the map or replace those under the same code; the others stay. Upper
    // case makes the key match the default codes, so "quiz" in the file replaces the entry "QUIZ".
    for (const auto& [launchName, program] : *programs) {
        if (launchName.size() != 4) r.fail("programs." + launchName, "a launch name of four characters");
        std::string upper = launchName;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        s.programs[upper] = program;
    }
}

void readProgramTexts(SettingsReader& r, ProgramTexts& t) {
    // The key's length also sets how many statements the quiz puts: "TFTTF" makes it five. An
    // empty key would leave it none, and is refused.
    if (auto key = r.text("quizAnswerKey")) {
        if (key->empty() || key->find_first_not_of("TF") != std::string::npos)
            r.fail("quizAnswerKey", "a text of the letters T and F, one a statement (\"" + *key + "\" is not one)");
        t.quizAnswerKey = *key;
    }
    if (auto notice = r.texts("chartEndNotice", 2)) t.chartEndNotice = std::array<std::string, 2>{(*notice)[0], (*notice)[1]};
    if (auto images = r.textMap("imageTexts")) {
        for (const auto& [name, words] : *images) {
            const bool plainName = !name.empty() && name.size() <= 8 &&
                                   std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
            if (!plainName) r.fail("imageTexts." + name, "the name of an image file without .SCR, such as LOGO");
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The length is checked after the conversion, when a character is one byte: "é" is two
            // bytes in UTF-8 but one in code page 437. No value comes back for a text the code
            // page cannot hold.
            const std::optional<std::string> shown = cp437::fromUtf8(words);
            if (!shown || shown->empty() || shown->size() > SettingsReader::kLongestText) {
                r.fail("imageTexts." + name, "a text of 1 to 255 characters that code page 437 has");
            }
            t.imageTexts[upper] = *shown;
        }
    }
}

}  // namespace

std::string titleFromFolder(const std::filesystem::path& courseFolder) {
    // Making the path absolute gives "." a folder name to show. The normal form of "/a/course/."
    // is "/a/course/", whose file name is empty, so the parent path is taken to get back to
    // "course".
    std::filesystem::path folder = std::filesystem::absolute(courseFolder).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    // Cutting after the conversion counts characters, one byte each, and splits none. Sixty is
    // also the longest title the file may give.
    std::string title = shownInCp437(folder.filename().string()).substr(0, 60);
    // Code page 437's letters beyond ASCII (0x80 to 0xA5) say something too.
    const bool saysSomething = std::any_of(title.begin(), title.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return std::isalnum(b) || (b >= 0x80 && b <= 0xA5);
    });
    // A name of punctuation alone, such as "---", gives way to the plain title.
    return saysSomething ? title : std::string(kPlainCourseTitle);
}

CourseSettings loadCourseSettings(const std::filesystem::path& courseFolder) {
    CourseSettings s;
    const auto file = courseFolder / "course.toml";
    std::error_code ec;
    // With the error code argument exists does not throw: a failed look-up answers false and the
    // defaults are used.
    if (!std::filesystem::exists(file, ec)) return s;
    const toml::table table = SettingsReader::parseFile(file);
    SettingsReader r(table, file.string());

    auto take = [&](const char* key, std::string& field) {
        if (auto v = r.text(key)) field = *v;
    };
    readScriptFile(r, s);
    readId(r, s);
    readLabel(r, "title", 1, 60, s.title);  // the player shows it on one line of its own screens
    readLessons(r, table, s);
    // The quiz's score (statements right) that passes, for a learning-management system's success status.
    if (auto v = r.integer("passingScore", 0, 9999)) s.passingScore = static_cast<int>(*v);
    readLabel(r, "version", 0, 20, s.version);
    take("nextProgram", s.nextProgram);
    take("programDrive", s.programDrive);
    take("courseDir", s.courseDir);
    take("pressKeyText", s.pressKeyText);
    if (auto v = r.texts("promptTexts", 9)) std::copy(v->begin(), v->end(), s.promptTexts.begin());
    if (auto v = r.integers("commandLengths", kCommandCodes, 0, 9999)) {
        std::copy(v->begin(), v->end(), s.commandLengths.begin());
        // The launch command's argument list begins at column 25.
        if (s.commandLengths[1] < 24) r.fail("commandLengths", "at least 24 for code 1 (the launch command)");
    }
    readLayouts(r, s);
    auto number = [&](const char* key, long& field, long min, long max) {
        if (auto v = r.integer(key, min, max)) field = *v;
    };
    // handBackCode adds up to three of these parts. Within these limits such a sum is at most
    // 98301 in size, which a long holds.
    number("endPromptWide", s.endPromptWide, -32768, 32767);
    number("endPromptNarrow", s.endPromptNarrow, -32768, 32767);
    number("endPromptBase", s.endPromptBase, -32768, 32767);
    number("endPromptKey", s.endPromptKey, -32768, 32767);
    number("graphicsMode", s.graphicsMode, 0, 255);
    number("attributeAddress", s.attributeAddress, 0, 65535);
    if (auto v = r.boolean("displayFlagA")) s.displayFlagA = *v;
    if (auto v = r.boolean("displayFlagB")) s.displayFlagB = *v;
    readPalette(r, s);
    readPrograms(r, s);
    readProgramTexts(r, s.programTexts);
    if (auto learner = r.table("learner")) {
        readLearnerKeys(*learner, s.learner);
        learner->rejectUnknownKeys();
    }
    // This stays after the last read: it is given no list of keys, so it depends on what has been
    // asked for by then. The palette and learner tables are checked in the same way, each after
    // its own reads.
    r.rejectUnknownKeys();
    return s;
}

}  // namespace sc
