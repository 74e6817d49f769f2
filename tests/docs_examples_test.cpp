// The examples of docs/authoring.md: every example course builds, checks clean
// (or with exactly the findings the document shows for it), survives dump and
// build byte for byte, and plays headless to the very pictures kept in
// docs/pictures, so the document cannot drift from the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "authoring/course_builder.hpp"
#include "authoring/course_checker.hpp"
#include "authoring/script_format.hpp"
#include "course_fixture.hpp"
#include "display_images.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

// The path comes from a macro set outside the code, so the tests find the documents whatever
// folder they are started in.
const fs::path kSource = SALESCOURSE_SOURCE_DIR;
// Built from kSource while the program starts up, so it has to stay below it: constants of one
// source file are initialised in the order they are written.
const fs::path kExamples = kSource / "docs" / "examples";

// Runs a command line through the system shell and returns its exit code, with both output streams
// collected in one file. The command is passed on as it is, so callers quote their own paths. The
// log has to be read before the function returns, because its folder belongs to the local
// `folder`.
int shell(const std::string& command, std::string* output = nullptr) {
    const TemporaryFolder folder("salescourse-docs", "for the test");
    const fs::path log = folder.path() / "out.txt";
    // In a line such as "cd X && program" the redirection belongs to the last command alone and is
    // opened after the cd, so the log's path has to be absolute.
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    if (output) *output = test::readFile(log);
    // An exit code lies between 0 and 255, so -1 cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string salescourse() { return std::string(SALESCOURSE_BINARY); }

// The lines of the code block that follows `marker` in docs/authoring.md.
std::string blockAfter(const std::string& marker) {
    const std::string doc = test::readFile(kSource / "docs" / "authoring.md");
    const auto at = doc.find(marker);
    // The returned text lands in the caller's comparison, which then fails with a readable reason.
    if (at == std::string::npos) return "(no " + marker + " in docs/authoring.md)";
    const auto open = doc.find("```\n", at);
    // `close` is the newline before the closing fence, and the + 1 below keeps it. With
    // "```\nab\n```" open is 0 and close is 6, so three characters from 4 are taken: "ab\n".
    const auto close = doc.find("\n```", open + 4);
    return doc.substr(open + 4, close - open - 4 + 1);
}

std::vector<std::string> examples() {
    std::vector<std::string> out;
    // A directory iterator promises no order, hence the sort below. Plain files, such as
    // pictures.txt, are passed over.
    for (const auto& entry : fs::directory_iterator(kExamples))
        if (entry.is_directory()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class DocsExamples : public test::CourseFixture {};

TEST_F(DocsExamples, EachBuildsChecksAsTheDocumentSaysAndSurvivesDumpAndBuild) {
    // Without a lower bound, an empty examples folder would let the loop below pass with nothing
    // tested.
    ASSERT_GE(examples().size(), 4u);
    for (const std::string& name : examples()) {
        SCOPED_TRACE(name);
        // The check's output, from the source folder, as the document shows it.
        std::string output;
        const int status = shell("cd '" + kSource.string() + "' && " + salescourse() + " check docs/examples/" + name,
                               &output);
        // Only the check differs for this example. It still goes through the build and dump below,
        // so its findings must be ones that raise no build warning.
        if (name == "broken") {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(output, blockAfter("<!-- the findings of docs/examples/broken -->"));
        } else {
            EXPECT_EQ(status, 0) << output;
            EXPECT_EQ(output, "");
        }
        // Built, dumped and built again: the same files, none copied as it is.
        AuthoringReport report;
        // The files as the builder makes them in memory are the reference for the comparison at
        // the end of the loop.
        const auto built = buildCourseFiles(kExamples / name, report);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
        // The example's name is part of each folder, which keeps the rounds of the loop apart
        // under the shared root.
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
    // Searching on from at + 1 steps past the marker just handled. The path between marker and "
    // -->" is taken relative to the source folder.
    for (auto at = doc.find(marker); at != std::string::npos; at = doc.find(marker, at + 1)) {
        const auto end = doc.find(" -->", at);
        const std::string file = doc.substr(at + marker.size(), end - at - marker.size());
        SCOPED_TRACE(file);
        const auto open = doc.find("```\n", end);
        const auto close = doc.find("\n```\n", open + 4);
        // The block keeps its last newline, so the file on disk must end with one too.
        EXPECT_EQ(doc.substr(open + 4, close - open - 4 + 1), test::readFile(kSource / file));
        ++files;
    }
    EXPECT_GE(files, 3);
}

// "3-6, 7-10" or "13 and 15" or "16": the column ranges a field's entry names.
std::vector<std::pair<long, long>> rangesOf(const std::string& text) {
    std::vector<std::pair<long, long>> out;
    static const std::regex range("([0-9]+)(?:-([0-9]+))?");
    for (std::sregex_iterator it(text.begin(), text.end(), range), end; it != end; ++it) {
        const long first = std::stol((*it)[1]);
        // A number without a second half is a range of one column: "16" gives (16, 16). Text
        // without a number gives an empty list, which the table test relies on.
        out.emplace_back(first, (*it)[2].matched ? std::stol((*it)[2]) : first);
    }
    return out;
}

TEST(DocsText, TheCommandTableGivesTheColumnsBuildWrites) {
    const ScriptFormat format{CourseSettings{}};
    const std::string doc = test::readFile(kSource / "docs" / "authoring.md");
    static const std::regex row("\\| ([0-9][0-9]) \\| `([a-z-]+)` \\| ?([^\\n]*?) ?\\|\\n");
    // The groups are the field, an optional second name and the columns: "`args` and `to` from 16"
    // gives "args", " and `to`" and " from 16".
    static const std::regex mention("`([a-z0-9-]+)`((?: and `[a-z]+`)?)((?: (?:from )?[0-9]+(?:-[0-9]+)?(?:,| and)?)*)");
    int rows = 0;
    for (std::sregex_iterator it(doc.begin(), doc.end(), row), end; it != end; ++it, ++rows) {
        // stol reads base ten, so a leading zero, as in "08", does no harm.
        const long code = std::stol((*it)[1]);
        const CommandFormat& command = format.forCode(code);
        SCOPED_TRACE(command.keyword);
        EXPECT_EQ((*it)[2].str(), command.keyword);
        const std::string fields = (*it)[3];
        std::set<std::string> named;
        for (std::sregex_iterator m(fields.begin(), fields.end(), mention); m != end; ++m) {
            const std::string name = (*m)[1], columnsText = (*m)[3];
            if (name == "file=xxxx") continue;
            named.insert(name);
            if (columnsText.find("from") != std::string::npos) {
                // The command's tail: args, keys and to, branch's to.
                EXPECT_EQ(rangesOf(columnsText).at(0).first, command.tailColumn) << name;
                // The optional part sits inside the group, so the group matches even when empty
                // and its length decides.
                if ((*m)[2].matched && (*m)[2].length() > 0) named.insert("to");
                continue;
            }
            const FieldFormat* f = command.field(name);
            ASSERT_NE(f, nullptr) << name;
            const auto ranges = rangesOf(columnsText);
            if (ranges.empty()) continue;  // text: a range of the text file, not of columns
            std::vector<std::pair<long, long>> parts;
            // Column and width become an inclusive range: column 3 with width 4 is 3-6.
            for (const FieldPart& p : f->parts) parts.emplace_back(p.column, p.column + p.width - 1);
            // The document may give several parts as one span: parts 3-6 and 7-10 also match a
            // single 3-10.
            if (ranges.size() == 1 && parts.size() > 1) parts = {{parts.front().first, parts.back().second}};
            EXPECT_EQ(ranges, parts) << name;
        }
        // The other direction: a field of the command that its row leaves out fails here.
        for (const FieldFormat& f : command.fields) EXPECT_TRUE(named.count(f.name)) << f.name << " is not in the table";
    }
    EXPECT_EQ(rows, 17);

    // Every field the table of values explains is a field of a command, and every field of a command is there.
    const auto from = doc.find("#### The fields and their values"), to = doc.find("#### Each command");
    // npos is the largest value, so a missing first heading stops the test here, before substr
    // could throw.
    ASSERT_LT(from, to);
    const std::string values = doc.substr(from, to - from);
    std::set<std::string> explained;
    // A match ends at the first cell's closing bar and leaves the line's newline unread, so the
    // next row can still match.
    static const std::regex first("\\n\\| ([^|]+) \\|"), name("`([a-z0-9-]+)`");
    for (std::sregex_iterator r(values.begin(), values.end(), first), end; r != end; ++r) {
        const std::string cell = (*r)[1];
        for (std::sregex_iterator n(cell.begin(), cell.end(), name); n != end; ++n) explained.insert((*n)[1]);
    }
    // These names are seeded by hand because they belong to command tails.
    std::set<std::string> all = {"keys", "to", "args"};
    for (long code = 0; code <= 16; ++code)
        for (const FieldFormat& f : format.forCode(code).fields) all.insert(f.name);
    all.erase("extra");  // explained with the tails
    for (const std::string& n : explained) EXPECT_TRUE(all.count(n)) << n << " is no field";
    for (const std::string& n : all) EXPECT_TRUE(explained.count(n)) << n << " is not explained";
}

TEST_F(DocsExamples, EachPicturePlaysToThePictureInTheTree) {
    std::ifstream list(kExamples / "pictures.txt");
    std::string line;
    int pictures = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        // If the first bar is missing, npos + 1 wraps to 0 and the second search fails as well, so
        // testing bar2 covers both.
        const auto bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        ASSERT_NE(bar2, std::string::npos) << line;
        const std::string name = line.substr(0, bar1), example = line.substr(bar1 + 1, bar2 - bar1 - 1);
        // Everything after the second bar is keys, further bars included. They go into single
        // quotes on the command line, so they cannot contain one.
        const std::string keys = line.substr(bar2 + 1);
        SCOPED_TRACE(name);
        const fs::path course = root / ("course-" + example);
        // Pictures of the same example share one built course.
        if (!fs::exists(course)) buildCourse(kExamples / example, course);
        // Each play starts without saved state, so a picture does not depend on the lines before
        // it.
        fs::remove_all(root / "state");
        const fs::path png = root / (name + ".png");
        std::string output;
        EXPECT_EQ(shell(salescourse() + " play '" + course.string() + "' --frontend headless --state-dir '" +
                          (root / "state").string() + "' --keys '" + keys + "' --png-out '" + png.string() + "'",
                      &output),
                  0)
            << output;
        // The pictures compared as decoded pixels: the same screen may be written in another PNG form.
        const RgbImage shown = test::readPngImage(png);
        const RgbImage inTree = test::readPngImage(kSource / "docs" / "pictures" / (name + ".png"));
        // Two images without pixels would compare equal below, so an empty one is caught first.
        EXPECT_FALSE(shown.rgb.empty()) << "no readable PNG from the example";
        EXPECT_TRUE(shown.width == inTree.width && shown.height == inTree.height && shown.rgb == inTree.rgb)
            << "docs/pictures/" << name << ".png is not the screen the example shows now: remake it with `make "
               "doc-pictures` and look at it";
        ++pictures;
    }
    // Also fails when the list cannot be opened, since the loop then never runs.
    EXPECT_GE(pictures, 10);
}

}  // namespace
}  // namespace sc
