// Broken course files end the run with exit status 2 and a message that names
// the file and the record; fields the course reads leniently are no error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "platform/memory_image.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

// Runs the real course player as a separate process on small course directories, and judges it by
// its exit status and by what it printed. Each fault case writes its files into an emptied
// directory, plays it, and looks for the expected words in the output. A last test plays a course
// with digitless numbers that has to finish normally.
class BadCourse : public CourseFixture {
protected:
    int play(std::string* output) {
        // Both output streams go to one file, so a message is found whichever stream it was
        // written to. The paths stand in single quotes, so they may hold blanks but no single
        // quote.
        const std::string command = std::string(SALESCOURSE_BINARY) + " play '" + courseDir.string() +
                                    "' --frontend headless --restart --state-dir '" + stateDir.string() + "' >'" +
                                    (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        *output = readFile(root / "out.txt");
        // A run ended by a signal gives -1, so a crash is not mistaken for the expected status 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(BadCourse, EachFaultNamesItsFileAndRecord) {
    struct Case {
        const char* what;
        // Called only after the directory is emptied, so building the table writes no files.
        std::function<void()> make;
        // All of these must occur in the output, in any order.
        std::vector<std::string> needles;
    };
    // Three records of 40 make 120 bytes; adding "short" gives the 125 that the first case
    // expects. In the scripts, the first statement passed to lesson is record 4 and the second is
    // record 5.
    const std::string goodText = records({"H1", "H2", "line"}, 40);
    const std::vector<Case> cases = {
        {"a text file that is not whole records",
         [&] {
             writeFile(courseDir / "LESN.DAT", goodText + "short");
             writeScript(lesson({openText("LESN")}));
         },
         {"LESN.DAT", "125 bytes", "40-character records"}},
        {"a script that is not whole records",
         [&] { writeFile(courseDir / "LESSON.SCR", records(script(4, {"05"}), 19) + "05"); },
         {"LESSON.SCR", "not a whole number"}},
        {"a missing text file",
         [&] { writeScript(lesson({openText("NONE")})); },
         {"NONE.DAT", "LESSON.SCR, record 4"}},
        {"a goto to record 0 (no digits read as 0)",
         [&] { writeScript(lesson({gotoRecord("ab12")})); },
         {"LESSON.SCR, record 0"}},
        {"a page beyond the end of its text file",
         [&] {
             writeFile(courseDir / "LESN.DAT", goodText);
             Page p;
             // Asks for records 3 to 9 of a file that has three, so record 4 is the first one
             // missing.
             p.records = "00030009";
             writeScript(lesson({openText("LESN"), textPage(p)}));
         },
         {"LESN.DAT, record 4"}},
        {"an image without its mark byte",
         [&] {
             const std::vector<std::uint8_t> block = {4, 0, 1, 0, 0x40};
             const auto bytes = makeMemoryImage(block);
             std::string image(bytes.begin(), bytes.end());
             // Only the first byte is changed, so the rest of the image stays as makeMemoryImage
             // built it.
             image[0] = 'X';
             writeFile(courseDir / "PICT.SCR", image);
             writeScript(lesson({placed({{1, "09"}, {11, "PICT"}, {15, "01"}})}));
         },
         {"PICT.SCR"}},
        {"a branch on an element beyond answers",
         [&] { writeScript(lesson({branch(62, {"0004"})})); },
         {"LESSON.SCR, record 4", "answers"}},
        {"a menu-load into an answer slot beyond answerInputs",
         [&] {
             writeFile(courseDir / "LESN.DAT", goodText);
             writeScript(lesson({openText("LESN"), placed({{1, "04"}, {3, "00010003"}, {11, "11"}, {13, "1"}, {15, "5"}})}));
         },
         {"LESSON.SCR, record 5", "answerInputs"}},
        {"a launch with more arguments than params holds",
         [&] { writeScript(lesson({launch("NAME", " ", std::string(31, ','))})); },
         {"LESSON.SCR, record 4", "params"}},
        {"a launch of a program the course does not have",
         [&] { writeScript(lesson({launch("ZZZZ", " ", "")})); },
         {"ZZZZ.exe"}},
    };
    for (const Case& c : cases) {
        // Without this, a LESN.DAT or LESSON.SCR from an earlier case could hide or cause a fault
        // in the next one.
        std::filesystem::remove_all(courseDir);
        std::filesystem::create_directories(courseDir);
        c.make();
        std::string output;
        // A failed check does not stop the loop, so one run reports every failing case by its
        // description.
        EXPECT_EQ(play(&output), 2) << c.what << ": " << output;
        for (const auto& needle : c.needles) {
            EXPECT_NE(output.find(needle), std::string::npos) << c.what << ": " << output;
        }
    }
}

// The counterpart of the goto case above: there a number without leading digits reads as 0 and no
// such record exists, while here 0 is a usable colour, so the status must be 0.
TEST_F(BadCourse, NumbersWithoutDigitsReadAsZeroWhereTheCourseSaysSo) {
    writeFile(courseDir / "LESN.DAT", records({"H1", "H2", "line"}, 40));
    // Background, border and colours without digits are colour 0; the run reaches its end.
    writeScript(lesson({openText("LESN"), setScreen("B", "G", "xxyyzz", "ab", "cd"), launch("EXIT", " ", "")}));
    std::string output;
    EXPECT_EQ(play(&output), 0) << output;
}

}  // namespace
}  // namespace sc
