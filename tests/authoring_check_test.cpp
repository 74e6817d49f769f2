// `salescourse check`: the demo is clean, and each course of a table of broken
// courses (one fault each) gives exactly the finding for its fault, with file
// and record.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <regex>

#include "authoring/course_checker.hpp"
#include "authoring/program_colours.hpp"
#include "authoring/script_compiler.hpp"
#include "authoring/source_lines.hpp"
#include "authoring/text_source.hpp"
#include "course_fixture.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

// The demo beside the program under test, as against the one in the source tree; the first test
// checks both.
const fs::path kBuiltDemo = fs::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo";

// The fields every page of the base course shares. The cases edit this text by searching for
// pieces of it (" prompt=", "prompt=1", "colours=14", "area=4,4,18,36"), so a change of wording or
// order here breaks their replacements. The area is rows 4-18 and columns 4-36, that is 15 rows of
// 33 columns.
const std::string kPage =
    "kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,36 "
    "format=2,32 heading=I heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 pause=0 layout=1";
// Fills layout slot 1, which the pages recall with layout=1. The script repeats it after the
// bookmark and after the launch, because a launch leaves the slots empty and a learner may come in
// at the bookmark.
const std::string kLayout =
    "define-layout slot=1 backdrop=1 boxes=1 style=D box1=2,2,20,38 box2=0,0,0,0 hdivider=0,0,0 "
    "vdivider=0,0,0 picture=H picture-at=0,0";
// Its first two colours are those of the highlighted item: entry 1, black, on entry 2, cyan. The
// menu case below puts 14 in place of the 0 and so makes the item too faint.
const std::string kMenu =
    "kind=B palette=F colours=0,3,15 background=1 border=1 backdrop=1 boxes=2 style=D "
    "box1=2,2,9,38 box2=12,2,20,38 hdivider=0,0,0 vdivider=0,0,0 picture=H picture-at=0,0";

// A small course that uses most commands and is clean; each case breaks one thing of it.
struct Course {
    // Cases give their record as a label and an offset, which depend on how many records each
    // command takes: a page or a menu 4, a define-layout 3, the first launch 2, an open-text or a
    // menu-load 1. So `rate+1` is the menu, `rate+5` the launch after it, and `ask-4` the
    // open-text before the question's layout. That second launch is the first text to match
    // "launch program=NAME", since the one at `start` has text=0-0 between the words; the cases
    // rely on it.
    std::string script =
        "header1 text=\"CHECK TEST\"\n"
        "entry name=START to=start\n"
        "start:\n"
        "launch text=0-0 program=NAME\n"  // the learner's names for the fill-ins
        "open-text file=LESN\n" +
        kLayout +
        "\n"
        "page text=welcome " +
        kPage +
        "\n"
        "bookmark\n"
        "open-text file=LESN\n" +
        kLayout +
        "\n"
        "ask: question text=ask " +
        kPage.substr(0, kPage.find(" prompt=")) +
        " layout=1 prompt-at=24,39,Q prompt-colour=3 keys=YN to=yes,no\n"
        "yes: page text=yes " +
        kPage +
        "\n"
        "goto to=rate\n"
        "no: page text=no " +
        kPage +
        "\n"
        "branch answer=1 to=rate,0\n"
        "rate: menu-load text=rating slot=1 choices=1-3\n"
        "menu text=questions " +
        kMenu +
        "\n"
        "launch program=NAME\n" +
        kLayout +
        "\n"
        "last: page text=end " +
        kPage +
        "\n"
        "set-prompt prompt=1 at=24,39,Q colour=3\n"
        "launch program=EXIT\n";
    // Every line is one record, so the blocks lie at fixed numbers that the expected messages
    // quote: the header 1-2, welcome 3-5, ask 6-8, yes 9, no 10, rating 11-16, questions 17-18,
    // end 19. A block a case appends therefore begins at record 20. A line added here moves all
    // those numbers.
    std::string text =
        "LESSON HEADER\nsecond header\n"
        "@block welcome\nWelcome to the test course, &9.\n\nIt has three lines.\n"
        "@block ask\nDo you want more?\n\n> Type Y or N: %\n"
        "@block yes\nYes.\n@block no\nNo.\n"
        "@block rating\nRATE\nfrom 1 to 3\n\n 1 Low|\n 2 Mid|\n 3 High|\n"
        "@block questions\nA question\n> for you.\n"
        "@block end\nThe end.\n";
    // Prompt 3 short enough for row 25 of the 40-column screens the display programs hand back on.
    std::string settings =
        "promptTexts = [\"Press the SPACE BAR to continue.\", \"Press the SPACE BAR to continue.\", "
        "\"Press SPACE to continue, Q to quit.\", \"Press SPACE to continue, Q to quit.\", \"Any key.\", "
        "\"Any key.\", \"Any key.\", \"Any key.\", \"Any key.\"]\n"
        // The demo's colours, so that the programs a case launches show their texts readably.
        "palette = { 0 = 1, 2 = 3, 3 = 6, 4 = 7, 5 = 6, 6 = 15, 8 = 1, 10 = 11, 11 = 14, 14 = 14 }\n"
        // Words for the pictures a case puts, so that a listener hears them.
        "imageTexts = { LOGO = \"The logo.\" }\n"
        "[learner]\ncontactFirstName = \"Dana\"\ncontactLastName = \"Reyes\"\n";
};

// Turns a Course into files in the fixture's folders, either compiled (make) or as sources
// (makeSources), so that a test can run checkCourse over both forms of the same course.
class CourseCheck : public test::CourseFixture {
protected:
    // Builds the course into the course folder; the labels' record numbers.
    std::map<std::string, long> make(const Course& c) {
        // The settings go first, because the script's format is read back from this folder two
        // steps later.
        test::writeFile(courseDir / "course.toml", c.settings);
        // The text is compiled before the script: its blocks give the record numbers that names
        // such as text=welcome stand for.
        const CompiledText text = compileText(c.text, "LESN.text");
        test::writeFile(courseDir / "LESN.DAT", text.bytes);
        const CompiledScript script = compileScript(
            c.script, "LESSON.script", ScriptFormat(loadCourseSettings(courseDir)), {{"LESN", text.blocks}});
        test::writeFile(courseDir / "LESSON.SCR", script.bytes);
        return script.labels;
    }
    // The same course as sources: the script and text sources, and every other
    // file of the course folder copied beside them.
    fs::path makeSources(const Course& c) {
        // Call it after make and after any extra files are in the course folder, since those are
        // copied from there. The compiled script and text are left out, as their sources take
        // their place. copy_file throws on a file that is already there, so a second call in one
        // test needs the folder removed first.
        const fs::path src = root / "src";
        fs::create_directories(src);
        test::writeFile(src / "course.toml", c.settings);
        test::writeFile(src / "LESN.text", c.text);
        test::writeFile(src / "LESSON.script", c.script);
        for (const auto& entry : fs::directory_iterator(courseDir)) {
            const std::string name = entry.path().filename().string();
            if (name != "LESSON.SCR" && name != "LESN.DAT" && name != "course.toml")
                fs::copy_file(entry.path(), src / name);
        }
        return src;
    }
    // One finding a line, for the failure messages; an empty result means that there are no
    // findings.
    static std::string all(const std::vector<Finding>& findings) {
        std::string out;
        for (const auto& f : findings) out += f.text() + "\n";
        return out;
    }
};

