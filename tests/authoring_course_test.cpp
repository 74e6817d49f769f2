// Whole courses: the demo's sources build into the course the tests play, and
// dump then build gives every file of a course back, names and bytes, also
// files no source form holds exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "authoring/authoring_error.hpp"
#include "authoring/course_builder.hpp"
#include "authoring/helpbox_converter.hpp"
#include "platform/memory_image.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;
using namespace sc::test;

// The bundled course is looked for beside the program, so the demo must already have been built
// there when these tests run; the sources are read straight from the source tree.
const fs::path kDemoSources = fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";
const fs::path kBuiltDemo = fs::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo";

// Keys are bare file names, so two folders compare equal wherever they lie and in whatever order
// the directory lists its entries. The walk does not go into subfolders.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out[entry.path().filename().string()] = readFile(entry.path());
    return out;
}

// The arguments go to the shell as they stand, so callers put single quotes round each path.
// Standard output and standard error land in one log, which lets a test look for an error message
// without knowing the stream it was written to.
int salescourse(const std::string& args, std::string* output = nullptr) {
    const TemporaryFolder folder("salescourse-out", "for the test");
    const fs::path log = folder.path() / "out.txt";
    const int status =
        std::system((std::string(SALESCOURSE_BINARY) + " " + args + " >'" + log.string() + "' 2>&1").c_str());
    // The string is replaced, not appended to, so a test that passes the same string to several
    // runs sees the text of the latest one.
    if (output) *output = readFile(log);
    // std::system returns a wait status, not the exit code, so the code has to be unpacked. The -1
    // for a run that did not exit normally can match neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CourseSources : public CourseFixture {
protected:
    // Dumps the course folder, builds the dump, and expects every file back.
    void expectRoundTrip(const fs::path& course) {
        // Both folders lie under the fixture's root, beside the course folder, so neither one
        // shows up in the listing of the course being compared.
        const fs::path sources = root / "sources", rebuilt = root / "rebuilt";
        // dump refuses a target folder that already holds files, so leftovers of an earlier call
        // would make it fail. remove_all accepts a path that does not exist.
        fs::remove_all(sources);
        fs::remove_all(rebuilt);
        // An ASSERT in this helper returns from the helper alone: the failure is recorded, but the
        // calling test carries on with its next statement.
        ASSERT_EQ(salescourse("dump '" + course.string() + "' -o '" + sources.string() + "'"), 0);
        ASSERT_EQ(salescourse("build '" + sources.string() + "' -o '" + rebuilt.string() + "'"), 0);
        const auto want = filesIn(course), have = filesIn(rebuilt);
        // Equal counts, together with finding each wanted name below, mean that the rebuilt folder
        // has no additional files either.
        ASSERT_EQ(have.size(), want.size());
        for (const auto& [name, bytes] : want) {
            // The name is checked first because at() would throw on a missing one and hide which
            // file was lost.
            ASSERT_TRUE(have.count(name)) << name;
            EXPECT_EQ(have.at(name), bytes) << name;
        }
    }
};

