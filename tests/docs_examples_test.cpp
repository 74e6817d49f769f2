// The examples of docs/authoring.md: every example course builds, checks clean
// (or with exactly the findings the document shows for it), survives dump and
// build byte for byte, and plays headless to the very pictures kept in
// docs/pictures, so the document cannot drift from the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "authoring/course_builder.hpp"
#include "authoring/course_checker.hpp"
#include "course_fixture.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = SALESCOURSE_SOURCE_DIR;
const fs::path kExamples = kSource / "docs" / "examples";

int shell(const std::string& command, std::string* output = nullptr) {
    const fs::path log = test::makeTempDir("salescourse-docs") / "out.txt";
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    if (output) *output = test::readFile(log);
    fs::remove_all(log.parent_path());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string salescourse() { return std::string(SALESCOURSE_BINARY); }

// The lines of the code block that follows `marker` in docs/authoring.md.
std::string blockAfter(const std::string& marker) {
    const std::string doc = test::readFile(kSource / "docs" / "authoring.md");
    const auto at = doc.find(marker);
    if (at == std::string::npos) return "(no " + marker + " in docs/authoring.md)";
    const auto open = doc.find("```\n", at);
    const auto close = doc.find("\n```", open + 4);
    return doc.substr(open + 4, close - open - 4 + 1);
}

std::vector<std::string> examples() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kExamples))
        if (entry.is_directory()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class DocsExamples : public test::CourseFixture {};

TEST_F(DocsExamples, EachBuildsChecksAsTheDocumentSaysAndSurvivesDumpAndBuild) {
    ASSERT_GE(examples().size(), 4u);
    for (const std::string& name : examples()) {
        SCOPED_TRACE(name);
        // The check's output, from the source folder, as the document shows it.
        std::string output;
        const int status = shell("cd '" + kSource.string() + "' && " + salescourse() + " check docs/examples/" + name,
                               &output);
        if (name == "broken") {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(output, blockAfter("<!-- the findings of docs/examples/broken -->"));
        } else {
            EXPECT_EQ(status, 0) << output;
            EXPECT_EQ(output, "");
        }
        // Built, dumped and built again: the same files, none copied as it is.
        AuthoringReport report;
        const auto built = buildCourseFiles(kExamples / name, report);
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
        const fs::path course = root / name, dumped = root / (name + "-sources"), again = root / (name + "-again");
        buildCourse(kExamples / name, course);
        const AuthoringReport dumpReport = dumpCourse(course, dumped);
        EXPECT_TRUE(dumpReport.warnings.empty()) << dumpReport.warnings.front();
        buildCourse(dumped, again);
        for (const auto& [file, bytes] : built) EXPECT_EQ(test::readFile(again / file), bytes) << file;
    }
}

TEST(DocsText, EveryFileTheDocumentShowsWholeIsTheExampleFile) {
    const std::string doc = test::readFile(kSource / "docs" / "authoring.md");
    const std::string marker = "<!-- the file ";
    int files = 0;
    for (auto at = doc.find(marker); at != std::string::npos; at = doc.find(marker, at + 1)) {
        const auto end = doc.find(" -->", at);
        const std::string file = doc.substr(at + marker.size(), end - at - marker.size());
        SCOPED_TRACE(file);
        const auto open = doc.find("```\n", end);
        const auto close = doc.find("\n```\n", open + 4);
        EXPECT_EQ(doc.substr(open + 4, close - open - 4 + 1), test::readFile(kSource / file));
        ++files;
    }
    EXPECT_GE(files, 3);
}

TEST_F(DocsExamples, EachPicturePlaysToThePictureInTheTree) {
    std::ifstream list(kExamples / "pictures.txt");
    std::string line;
    int pictures = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        ASSERT_NE(bar2, std::string::npos) << line;
        const std::string name = line.substr(0, bar1), example = line.substr(bar1 + 1, bar2 - bar1 - 1);
        const std::string keys = line.substr(bar2 + 1);
        SCOPED_TRACE(name);
        const fs::path course = root / ("course-" + example);
        if (!fs::exists(course)) buildCourse(kExamples / example, course);
        fs::remove_all(root / "state");
        const fs::path png = root / (name + ".png");
        std::string output;
        EXPECT_EQ(shell(salescourse() + " play '" + course.string() + "' --frontend headless --state-dir '" +
                          (root / "state").string() + "' --keys '" + keys + "' --png-out '" + png.string() + "'",
                      &output),
                  0)
            << output;
        EXPECT_TRUE(test::readFile(png) == test::readFile(kSource / "docs" / "pictures" / (name + ".png")))
            << "docs/pictures/" << name << ".png is not the screen the example shows now: remake it with `make "
               "doc-pictures` and look at it";
        ++pictures;
    }
    EXPECT_GE(pictures, 10);
}

}  // namespace
}  // namespace sc