// 22 lines of text: records 20 to 41 of the text file after the base course's 19.
const std::string longText = [] {
    std::string text;
    // 22 lines are just enough for the chunk page, whose last one, record 41, falls on row 26, the
    // first row below the screen. The worksheet and the title page reach row 26 earlier, at record
    // 38.
    for (int i = 1; i <= 22; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}();

// Changes the first match and no other, so `from` must be long enough to pick the right command. A
// `from` that is not found fails the test, where otherwise the course would stay unbroken and the
// case would look for a fault that is not there. ASSERT_NE leaves only this helper: the calling
// test runs on, already marked as failed.
void replace(std::string& s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

TEST_F(CourseCheck, TheDemoAndTheBaseCourseAreClean) {
    EXPECT_EQ(all(checkCourse(kBuiltDemo)), "");
    EXPECT_EQ(all(checkCourse(fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo")), "");
    Course course;
    // Prompt 0 sets no prompt: a set-prompt may give it.
    replace(course.script, "set-prompt prompt=1", "set-prompt prompt=0");
    make(course);
    EXPECT_EQ(all(checkCourse(courseDir)), "");
    // std::system gives a wait status, not the exit code itself, hence WEXITSTATUS. The path is
    // quoted for the shell.
    const int status = std::system((std::string(SALESCOURSE_BINARY) + " check '" + kBuiltDemo.string() + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Each case spoils the colours of the one page `yes` and expects a single finding that names the
// parts shown, both colours with where they come from, the ratio and the limit. As an example,
// light grey has a relative luminance of about 0.402 and cyan 0.317, so the ratio is (0.402 +
// 0.05) / (0.317 + 0.05) = 1.23. Text screens are held to 4.5:1, the graphics screen to 3.0:1.
TEST_F(CourseCheck, TextsUnderTheLeastContrastAreFindingsWithTheirColours) {
    struct Case {
        std::string fault;
        std::string from, to;  // in the script
        std::string message;   // the finding at the page labelled `yes`
    };
    // The numbers in colours= are colour table entries 1, 2 and 3. The first case changes entry 3,
    // which text, heading and prompt share, so one finding names all three. The second moves only
    // the prompt to entry 1 and makes that blue, so the text and the heading stay readable and are
    // not named.
    const std::vector<Case> cases = {
        {"grey text on a cyan page", "yes: page text=yes kind=B palette=F colours=14,3,15 background=1",
         "yes: page text=yes kind=B palette=F colours=14,3,7 background=3",
         "the page shows its text, its heading and its prompt in light grey (7, colour table entry 3) on cyan (3, "
         "the background): 1.23:1, under 4.5:1"},
        {"a prompt in the colour of the ground", "yes: page text=yes " + kPage,
         "yes: page text=yes " + std::regex_replace(std::regex_replace(kPage, std::regex("colours=14"), "colours=1"),
                                                  std::regex("prompt-colour=3"), "prompt-colour=1"),
         "the page shows its prompt in blue (1, colour table entry 1) on blue (1, the background): 1.00:1, under "
         "4.5:1"},
        {"a graphics page's text in palette 0's brown on brown", "yes: page text=yes kind=B palette=F colours=14,3,15 background=1",
         "yes: page text=yes kind=A palette=G colours=14,3,15 background=6",
         "the page shows its text, its heading and its prompt in graphics colour 3 of palette G on brown (6, colour "
         "0): 1.00:1, under 3.0:1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        Course c;
        replace(c.script, k.from, k.to);
        // The labels come from this build, so the expected record follows the page when the script
        // above changes.
        const auto labels = make(c);
        const auto findings = checkCourse(courseDir);
        // Exactly one finding: the fault must not spill over to the other pages, which keep their
        // colours. It is an ASSERT because the next lines read the first element.
        ASSERT_EQ(findings.size(), 1u) << all(findings);
        EXPECT_EQ(findings[0].record, labels.at("yes"));
        EXPECT_EQ(findings[0].message, k.message);
    }
    // A coloured word is named by its first word.
    Course words;
    // {c1} switches to colour table entry 1, which the next line makes red. The page's plain text
    // keeps entry 3, white, so only the coloured word is too faint and the message quotes it.
    replace(words.text, "@block yes\nYes.", "@block yes\nYes, {c1}objectives.");
    replace(words.script, "yes: page text=yes kind=B palette=F colours=14,3,15", "yes: page text=yes kind=B palette=F colours=4,3,15");
    make(words);
    const auto found = checkCourse(courseDir);
    ASSERT_EQ(found.size(), 1u) << all(found);
    EXPECT_EQ(found[0].message, "the page shows the coloured words (\"objectives.\") in red (4, colour table entry 1) on "
                                "blue (1, the background): 1.71:1, under 4.5:1");
}

// The programs take their colours from the course's palette, not from a page, so the fault belongs
// to the line of course.toml that sets it. The test works on a copy of the demo's sources, whose
// other slots stay as they are.
TEST_F(CourseCheck, APaletteThatMakesAProgramsTextFaintIsAFindingAtThePalettesLine) {
    const fs::path src = root / "demo-src";
    fs::copy(fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo", src);
    std::string settings = test::readFile(src / "course.toml");
    replace(settings, " 6 = 15,", " 6 = 8,");  // the programs' plain text in dark grey
    test::writeFile(src / "course.toml", settings);
    // Finds the palette's line instead of fixing its number, so that the demo's settings may grow.
    // The index counts from 0 and the lines of a finding from 1, hence the + 1.
    const auto lines = sourceLines(settings);
    const auto palette = std::find_if(lines.begin(), lines.end(), [](std::string_view l) { return l.rfind("palette = ", 0) == 0; });
    const std::string at = (src / "course.toml").string() + ":" + std::to_string(palette - lines.begin() + 1) + ": palette: ";
    const auto findings = checkCourse(src);
    ASSERT_FALSE(findings.empty());
    // One slot may colour several texts, so the number of findings is left open; each of them must
    // stand at the palette's line and name slot 6.
    for (const auto& f : findings) {
        EXPECT_EQ(f.text().rfind(at, 0), 0u) << f.text();
        EXPECT_NE(f.message.find("dark grey (8, slot 6)"), std::string::npos) << f.text();
    }
    // Programs that show the same text in the same colours share one finding, which lists them.
    EXPECT_EQ(findings.front().message, "palette: obfprod, obfcust, obfview show the chart's plain text and its questions in "
                                        "dark grey (8, slot 6) on black (0, fixed): 2.82:1, under 4.5:1");
}

// Three faults of colour outside a page's plain text, each in a course of its own: the highlighted
// menu item, a colour code in the text, and a coloured line of the typical objective list.
TEST_F(CourseCheck, AMenusHighlightAColourCodePastTheTableAndAFaintTypicalListAreFindings) {
    {
        Course c;
        // Yellow in entry 1 on the cyan of entry 2 gives 2.69:1, where the base course's black
        // gives about 7.3:1.
        replace(c.script, "menu text=questions kind=B palette=F colours=0,3,15", "menu text=questions kind=B palette=F colours=14,3,15");
        const auto labels = make(c);
        const auto found = checkCourse(courseDir);
        ASSERT_EQ(found.size(), 1u) << all(found);
        // The menu begins one record after `rate`, which labels its one-record menu-load.
        EXPECT_EQ(found[0].record, labels.at("rate") + 1);
        EXPECT_EQ(found[0].message, "the menu shows its highlighted item in yellow (14, colour table entry 1) on cyan "
                                    "(3, colour table entry 2): 2.69:1, under 4.5:1");
    }
    {
        Course c;
        // A text screen has entries 0 to 3, so 5 is past the table. This is reported as a code
        // that stops the course, not as a contrast, for there is no colour to measure.
        replace(c.text, "@block yes\nYes.", "@block yes\nYes, {c5}objectives.");
        const auto labels = make(c);
        const auto found = checkCourse(courseDir);
        ASSERT_EQ(found.size(), 1u) << all(found);
        EXPECT_EQ(found[0].record, labels.at("yes"));
        EXPECT_EQ(found[0].message, "the text's colour code {c5} picks colour table entry 5, which text screens do not "
                                    "have (entries 0-3, {c0} to {c3}): the course stops there");
    }
    {
        Course c;
        // The chart program reads its typical objective list from records 367-493, 127 lines that
        // begin with two digits of colour. Line i lies at record 367 + i, so the one in colour 01,
        // i = 40, is record 407. The others are in 15, white, which reads well on slot 0's blue.
        replace(c.script, "launch program=NAME", "launch program=OBFP");
        c.text += "@record 367\n";
        for (int i = 0; i < 127; ++i) c.text += (i == 40 ? "01" : "15") + std::string("A typical objective\n");
        const auto labels = make(c);
        // The chart program also needs its three help boxes; without them their absence would be
        // reported too, and the single finding expected here would not be alone. The payload is
        // the rows and the columns as two-byte numbers, low byte first, then two bytes for each of
        // the 3 x 10 cells.
        for (const char* h : {"OBJE.HLP", "BENE.HLP", "FEAT.HLP"}) {
            std::vector<std::uint8_t> payload = {3, 0, 10, 0};
            payload.resize(4 + 2 * 30, 7);
            const auto file = makeMemoryImage(payload);
            test::writeFile(courseDir / h, std::string(file.begin(), file.end()));
        }
        const auto found = checkCourse(courseDir);
        ASSERT_EQ(found.size(), 1u) << all(found);
        EXPECT_EQ(found[0].message, "obfprod shows the typical objective list's line of record 407 of LESN.DAT in blue "
                                    "(1, its colour) on blue (1, palette slot 0): 1.00:1, under 4.5:1 (and any other "
                                    "line so coloured)");
    }
}

// Calls the measuring function directly, without a course: it takes the fifteen palette slots and
// the names of the launched programs, and gives one message for each faint pairing that those
// programs show.
TEST(ProgramColours, ThePaletteOfTheLaunchedProgramsIsMeasured) {
    std::array<long, 15> palette{};
    // Every slot begins with its own number as its colour; the lines after it change just the
    // slots under test.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<long>(i);
    palette[3] = 7;  // the quiz's ground light grey
    palette[6] = 15;  // its text white: 2.32:1
    EXPECT_EQ(programContrastProblems(palette, {"quiz"}),
              std::vector<std::string>{"palette: quiz shows the quiz's text in white (15, slot 6) on light grey (7, "
                                       "slot 3): 2.32:1, under 4.5:1"});
    // The same faint pair gives nothing when no launched program paints it, so a course is not
    // held to colours its learners do not meet.
    EXPECT_TRUE(programContrastProblems(palette, {"namecopy", "titles"}).empty()) << "no program paints it";
    // Black on light grey is about 9:1, so the quiz drops out of the message. The charts' ground
    // is a fixed black that no slot can change, which makes the same text invisible there. Only
    // the first finding is compared, as the other slots may give more.
    palette[6] = 0;  // black on light grey reads well; the chart's plain text on black does not
    const auto charts = programContrastProblems(palette, {"quiz", "obfprod", "obfview"});
    ASSERT_FALSE(charts.empty());
    EXPECT_EQ(charts.front(), "palette: obfprod, obfview show the chart's plain text and its questions in black (0, "
                              "slot 6) on black (0, fixed): 1.00:1, under 4.5:1");
}

// Runs each case of the table through the same steps: change a fresh base course, build it, add
// any extra files, and look for the finding with its file and record. Then it checks the same
// course as sources, which must give the same findings in the same order, each at the right line.
// A new fault needs only a new entry in the table.
TEST_F(CourseCheck, EachBrokenCourseGivesTheFindingForItsFault) {
    // An image block is a four-byte head, with the width in bits (two a pixel, low byte first) and
    // the height, then the rows, each filled up to whole bytes. An 80 x 104 image has 160 bits or
    // 20 bytes a row, so 4 + 20 x 104 = 2084 bytes. The height must fit in one byte.
    const auto image = [&](const std::string& name, int width, int height) {
        std::vector<std::uint8_t> block = {static_cast<std::uint8_t>(2 * width & 0xFF),
                                           static_cast<std::uint8_t>(2 * width >> 8), static_cast<std::uint8_t>(height),
                                           0};
        block.resize(4 + static_cast<std::size_t>((2 * width + 7) / 8 * height), 0);
        const auto file = makeMemoryImage(block);
        test::writeFile(courseDir / name, std::string(file.begin(), file.end()));
    };
    // The same layout as the help boxes built in the menu test, in any size; 26 rows make the box
    // that is over its limit.
    const auto helpBox = [&](const std::string& name, int rows, int columns) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(rows), 0, static_cast<std::uint8_t>(columns), 0};
        payload.resize(4 + 2 * static_cast<std::size_t>(rows * columns), 7);
        const auto file = makeMemoryImage(payload);
        test::writeFile(courseDir / name, std::string(file.begin(), file.end()));
    };
    // A complete list: 127 lines at records 367-493, in colour 14, which reads well on slot 0. A
    // case about something else in a chart program uses it to keep the list out of its findings.
    const auto typicalList = [](Course& c) {
        c.text += "@record 367\n";
        for (int i = 0; i < 127; ++i) c.text += "14A typical objective\n";
    };
    struct Case {
        // `change` works on the course's sources before the build, `files` on the built folder
        // after it. What the compilers do not make, such as images and help boxes, must come from
        // `files`.
        std::string fault;
        std::function<void(Course&)> change;
        std::string file;
        std::string label;  // the record of this label, or a number
        // A part of the finding's message is enough, so a case may leave out numbers that follow
        // from the size of the base course, such as the script's last record.
        std::string message;
        std::function<void()> files = nullptr;
        std::size_t findings = 1;  // the one of `message` among them
    };
    const std::vector<Case> cases = {
        {"a goto into a command's second record", [](Course& c) { replace(c.script, "goto to=rate", "goto to=5"); },
         "LESSON.SCR", "yes+4", "the goto goes to record 5, which is not the first record of a command"},
        {"a branch past the script", [](Course& c) { replace(c.script, "to=rate,0", "to=rate,900"); }, "LESSON.SCR",
         "no+4", "the branch goes to record 900, outside the script's records 1-"},
        {"a question key to record 0, which leaves the page of N unreached",
         [](Course& c) { replace(c.script, "to=yes,no", "to=yes,0"); }, "LESSON.SCR", "no",
         "nothing leads to this page: no way from the entry section or a bookmark, through gotos, branches, question "
         "keys and launches, reaches it",
         nullptr, 2},  // after "the question's key N goes to record 0"
        {"no entry section", [](Course& c) { replace(c.script, "entry name=START to=start", "entry name=START to=0"); },
         "LESSON.SCR", "3", "names no entry section"},
        {"an entry inside a command",
         [](Course& c) { replace(c.script, "entry name=START to=start", "entry name=START to=5"); }, "LESSON.SCR", "3",
         "the entry section goes to record 5, which is not the first record of a command"},
        {"a text range past the text file", [](Course& c) { replace(c.script, "page text=yes", "page text=14-40"); },
         "LESSON.SCR", "yes", "the page's text is records 14-40, outside LESN.DAT's records 1-"},
        {"a page longer than its area",
         [](Course& c) {
             // Records 3-19 are 17 lines, and the next replacement cuts the area to rows 4-8,
             // which are 5.
             replace(c.script, "yes: page text=yes kind=B", "yes: page text=3-19 kind=B");
             // The closing "\ngoto" picks the page `yes`: the page `welcome` has the same fields
             // and comes first, but a bookmark follows it.
             replace(c.script,
                     "area=4,4,18,36 format=2,32 heading=I heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 "
                     "pause=0 layout=1\ngoto",
                     "area=4,4,8,36 format=0,0 heading=I heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 "
                     "pause=0 layout=1\ngoto");
         },
         "LESSON.SCR", "yes", "its 17 lines do not fit the 5 rows of its text area"},
        {"a wrapped line wider than its area",
         [](Course& c) {
             // Columns 4 to 20 are 17, while format still has its 32, so the area alone is made
             // too narrow.
             replace(c.script,
                     "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 "
                     "area=4,4,18,36 format=2,32",
                     "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 "
                     "area=4,4,18,20 format=2,32");
             // The new line has 36 characters. The old text, "No.", would fit the narrow area as
             // well, and there would be no finding.
             replace(c.text, "No.\n", "No, this line is longer than twenty.\n");
         },
         "LESSON.SCR", "no", "wider than the 17 columns of its text area"},
        {"a question's own prompt without %", [](Course& c) { replace(c.text, "> Type Y or N: %", "> Type Y or N:"); },
         "LESSON.SCR", "ask", "has no % for the cursor"},
        {"a question with one key", [](Course& c) { replace(c.script, "keys=YN to=yes,no", "keys=Y to=yes"); },
         "LESSON.SCR", "ask", "the question has 1 key; a question needs at least two", nullptr,
         2},  // and the page of N, which nothing leads to now, after it
        {"a layout recalled from an empty slot",
         [](Course& c) {
             // No define-layout of the course fills slot 2, so on no way to this page can it hold
             // a layout.
             replace(c.script,
                     "yes: page text=yes kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 "
                     "area=4,4,18,36 format=2,32 heading=I heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 "
                     "pause=0 layout=1",
                     "yes: page text=yes kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 "
                     "area=4,4,18,36 format=2,32 heading=I heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 "
                     "pause=0 layout=2");
         },
         "LESSON.SCR", "yes", "recalls layout slot 2, which may be empty"},
        {"a layout recalled after a launch",
         [](Course& c) { replace(c.script, "launch program=NAME\n" + kLayout + "\n", "launch program=NAME\n"); },
         "LESSON.SCR", "last",
         "recalls layout slot 1, which may be empty: no define-layout fills it since the driver started"},
        {"a menu without its menu-load",
         [](Course& c) { replace(c.script, "rate: menu-load text=rating slot=1 choices=1-3\nmenu", "rate: menu"); },
         "LESSON.SCR", "rate", "the menu has no menu-load before it"},
        {"a launch of an unknown program",
         [](Course& c) { replace(c.script, "launch program=NAME", "launch program=ZZZZ"); }, "LESSON.SCR", "rate+5",
         "launches ZZZZ, which is not in the course's program table"},
        {"obfprod without the typical objective list",
         [](Course& c) {
             // The base text ends at record 19, far before the list's first record, 367.
             replace(c.script, "launch program=NAME", "launch program=OBFP");
         },
         "LESSON.SCR", "rate+5",
         "obfprod reads the typical objective list from records 367-493 of LESN.DAT, which has 19 records",
         [&] {
             // All three help boxes are there, so that the missing list is the only fault.
             for (const char* h : {"OBJE.HLP", "BENE.HLP", "FEAT.HLP"}) helpBox(h, 3, 10);
         }},
        {"obfprod without its help boxes",
         [&](Course& c) {
             replace(c.script, "launch program=NAME", "launch program=OBFP");
             // Here it is the other way round: the list is complete, and one of the three help
             // boxes is left out below.
             typicalList(c);
         },
         "LESSON.SCR", "rate+5", "obfprod shows the help box FEAT.HLP, which the course folder does not have",
         [&] {
             for (const char* h : {"OBJE.HLP", "BENE.HLP"}) helpBox(h, 3, 10);
         }},
        {"palette slot 5 not 9 - slot 2 with a chart program",
         [&](Course& c) {
             replace(c.script, "launch program=NAME", "launch program=OBFC");
             // Slot 2 is 3, so slot 5 must be 9 - 3 = 6; it becomes 5, magenta. That also takes
             // away the contrast of the black entries on the block, which is the second finding.
             replace(c.settings, "5 = 6,", "5 = 5,");
             typicalList(c);
         },
         "course.toml", "0", "palette slot 5 is 5, not 9 - slot 2 (6)",
         [&] {
             // The small letters in .hlp are part of the case: no missing help box is expected
             // among its two findings, so the checker has to find the files under this spelling
             // too.
             for (const char* h : {"OBJE.hlp", "BENE.hlp", "FEAT.hlp"}) helpBox(h, 3, 10);
         },
         2},  // and the typed entries, black on the magenta block, under 4.5:1
        {"a quiz without its ten blocks",
         [](Course& c) { replace(c.script, "launch program=NAME", "launch text=end program=QUIZ"); }, "LESSON.SCR",
         "rate+5", "quiz finds no record with > after statement 1 (from record 19 of LESN.DAT)"},
        {"a quiz answer key longer than its statements",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=quiz program=QUIZ");
             // Two statements, each with its comment and each ended by the > of the next line,
             // against the three letters of the answer key.
             c.text += "@block quiz\n> One.\n> Comment one.\n> Two.\n> Comment two.\n>\n";
             // Put before everything else, because in TOML a key after the [learner] heading would
             // belong to that table.
             c.settings = "quizAnswerKey = \"TFT\"\n" + c.settings;
         },
         "LESSON.SCR", "rate+5",
         "quiz asks one statement for each letter of quizAnswerKey \"TFT\" (3 letters), but its text from record 20 "
         "of LESN.DAT holds 2 statements and comments: give quizAnswerKey 2 letters or add the statements"},
        {"a typical objective list that stops short of record 493",
         [&](Course& c) {
             replace(c.script, "launch program=NAME", "launch program=OBFP");
             c.text += "@record 367\n";
             // 100 lines from record 367 end at 466, where the program reads up to 367 + 127 - 1 =
             // 493.
             for (int i = 0; i < 100; ++i) c.text += "14A typical objective\n";
         },
         "LESSON.SCR", "rate+5",
         "obfprod reads the typical objective list from records 367-493 of LESN.DAT, which ends at record 466: all "
         "127 records must be there, so pad the list to record 493",
         [&] {
             for (const char* h : {"OBJE.HLP", "BENE.HLP", "FEAT.HLP"}) helpBox(h, 3, 10);
         }},
        {"a fill-in before any namecopy",
         [](Course& c) {
             // The launch after the menu stays, but it comes too late for the first page, the one
             // that shows &9.
             replace(c.script, "launch text=0-0 program=NAME\n", "");
             // The page has no label in the base course; it gets one so that the case can name its
             // record.
             replace(c.script, "page text=welcome", "hello: page text=welcome");
         },
         "LESSON.SCR", "hello",
         "the page's text (LESN.DAT record 3) shows the fill-in &9, but no namecopy may have run before it, so the "
         "learner sees it blank: add the namecopy launch (launch program=NAME) before the first fill-in"},
        {"a page on the graphics screen wider than it",
         [](Course& c) {
             // The label `yes` moves to the set-screen, so that the question's key Y leads through
             // it and the page is reached on the graphics screen. The page itself is labelled
             // `wide`, and its area ends at column 60 of 40.
             replace(c.script, "yes: page text=yes kind=B palette=F colours=14,3,15 background=1 border=1 "
                               "clear=1,1,1,1 area=4,4,18,36",
                     "yes: set-screen kind=A palette=F colours=0,0,0 background=0 border=0\n"
                     "wide: page text=yes kind=D palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 "
                     "area=4,4,18,60");
         },
         "LESSON.SCR", "wide",
         "the page's text (LESN.DAT records 9-9): its text area (rows 4-18, columns 4-60) is not on the graphics "
         "screen (40 columns)"},
        {"an image larger than its buffer",
         [](Course& c) {
             // Loaded into buffer 1, whose place takes 2002 bytes; the 80 x 104 image below has
             // 2084. The new command takes the launch's place at rate+5.
             replace(c.script, "launch program=NAME", "load-image file=LOGO buffer=1\nlaunch program=NAME");
         },
         "LESSON.SCR", "rate+5", "LOGO.SCR: holds 2084 bytes, more than the 2002 its place takes",
         [&] { image("LOGO.SCR", 80, 104); }},
        {"an image put where it does not fit",
         [](Course& c) {
             // The image would reach to 300 + 40 = 340 across and 190 + 20 = 210 down, past a
             // screen of 320 x 200. The load-image takes one record, so the put-image is at
             // rate+6.
             replace(c.script, "launch program=NAME",
                     "load-image file=LOGO buffer=2\nput-image x=300 y=190 buffer=2 action=L\nlaunch program=NAME");
         },
         "LESSON.SCR", "rate+6", "puts LOGO.SCR (40x20 pixels) at (300, 190), where it does not fit",
         [&] { image("LOGO.SCR", 40, 20); }},
        {"a picture put with no words for a listener",
         [](Course& c) {
             // The base settings have words for LOGO so that other cases may put it without this
             // finding. Here they are taken out, and the image is put at (0, 0), where it fits.
             replace(c.settings, "imageTexts = { LOGO = \"The logo.\" }\n", "");
             replace(c.script, "launch program=NAME",
                     "load-image file=LOGO buffer=2\nput-image x=0 y=0 buffer=2 action=L\nlaunch program=NAME");
         },
         "LESSON.SCR", "rate+6", "puts LOGO.SCR, which has no words for a learner who does not see it: give it "
         "imageTexts.LOGO",
         [&] { image("LOGO.SCR", 40, 20); }},
        {"a help box over its limits", [](Course&) {}, "OBJE.HLP", "0", "has 26 rows; a help box has at most 25",
         [&] { helpBox("OBJE.HLP", 26, 10); }},
        {"a text area past the screen's right edge",
         [](Course& c) { replace(c.script, "yes: page text=yes kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,36",
                                  "yes: page text=yes kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,45"); },
         "LESSON.SCR", "yes", "its text area (rows 4-18, columns 4-45) is not on the 40-column screen"},
        {"a text area below the screen",
         [](Course& c) { replace(c.script, "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,36",
                                  "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,32,36"); },
         "LESSON.SCR", "no", "its text area (rows 4-32, columns 4-36) is not on the 40-column screen"},
        {"a prompt cut at column 1 on a 40-column page",
         [](Course& c) { c.settings = c.settings.substr(c.settings.find("[learner]"));
                         // Cutting the settings down to [learner] brings back the player's own
                         // prompt texts, of which number 3 has 46 characters. Aligned to end at
                         // column 39 it would have to begin left of column 1; it begins at column
                         // 1 instead and loses its last 7 characters. The 8 is the length of
                         // "prompt=1", which is swapped for "prompt=3".
                         replace(c.script, "yes: page text=yes " + kPage, "yes: page text=yes " + kPage.substr(0, kPage.find("prompt=1")) + "prompt=3" + kPage.substr(kPage.find("prompt=1") + 8)); },
         "LESSON.SCR", "yes",
         "the page's prompt 3 (\"Press the SPACE BAR to continue, or Q to quit.\", 46 characters) does not fit the "
         "40-column screen from row 24, column 39 (alignment \"Q\", up to the column): the learner sees \"Press the "
         "SPACE BAR to continue, or Q t\""},
        {"a prompt from its column past the right edge",
         [](Course& c) { replace(c.script, "set-prompt prompt=1 at=24,39,Q", "set-prompt prompt=1 at=24,60,R"); },
         "LESSON.SCR", "last+4",
         "the set-prompt's prompt 1 (\"Press the SPACE BAR to continue.\", 32 characters) does not fit the 80-column "
         "screen from row 24, column 60 (alignment R, from the column): the learner sees \"Press the SPACE BAR\""},
        {"a question's own prompt cut at column 1",
         [](Course& c) { replace(c.script, "layout=1 prompt-at=24,39,Q prompt-colour=3 keys=YN", "layout=1 prompt-at=24,9,Q prompt-colour=3 keys=YN"); },
         "LESSON.SCR", "ask", "the question's prompt (\"Type Y or N: %\", 14 characters) does not fit the 40-column screen from row 24, column 9"},
        {"a title line and a body line longer than titles shows",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=wide program=TITL args=\"(PLAIN,YESTITLE,10)\"");
             c.text += "@block wide\nA title of more than thirty-one!\nfor &9\nA body line of thirty-four letters\n";
         },
         "LESSON.SCR", "rate+5", "titles shows characters 1-33 of the line of record 22 of LESN.DAT: \"s\" is cut off",
         [&] { image("CHNK.SCR", 8, 7); }, 2},
        {"a display program's hand-back prompt cut by the 40-column screen",
         [](Course& c) {
             // Without the course's own promptTexts the player's longer prompt 3 is back, the one
             // that the base settings shorten for this row.
             c.settings = c.settings.substr(c.settings.find("[learner]"));
             replace(c.script, "launch program=NAME", "launch text=end program=WORK args=(1)");
         },
         "LESSON.SCR", "rate+5",
         "the hand-back prompt 3 of worksheet (\"Press the SPACE BAR to continue, or Q to quit.\", 46 characters) does "
         "not fit the 40-column screen from row 25, column 39",
         [&] {
             // Both images are in the folder, so that the prompt is the only finding.
             image("CFNT.SCR", 8, 8);
             image("CALC.SCR", 8, 8);
         }},
        {"a chunk page's line longer than it shows",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=wide program=CHUN");
             // 39 characters, of which the program shows 34: the last five, " long", are lost.
             c.text += "@block wide\nThis line of the chunk page is too long\n";
         },
         "LESSON.SCR", "rate+5", "chunks shows characters 1-34 of the line of record 20 of LESN.DAT: \" long\" is cut off",
         [&] { image("CHNK.SCR", 8, 7); }},
        {"a worksheet line longer than it shows",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=wide program=WORK");
             // The first character is a blank on purpose: the worksheet shows characters 2-20, so
             // a letter there would be lost as well, and the case is about the right-hand end
             // alone.
             c.text += "@block wide\n The worksheet shows twenty\n";
         },
         "LESSON.SCR", "rate+5", "worksheet shows characters 2-20 of the line of record 20 of LESN.DAT: \" twenty\" is cut off",
         [&] {
             image("CFNT.SCR", 8, 8);
             image("CALC.SCR", 8, 8);
         }},
        {"a text file of part records", [](Course&) {}, "MORE.DAT", "0",
         "is 41 bytes, not a whole number of 40-character records",
         [&] { test::writeFile(courseDir / "MORE.DAT", std::string(41, 'x')); }},
        {"a script that runs off its end", [](Course& c) { replace(c.script, "launch program=EXIT\n", "no-op\n"); },
         "LESSON.SCR", "last+5", "the script ends after this command"},
        {"no text file open after the bookmark",
         [](Course& c) { replace(c.script, "bookmark\nopen-text file=LESN\n", "bookmark\n"); }, "LESSON.SCR", "ask",
         "no text file may be open here"},
        {"an open-text of a missing file",
         [](Course& c) {
             // Once GONE is the open file, a bare name such as text=ask has no blocks to be looked
             // up in, since make compiles only LESN. Naming the file in each text= keeps the
             // script compiling, so the fault reaches the checker. Ranges such as 0-0 and the
             // quoted header do not match the pattern.
             c.script = std::regex_replace(c.script, std::regex("text=([a-z]+)"), "text=LESN.$1");
             replace(c.script, "bookmark\nopen-text file=LESN", "bookmark\nopen-text file=GONE");
         },
         "LESSON.SCR", "ask-4", "opens the text file GONE.DAT, which the course folder does not have"},
        {"a command code the driver does not know",
         [](Course& c) { replace(c.script, "goto to=rate", "command code=17\ngoto to=rate"); }, "LESSON.SCR", "yes+4",
         "command code 17 is none of 00-16"},
        {"a program table naming no program",
         [](Course& c) { replace(c.settings, "[learner]", "[programs]\nGAME = \"tetris\"\n[learner]"); }, "course.toml", "0",
         "[programs] GAME names \"tetris\", which is no course program"},
        {"a menu question too long for its box",
         [](Course& c) { replace(c.text, "A question\n", "A question\nof many\nlines\nthat\ndo\nnot\nfit\n"); },
         "LESSON.SCR", "rate+1", "the menu's question (LESN.DAT records 17-24): its 8 lines do not fit the 6 rows"},
        {"a worksheet whose lines run below the screen",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=long program=WORK");
             c.text += "@block long\n" + longText;
         },
         "LESSON.SCR", "rate+5", "worksheet would show the line of record 38 of LESN.DAT on row 26",
         [&] {
             image("CFNT.SCR", 8, 8);
             image("CALC.SCR", 8, 8);
         }},
        {"a title page whose body runs below the screen",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=long program=TITL args=\"(PLAIN,YESTITLE,10)\"");
             c.text += "@block long\n" + longText;
         },
         "LESSON.SCR", "rate+5", "titles would show the line of record 38 of LESN.DAT on row 26",
         [&] { image("CHNK.SCR", 8, 7); }},
        {"a chunk page that runs below the screen",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=long program=CHUN");
             // Record 41 is the block's last line, so this case stops finding its fault if
             // longText gets shorter.
             c.text += "@block long\n" + longText;
         },
         "LESSON.SCR", "rate+5", "chunks would show the line of record 41 of LESN.DAT on row 26",
         [&] { image("CHNK.SCR", 8, 7); }},
        {"a check-list item without its >",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=list program=CHEC");
             c.text += "@block list\nTHE LIST\nits heading\n";
             // Five list lines of two records each, so the list ends on row 25.
             for (int i = 0; i < 5; ++i) c.text += std::string(40, '-') + "\nthe rest of the line\n";
             for (int i = 0; i < 19; ++i) c.text += "a line of the list\n";
             c.text += "the first item\n";
             // Fourteen items in all, each of the other thirteen with its >, so that just the
             // first is reported.
             for (int i = 0; i < 13; ++i) c.text += "an item>\n";
         },
         "LESSON.SCR", "rate+5", "reads item text 1 from record 51 of LESN.DAT, which has no > to end it"},
        {"a call sheet whose last screen page runs past row 23",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=sheet program=CALL");
             c.text += "@block sheet\nCALL PLANNING SHEET\n";
             // The title at record 20 and these 49 lines fill records 20-69, with the printer's
             // message at 70. The third page is records 48-69, 22 lines from row 5, which would
             // end on row 5 + 21 = 26.
             for (int i = 0; i < 49; ++i) c.text += "a line of the sheet\n";
             c.text += "The printer is not ready.\n";
         },
         "LESSON.SCR", "rate+5",
         "callsheet shows page 3 of the sheet (records 48-69 of LESN.DAT) on the screen when the printer fails in 22 "
         "lines from row 5, past row 23"},
        {"a check list running below the screen",
         [](Course& c) {
             replace(c.script, "launch program=NAME", "launch text=list program=CHEC");
             c.text += "@block list\n";
             // As many records before the items as in the case above, 20-50, but each is a line of
             // its own. With record 22 on row 2, record 46 comes to row 26.
             for (int i = 0; i < 31; ++i) c.text += "a line of the list\n";
             for (int i = 0; i < 14; ++i) c.text += "an item>\n";
         },
         "LESSON.SCR", "rate+5", "checklist would show the list line of record 46 of LESN.DAT on row 26"},
        {"menu choices past its items", [](Course& c) { replace(c.script, "choices=1-3", "choices=1-4"); },
         "LESSON.SCR", "rate", "the menu's choices reach 4 but it has 3 items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The fixture's steps for one test are run again for each case, so that images and help
        // boxes of an earlier case are not found by a later one and makeSources can copy into a
        // new folder.
        TearDown();
        SetUp();
        Course course;
        c.change(course);
        const auto labels = make(course);
        // After the build, so that the files lie beside the compiled course, and before both
        // checks, since makeSources copies them as well.
        if (c.files) c.files();
        // "label", "label+n", "label-n" or a record number.
        long record = 0;
        // "rate+5" gives the name "rate" and, from the sign on, "+5", which stol reads as 5;
        // "ask-4" gives -4. Without a sign the whole text is the name, and a name that is no
        // label, such as "3", is read as the record number itself.
        const auto sign = c.label.find_first_of("+-");
        const std::string name = c.label.substr(0, sign);
        record = labels.count(name) ? labels.at(name) : std::stol(name);
        if (sign != std::string::npos) record += std::stol(c.label.substr(sign));
        const auto findings = checkCourse(courseDir);
        // The count is exact, so a finding that the fault should not cause fails the case as
        // surely as a missing one. The list is printed to show which it was.
        ASSERT_EQ(findings.size(), c.findings) << all(findings);
        // Searched for, not taken by position: where a case expects two findings, the one it names
        // may come after the other.
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.message.find(c.message) != std::string::npos;
        });
        ASSERT_NE(found, findings.end()) << all(findings);
        EXPECT_EQ(found->file, c.file);
        EXPECT_EQ(found->record, record) << all(findings);

        // As sources: the same findings, each at the source of its file, a script
        // finding at the line of the command that begins at its record.
        const fs::path src = makeSources(course);
        const auto fromSources = checkCourse(src);
        ASSERT_EQ(fromSources.size(), findings.size()) << all(fromSources);
        const auto scriptLines = sourceLines(course.script);
        // The compiled script, in records of 19 characters, tells which command really begins at a
        // finding's record; the source line is compared with that.
        const std::string scriptRecords = test::readFile(courseDir / "LESSON.SCR");
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const Finding& f = fromSources[i];
            EXPECT_EQ(f.message, findings[i].message);
            EXPECT_EQ(f.record, findings[i].record);
            if (f.file == "LESSON.SCR") {
                EXPECT_EQ(f.source, (src / "LESSON.script").string());
                // Lines count from 1. Both bounds are ASSERTs because the line is used as an index
                // below.
                ASSERT_GE(f.line, 1);
                ASSERT_LE(static_cast<std::size_t>(f.line), scriptLines.size());
                // Records 1 to 3 are the header and the entry section, which do not begin with a
                // command code.
                if (f.record > 3) {
                    // Record r begins at byte (r - 1) x 19, so record 4, the first command, at
                    // byte 57. The first two characters are the command's code, and its keyword
                    // must be the first word of the source line.
                    const std::string first = scriptRecords.substr(static_cast<std::size_t>(f.record - 1) * 19, 19);
                    const std::string keyword =
                        ScriptFormat(CourseSettings{}).forCode(std::stol(first.substr(0, 2))).keyword;
                    // The line's first word after its label, if it has one.
                    std::string line(scriptLines[static_cast<std::size_t>(f.line - 1)]);
                    // A colon counts as a label's only when it comes before the first space: "yes:
                    // page text=yes" loses its first five characters, while a colon inside a later
                    // field is left alone.
                    if (const auto colon = line.find(": "); colon != std::string::npos && colon < line.find(' '))
                        line.erase(0, colon + 2);
                    EXPECT_EQ(line.substr(0, line.find(' ')), keyword) << f.text();
                }
            } else if (f.file == "course.toml") {
                // At the line of the key the finding is about.
                EXPECT_EQ(f.source, (src / f.file).string());
                const auto lines = sourceLines(course.settings);
                ASSERT_GE(f.line, 1) << f.text();
                const std::string_view line = lines[static_cast<std::size_t>(f.line - 1)];
                // The finding's first word is the key it is about: "palette slot 5 is 5" and
                // "palette: obfprod" both give "palette", as does the line "palette = {". A table
                // heading such as "[programs]" has neither a blank nor a '=' and is compared
                // whole.
                EXPECT_EQ(f.message.substr(0, f.message.find_first_of(" :")), line.substr(0, line.find_first_of(" =")))
                    << f.text();
            } else {
                EXPECT_EQ(f.source, (src / f.file).string());
                // Text files without a source, images and help boxes have no lines, so 0 stands
                // for none.
                EXPECT_EQ(f.line, 0);
            }
        }
    }
}