// The sources are built in memory and compared with the course beside the program, so a bundled
// course older than its sources fails here too.
TEST_F(CourseSources, TheDemoSourcesBuildTheBundledCourse) {
    AuthoringReport report;
    const auto built = buildCourseFiles(kDemoSources, report);
    EXPECT_TRUE(report.warnings.empty());
    const auto bundled = filesIn(kBuiltDemo);
    ASSERT_EQ(built.size(), bundled.size());
    for (const auto& [name, bytes] : built) EXPECT_EQ(bundled.at(name), bytes) << name;
    // count() on a map gives 0 or 1, so a sum of 3 means that the three names are all present.
    EXPECT_EQ(bundled.count("LESSON.SCR") + bundled.count("DEMO.DAT") + bundled.count("course.toml"), 3u);
    expectRoundTrip(kBuiltDemo);

    // Every file has a source (none is copied as it is); the script names the
    // ranges it shows as blocks of the texts, and 80-column pages are wide lines.
    AuthoringReport dumped;
    const auto sources = dumpCourseFiles(kBuiltDemo, dumped);
    // The message is evaluated only when the check fails, and then there is at least one warning
    // for front() to return.
    EXPECT_TRUE(dumped.warnings.empty()) << dumped.warnings.front();
    const std::string& script = sources.at("LESSON.script");
    // A text file's first two records are its headers, so its first block starts at record 3, and
    // a range left as a number there would begin with "3-".
    EXPECT_EQ(script.find(" text=3-"), std::string::npos) << "a numbered range where a block could stand";
    EXPECT_NE(script.find("\npage text=page15 "), std::string::npos) << script;
    const std::string& text = sources.at("DEMO.text");
    // The first 80-column page (lesson 1's), a block of its own.
    const auto wideAt = text.find("\n@wide\n");
    // The position feeds the searches below, so the test has to stop here if no wide page is
    // found.
    ASSERT_NE(wideAt, std::string::npos) << text;
    // Searching backwards from the marker finds the nearest block heading above it, which is the
    // block the wide page belongs to.
    const auto blockAt = text.rfind("\n@block ", wideAt);
    // The 12 characters are the line break, "@block " and "page"; the rest of the block's name is
    // left open.
    ASSERT_EQ(text.substr(blockAt, 12), "\n@block page") << text.substr(blockAt, wideAt - blockAt);
    // "\n@wide\n" is 7 characters long, so this is the start of the first line after the marker.
    const auto wide = wideAt + 7;
    const std::string firstWideLine = text.substr(wide, text.find('\n', wide) - wide);
    EXPECT_GT(firstWideLine.size(), 40u) << "the two records of an 80-column line on one source line";
}

// The round trip starts from the built course, not from the fixture. It shows that the bytes made
// from styles survive; the styles themselves need not reappear in the dump.
TEST_F(CourseSources, TheStyledScriptFixtureSurvivesDumpAndBuild) {
    const fs::path src = root / "styled";
    fs::create_directories(src);
    // The copy is renamed because the source's name decides the name of the course file:
    // LESSON.script makes LESSON.SCR.
    fs::copy_file(fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "fixtures" / "styled_script" / "styled.script",
                  src / "LESSON.script");
    ASSERT_EQ(salescourse("build '" + src.string() + "' -o '" + courseDir.string() + "'"), 0);
    expectRoundTrip(courseDir);
}

TEST_F(CourseSources, EveryFileOfACourseSurvivesDumpAndBuild) {
    LessonBuilder l;
    l.label("@top").add(openText("LESN"));
    l.add(textPage(Page{.records = "00030004"}));
    l.add(launch("TITL", " ", "(YESLOGO,YESTITLE,5,01,1)", "00050009"));
    l.add(gotoRecord("@top"));
    std::vector<std::string> lines = l.build();
    lines.push_back("05 junk in a no-op");
    writeScript(lines);
    // These records clash with the text source's own syntax: a line starting with @ looks like a
    // directive and braces look like an escape. The others hold a byte outside ASCII and nothing
    // at all.
    writeText("LESN.DAT", {"HEADER", "two", "\xE5word", "", "@ at the start", "{brace}"});
    writeFile(courseDir / "notes.dat", "a text file named in lower case, not whole records");  // not whole records
    // A picture 8 bits wide, so 4 pixels, and 1 row high; 1B is 00 01 10 11, the pixels 0, 1, 2
    // and 3.
    const auto block = makeMemoryImage(std::vector<std::uint8_t>{0x08, 0x00, 0x01, 0x00, 0x1B});
    writeFile(courseDir / "CHNK.SCR", std::string(block.begin(), block.end()));
    // The same picture with a lower-case name and one byte after the image: both the spelling of
    // the name and the trailing byte have to return.
    writeFile(courseDir / "odd.scr", std::string(block.begin(), block.end()) + "\x1A");
    // The extension promises a picture, but the content cannot be decoded as one, so the file has
    // to come back by another way than a PNG.
    writeFile(courseDir / "BAD.SCR", "no memory image");
    // A help box of 1 row and 2 columns: h with attribute 1F, then i with 4E.
    const auto help = makeMemoryImage(std::vector<std::uint8_t>{1, 0, 2, 0, 'h', 0x1F, 'i', 0x4E});
    writeFile(courseDir / "OBJE.hlp", std::string(help.begin(), help.end()));
    writeFile(courseDir / "README.png", "not a picture, a file named like a source");
    writeFile(courseDir / "course.toml", "scriptFile = \"LESSON.SCR\"\n");
    expectRoundTrip(courseDir);
}

