// `salescourse map`: the course's flow as a Graphviz graph, drawn as SVG. The map
// and `check` agree on what the lesson reaches: a page nothing leads to is grey
// on the map and a finding of check.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <regex>
#include <set>

#include "authoring/course_checker.hpp"
#include "authoring/course_map.hpp"
#include "course_fixture.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

const fs::path kTutorial = fs::path(SALESCOURSE_SOURCE_DIR) / "docs" / "examples" / "tutorial";
const fs::path kDemoSources = fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";

class CourseMap : public ::testing::Test {
protected:
    // The tutorial's sources, with a last page after the exit that nothing leads to.
    fs::path tutorialWithDeadPage() {
        const fs::path src = folder_.path() / "tutorial";
        fs::copy(kTutorial, src);
        std::string script = test::readFile(src / "LESSON.script");
        script += "page text=bye prompt=1\n";
        test::writeFile(src / "LESSON.script", script);
        return src;
    }
    const TemporaryFolder folder_{"salescourse-map-test", "for the test"};
};

// The drawn nodes the map makes grey, and the records check says nothing leads to.
std::set<long> greyNodes(const std::string& dot) {
    std::set<long> out;
    static const std::regex grey(R"(r([0-9]+) \[[^\n]*fillcolor="#dddddd")");
    for (std::sregex_iterator m(dot.begin(), dot.end(), grey), end; m != end; ++m) out.insert(std::stol((*m)[1]));
    return out;
}

std::set<long> unreachedFindings(const fs::path& dir) {
    std::set<long> out;
    for (const auto& f : checkCourse(dir))
        if (f.message.rfind("nothing leads to this", 0) == 0) out.insert(f.record);
    return out;
}

TEST_F(CourseMap, APageNothingLeadsToIsGreyOnTheMapAndAFindingOfCheck) {
    const fs::path src = tutorialWithDeadPage();
    const CourseFlow flow = courseFlow(src);
    const std::string dot = courseMapDot(flow);
    const std::set<long> grey = greyNodes(dot);
    ASSERT_EQ(grey.size(), 1u) << dot;
    EXPECT_EQ(unreachedFindings(src), grey) << "check and the map agree";
    EXPECT_EQ(flow.steps.back().record, *grey.begin()) << "the page after the exit";
    // And on the demo, where every page is reached.
    EXPECT_TRUE(greyNodes(courseMapDot(courseFlow(kDemoSources))).empty());
    EXPECT_TRUE(unreachedFindings(kDemoSources).empty());
}

TEST_F(CourseMap, PagesShowTheirFirstLineAndWaysTheirKeys) {
    const CourseFlow flow = courseFlow(kTutorial);
    const std::string dot = courseMapDot(flow);
    EXPECT_EQ(flow.title, "tutorial") << "no title in course.toml: the sources' folder";
    // The welcome page with its fill-in made from the [learner] defaults.
    EXPECT_NE(dot.find("label=\"Welcome, Dana Reyes.\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("label=\"Do you start a sales call with the\""), std::string::npos) << dot;
    // The question's two keys, each an arrow to its answer's page.
    const auto recordOf = [&](const std::string& firstLine) {
        for (const auto& s : flow.steps)
            if (s.firstLine == firstLine) return s.record;
        return 0L;
    };
    const long question = recordOf("Do you start a sales call with the");
    const long yes = recordOf("Right. The objectives come first;"), no = recordOf("Not quite. Features mean little");
    ASSERT_GT(question * yes * no, 0) << dot;
    EXPECT_NE(dot.find("r" + std::to_string(question) + " -> r" + std::to_string(yes) + " [label=\"Y\"]"),
              std::string::npos)
        << dot;
    EXPECT_NE(dot.find("r" + std::to_string(question) + " -> r" + std::to_string(no) + " [label=\"N\"]"),
              std::string::npos)
        << dot;
    // Launches as components, the exit as its own shape, the lessons by bookmark.
    EXPECT_NE(dot.find("shape=component, label=\"namecopy\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("shape=doublecircle, label=\"exit\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("label=\"The opening\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("label=\"Lesson 1\""), std::string::npos) << dot;
    // Tooltips name the source line.
    EXPECT_NE(dot.find("tooltip=\"" + (kTutorial / "LESSON.script").string() + ":"), std::string::npos) << dot;
}

TEST_F(CourseMap, TheCommandWritesTheSvgAndRefusesWhatItCannotRead) {
    if (!canDrawCourseMap()) GTEST_SKIP() << "built without Graphviz";
    const fs::path svg = folder_.path() / "map.svg";
    const std::string command = std::string(SALESCOURSE_BINARY) + " map '" + kDemoSources.string() + "' -o '" +
                                svg.string() + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const std::string drawn = test::readFile(svg);
    EXPECT_NE(drawn.find("<svg"), std::string::npos);
    EXPECT_NE(drawn.find("Selling with Objectives"), std::string::npos) << "the course's title";
    EXPECT_NE(drawn.find("Lesson 2: The product chart"), std::string::npos) << "a lesson by its name";
    EXPECT_NE(drawn.find("LESSON.script:"), std::string::npos) << "the source lines in the tooltips";
    const std::string none = std::string(SALESCOURSE_BINARY) + " map '" + (folder_.path() / "none").string() +
                             "' -o '" + svg.string() + "' 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(none.c_str())), 1);
}

}  // namespace
}  // namespace sc
