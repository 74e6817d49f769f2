// `salescourse web`: the site holds the player and the course, and a folder it
// must not write into is refused with nothing changed.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "app/web_site.hpp"
#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

fs::path fakePlayer(const fs::path& root) {
    const fs::path player = root / "player";
    fs::create_directories(player / "course");
    for (const char* name : {"index.html", "player.js", "salescourse.js", "salescourse.wasm", "player.css"}) {
        writeFile(player / name, std::string("player file ") + name);
    }
    writeFile(player / "course" / "files.json", "{\"title\": \"the player's own course\", \"files\": []}");
    return player;
}

TEST(WebSite, HoldsThePlayerAndEveryCourseFileWithTheirList) {
    const TemporaryFolder rootFolder("web-site", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path site = root / "site";
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), fakePlayer(root).string(), "Demo"}), 0);
    EXPECT_EQ(readFile(site / "salescourse.wasm"), "player file salescourse.wasm");
    EXPECT_EQ(readFile(site / "player.css"), "player file player.css");

    const auto list = nlohmann::json::parse(readFile(site / "course" / "files.json"));
    EXPECT_EQ(list["title"], "Demo");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(demoCourseDir())) expected.push_back(entry.path().filename());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list["files"].get<std::vector<std::string>>(), expected);
    for (const auto& name : expected) {
        EXPECT_EQ(readFile(site / "course" / name), readFile(demoCourseDir() / name)) << name;
    }
    // Written again over itself: a site made before is renewed.
    EXPECT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), (root / "player").string(), ""}), 0);
    EXPECT_EQ(nlohmann::json::parse(readFile(site / "course" / "files.json"))["title"], "demo");
}

// The page names the learner's state by the site's path and the course's id: the
// list carries the id of course.toml, and none when the course declares none.
TEST(WebSite, ListsTheCourseIdThatNamesTheLearnersState) {
    const TemporaryFolder rootFolder("web-site-id", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path course = root / "course-with-id";
    fs::copy(demoCourseDir(), course, fs::copy_options::recursive);
    writeFile(course / "course.toml", "id = \"sales-demo\"\n" + readFile(demoCourseDir() / "course.toml"));
    const fs::path player = fakePlayer(root);
    ASSERT_EQ(webSiteCommand({course.string(), (root / "with").string(), player.string(), ""}), 0);
    EXPECT_EQ(nlohmann::json::parse(readFile(root / "with" / "course" / "files.json"))["id"], "sales-demo");
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), (root / "without").string(), player.string(), ""}), 0);
    EXPECT_FALSE(nlohmann::json::parse(readFile(root / "without" / "course" / "files.json")).contains("id"));
}

TEST(WebSite, RefusesWhatItCannotMakeASiteOf) {
    const TemporaryFolder rootFolder("web-site-refused", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path other = root / "documents";
    fs::create_directories(other);
    writeFile(other / "letter.txt", "keep me");
    fs::create_directories(root / "no-player");
    const std::string course = demoCourseDir().string();
    struct Case {
        WebSiteOptions options;
        const char* why;
    } cases[] = {
        {{course, other.string(), player.string(), ""}, "a folder of other files"},
        {{(root / "missing").string(), (root / "a").string(), player.string(), ""}, "no course folder"},
        {{course, (root / "b").string(), (root / "no-player").string(), ""}, "no player files"},
    };
    for (const auto& c : cases) EXPECT_EQ(webSiteCommand(c.options), 1) << c.why;
    EXPECT_EQ(readFile(other / "letter.txt"), "keep me");
    EXPECT_FALSE(fs::exists(other / "index.html"));
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_FALSE(fs::exists(root / "b"));
}

// A site written over a course inside it would empty the course before reading it;
// a site inside the course would copy itself. Both are refused with nothing touched.
TEST(WebSite, ACourseInsideTheSiteOrASiteInsideTheCourseIsRefusedUntouched) {
    const TemporaryFolder rootFolder("web-site-nested", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path site = root / "site";
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), player.string(), ""}), 0);
    const auto courseFiles = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().string()] = readFile(entry.path());
        }
        return files;
    };
    const auto before = courseFiles(site / "course");
    ASSERT_GT(before.size(), 10u);
    fs::copy(demoCourseDir(), root / "course");
    struct Case {
        fs::path course, site;
        const char* why;
    } cases[] = {
        {site / "course", site, "the site's own course, written into the same site"},
        {site / "course", site / "course", "the course folder itself as the site"},
        {root / "course", root / "course" / "site", "a site inside the course"},
        {root / "course" / "." , root / "course/", "the same folder written two ways"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webSiteCommand({c.course.string(), c.site.string(), player.string(), ""}), 1) << c.why;
    }
    EXPECT_EQ(courseFiles(site / "course"), before) << "the site's course is as it was";
    EXPECT_FALSE(fs::exists(root / "course" / "site"));
    EXPECT_FALSE(fs::exists(root / "course" / "index.html"));
}

// A folder of sources has no lesson script: it is refused with the build command to run.
TEST(WebSite, AFolderOfSourcesIsRefusedWithTheBuildCommand) {
    const TemporaryFolder rootFolder("web-site-sources", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path sources = fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";
    EXPECT_EQ(webSiteCommand({sources.string(), (root / "site").string(), fakePlayer(root).string(), ""}), 1);
    EXPECT_FALSE(fs::exists(root / "site"));
    EXPECT_THROW(writeWebSite({sources.string(), (root / "site").string(), (root / "player").string(), ""}),
                 std::runtime_error);
    try {
        writeWebSite({sources.string(), (root / "site").string(), (root / "player").string(), ""});
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("salescourse build " + sources.string()), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace sc::test