// Pins down the whole text of a finding in sources, which the table above checks only in parts:
// path, line, message and the compiled record in brackets. It goes on to a finding that also names
// the text source, a source that does not build and a fault in the settings.
TEST_F(CourseCheck, FindingsInSourcesNameTheSourceFileAndLine) {
    Course c;
    replace(c.script, "goto to=rate", "goto to=5");
    make(c);
    const fs::path src = makeSources(c);
    const auto findings = checkCourse(src);
    ASSERT_EQ(findings.size(), 1u) << all(findings);
    EXPECT_EQ(findings[0].text(), (src / "LESSON.script").string() +
                                      ":13: the goto goes to record 5, which is not the first record of a command "
                                      "(LESSON.SCR, record " +
                                      std::to_string(findings[0].record) + ")");

    // A finding about text records names their lines in the text source too.
    {
        Course wide;
        replace(wide.script, "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,36",
                "no: page text=no kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=4,4,18,20");
        replace(wide.text, "No.\n", "No, this line is longer than twenty.\n");
        // The same folder is used again, and makeSources does not copy over files that are there.
        fs::remove_all(src);
        make(wide);
        const fs::path wideSrc = makeSources(wide);
        const auto lines = sourceLines(wide.text);
        // The text source's line is looked up, so it does not matter how many lines the base text
        // has before it.
        const auto at = std::find(lines.begin(), lines.end(), "No, this line is longer than twenty.") - lines.begin() + 1;
        const auto found = checkCourse(wideSrc);
        ASSERT_EQ(found.size(), 1u) << all(found);
        EXPECT_NE(found[0].text().find("; " + (wideSrc / "LESN.text").string() + ":" + std::to_string(at) + ")"),
                  std::string::npos)
            << found[0].text();
    }

    // A source that does not build is the one finding, at its line.
    replace(c.script, "goto to=5", "goto to=rate");
    replace(c.script, "bookmark\nopen-text file=LESN", "bookmark\nopen-text file=LE");
    // Only the script is written again; the text source beside it is still that of the wide case.
    // That changes nothing here, as a script that does not build ends the check with this one
    // finding.
    test::writeFile(src / "LESSON.script", c.script);
    const auto broken = checkCourse(src);
    ASSERT_EQ(broken.size(), 1u) << all(broken);
    EXPECT_EQ(broken[0].text(), (src / "LESSON.script").string() +
                                    ":9: file=LE: a course file is named by four characters, not 2 (the course would "
                                    "look for \"LE  \")");
    // A source that does not build gives exit code 1, like any other finding. The report itself
    // was compared above and is thrown away here.
    EXPECT_EQ(WEXITSTATUS(std::system((std::string(SALESCOURSE_BINARY) + " check '" + src.string() + "' >/dev/null").c_str())), 1);

    // A fault of the settings names course.toml once, as the settings reader does.
    test::writeFile(src / "course.toml", "scriptFle = 1\n");
    const auto settings = checkCourse(src);
    ASSERT_EQ(settings.size(), 1u) << all(settings);
    const std::string text = settings[0].text(), path = (src / "course.toml").string();
    // The path must open the message and not come again after it: the settings reader's own
    // message already has it, and putting it in front once more would show it twice.
    EXPECT_EQ(text.rfind(path, 0), 0u) << text;
    EXPECT_EQ(text.find(path, 1), std::string::npos) << text;
    EXPECT_NE(text.find("scriptFle"), std::string::npos) << text;
}

// The exit code is what a build script sees: 0 with no findings (the first test), 1 with findings,
// 2 when the course folder does not exist.
TEST_F(CourseCheck, TheCommandExitsWithOneOnFindings) {
    Course c;
    replace(c.script, "goto to=rate", "goto to=5");
    make(c);
    const std::string out = (root / "out.txt").string();
    const int status =
        std::system((std::string(SALESCOURSE_BINARY) + " check '" + courseDir.string() + "' >'" + out + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The course is checked in compiled form here, so the finding on standard output is placed by
    // file and record, not by a source line.
    EXPECT_NE(test::readFile(out).find("LESSON.SCR, record "), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (std::string(SALESCOURSE_BINARY) + " check '" + (root / "none").string() + "' 2>/dev/null").c_str())),
              2);
}

}  // namespace
}  // namespace sc
