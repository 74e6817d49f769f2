// The site as an installable app that plays offline: its version is the same for
// the same files (a learner downloads nothing anew) and new when any file or the
// title changes; its manifest names the course and the player's icons; a SCORM
// package, which its LMS launches, has neither manifest nor service worker.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/web_app_files.hpp"
#include "app/web_site.hpp"
#include "course_fixture.hpp"
#include "demo_walkthrough.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// These names are both the files written into the fake player and the list expected back, so a
// name added here is tested in both places. There is one icon, which the manifest check counts on.
const char* const kPlayerFiles[] = {"index.html",          "player.js",    "salescourse.js",
                                    "salescourse.wasm",    "salescourse-jspi.js", "salescourse-jspi.wasm",
                                    "service-worker.js",   "icon-192.png"};

fs::path fakePlayer(const fs::path& root) {
    const fs::path player = root / "player";
    fs::create_directories(player);
    // Each file holds its own name, so no two have the same content.
    for (const char* name : kPlayerFiles) writeFile(player / name, std::string("player file ") + name);
    return player;
}

nlohmann::json listOf(const fs::path& site) { return nlohmann::json::parse(readFile(site / "course" / "files.json")); }

// Writes the site again into the same folder and reads the version from the new list, so each call
// reflects the files as they are at that moment.
std::string versionOf(const WebSiteOptions& options) {
    writeWebSite(options);
    return listOf(options.siteDir)["offline"]["version"];
}

TEST(WebAppSite, KeepsEveryPlayerFileUnderAVersionOfAllTheSitesFiles) {
    const TemporaryFolder rootFolder("web-app-site", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path course = root / "course";
    // A copy, because the test changes a byte of the course further down.
    fs::copy(demoCourseDir(), course);
    const WebSiteOptions options{course.string(), (root / "site").string(), player.string(), ""};

    const std::string first = versionOf(options);
    EXPECT_EQ(first.size(), 16u);
    const auto list = listOf(options.siteDir);
    std::vector<std::string> players(std::begin(kPlayerFiles), std::end(kPlayerFiles));
    // The site lists the player files in sorted order, while the array above is not sorted.
    std::sort(players.begin(), players.end());
    EXPECT_EQ(list["offline"]["player"].get<std::vector<std::string>>(), players);
    EXPECT_EQ(versionOf(options), first) << "the same files, the same version: nothing is downloaded anew";

    const auto manifest = nlohmann::json::parse(readFile(fs::path(options.siteDir) / "course" / kAppManifestFile));
    EXPECT_EQ(manifest["name"], list["title"]) << "the app is named after the course";
    // The manifest lies in the course folder, so the page and the icon are one level up.
    EXPECT_EQ(manifest["start_url"], "../");
    EXPECT_EQ(manifest["scope"], "../");
    ASSERT_EQ(manifest["icons"].size(), 1u) << "only the icons the player has";
    EXPECT_EQ(manifest["icons"][0]["src"], "../icon-192.png");
    EXPECT_EQ(manifest["icons"][0]["sizes"], "192x192");

    // Any change makes a new version: a byte of a course file, the title, a player file.
    std::string text = readFile(course / "DEMO.DAT");
    // Flipping one bit keeps the file's length, so only its content can change the version.
    text[0] ^= 1;
    writeFile(course / "DEMO.DAT", text);
    const std::string changedCourse = versionOf(options);
    EXPECT_NE(changedCourse, first);
    // The changes pile up: the altered course byte stays, and each new version is compared with
    // the one just before it. Thus each comparison tests a single change.
    WebSiteOptions titled = options;
    titled.title = "Second edition";
    const std::string changedTitle = versionOf(titled);
    EXPECT_NE(changedTitle, changedCourse);
    EXPECT_EQ(nlohmann::json::parse(readFile(fs::path(options.siteDir) / "course" / kAppManifestFile))["name"],
              "Second edition");
    writeFile(player / "player.js", "player file player.js, changed");
    EXPECT_NE(versionOf(titled), changedTitle);
}

TEST(WebAppSite, APackageForAnLmsIsNoAppAndKeepsNothingOffline) {
    const TemporaryFolder rootFolder("web-app-lms", "for the test");
    const fs::path& root = rootFolder.path();
    // The demo course is used in place, since nothing here alters it.
    WebSiteOptions options{demoCourseDir().string(), (root / "site").string(), fakePlayer(root).string(), ""};
    options.lms = "scorm-1.2";
    writeWebSite(options);
    const auto list = listOf(options.siteDir);
    EXPECT_FALSE(list.contains("offline"));
    // The fake player does come with a service worker, so the lms option is what keeps it out of
    // the site.
    EXPECT_FALSE(fs::exists(root / "site" / kServiceWorkerFile));
    EXPECT_FALSE(fs::exists(root / "site" / "course" / kAppManifestFile));
    EXPECT_TRUE(fs::exists(root / "site" / "icon-192.png")) << "the player's other files are all there";
}

TEST(WebAppSite, TheVersionTellsWhereOneTextEndsAndTheNextBegins) {
    // Both sequences join to "abc", so a version made from the joined text alone would be the same
    // for the two.
    SiteVersion ab, a;
    ab.add("ab");
    ab.add("c");
    a.add("a");
    a.add("bc");
    // The cut must count: "ab" then "c" differs from "a" then "bc".
    EXPECT_NE(ab.hex(), a.hex());
}

}  // namespace
}  // namespace sc::test