TEST_F(CourseSources, BuildAndDumpRefuseToClobberOrCollide) {
    writeScript(script(4, {"05"}));
    std::string output;
    fs::create_directories(root / "full");
    writeFile(root / "full" / "mine.txt", "an author's file");
    EXPECT_EQ(salescourse("dump '" + courseDir.string() + "' -o '" + (root / "full").string() + "'", &output), 1);
    EXPECT_NE(output.find("already holds files"), std::string::npos) << output;
    EXPECT_EQ(readFile(root / "full" / "mine.txt"), "an author's file");

    const fs::path src = root / "src";
    fs::create_directories(src);
    // LOGO.raw builds a file named LOGO, so it collides with logo although the two outputs differ
    // in case.
    writeFile(src / "LOGO.raw", "x");
    writeFile(src / "logo", "y");
    EXPECT_EQ(salescourse("build '" + src.string() + "' -o '" + (root / "out").string() + "'", &output), 1);
    EXPECT_NE(output.find("makes logo, as LOGO.raw does"), std::string::npos) << output;
    // The collision has to be found before the output folder is created, or a failed build would
    // leave a folder behind.
    EXPECT_FALSE(fs::exists(root / "out")) << "nothing is written when a source fails";
}

TEST_F(CourseSources, AnEmptyFolderDoesNotBuildAndAFolderOfSourcesDoesNotPlay) {
    std::string output;
    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(salescourse("build '" + empty.string() + "' -o '" + (root / "out").string() + "'", &output), 1);
    EXPECT_NE(output.find(empty.string() + ": holds no course sources"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(root / "out"));

    // The state folder is put under the test's root, so this run leaves nothing outside it.
    EXPECT_EQ(salescourse("play '" + kDemoSources.string() + "' --frontend headless --state-dir '" +
                              (root / "state").string() + "' --keys ''",
                          &output),
              1);
    EXPECT_NE(output.find(kDemoSources.string() + " is a folder of course sources, not a course: build it first"),
              std::string::npos)
        << output;
}

TEST_F(CourseSources, BuildErrorsNameTheSourceFileAndLine) {
    const fs::path src = root / "src";
    fs::create_directories(src);
    // The two header lines are records 1 and 2, so the block intro is the single record 3.
    writeFile(src / "LESN.text", "HEADER\nheader two\n@block intro\nsome text\n");
    writeFile(src / "LESSON.script",
              "entry name=START to=start\nstart:\nopen-text file=LESN\npage text=intro\npage text=outro\n");
    std::string output;
    EXPECT_EQ(salescourse("build '" + src.string() + "' -o '" + (root / "out").string() + "'", &output), 1);
    EXPECT_NE(output.find((src / "LESSON.script").string() + ":5: text=outro: LESN has no block outro"),
              std::string::npos)
        << output;

    // Without the unknown block the same sources build, into the folder that the failed build left
    // uncreated.
    writeFile(src / "LESSON.script", "entry name=START to=start\nstart:\nopen-text file=LESN\npage text=intro\n");
    ASSERT_EQ(salescourse("build '" + src.string() + "' -o '" + (root / "out").string() + "'", &output), 0) << output;
    // Two header records, the entry and open-text come first, so the page is the fifth record, at
    // offset 4 * 19. Its code 06 is followed by the first and last text record, 0003 and 0003.
    EXPECT_EQ(readFile(root / "out" / "LESSON.SCR").substr(4 * 19, 10), "0600030003");

    writeFile(src / "OBJE.help", "colours\na = 07\ncharacters\n|ab|\nattributes\n|ax|\n");
    EXPECT_EQ(salescourse("build '" + src.string() + "' -o '" + (root / "out").string() + "'", &output), 1);
    EXPECT_NE(output.find((src / "OBJE.help").string() + ":6: the colour key x"), std::string::npos) << output;
}

}  // namespace
}  // namespace sc
