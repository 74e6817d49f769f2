// `salescourse web`: the site holds the player and the course, and a folder it
// must not write into is refused with nothing changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include <nlohmann/json.hpp>

#include "app/web_site.hpp"
#include "app/web_site_files.hpp"
#include "course_fixture.hpp"
#include "settings_text.hpp"
#include "demo_walkthrough.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// Builds a player folder with the page, the script and wasm files and a style sheet. It also has a
// course folder of its own, whose list must never end up in a site.
fs::path fakePlayer(const fs::path& root) {
    const fs::path player = root / "player";
    fs::create_directories(player / "course");
    for (const char* name : {"index.html", "player.js", "salescourse.js", "salescourse.wasm", "salescourse-jspi.js",
                             "salescourse-jspi.wasm", "player.css"}) {
        writeFile(player / name, std::string("player file ") + name);
    }
    // The title and the empty file list differ from the demo course's, so a test can tell whose
    // list the site holds.
    writeFile(player / "course" / "files.json", "{\"title\": \"the player's own course\", \"files\": []}");
    return player;
}

// Every file under `root` (links as "-> target"), by path: a folder's whole content.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // The iterator does not follow links to folders, so what lies behind such a link is not
    // counted as part of the tree.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // Links are asked for first, because is_directory and is_regular_file look through a link
        // at its target.
        if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) tree[name] = "(folder)";
        else if (!entry.is_regular_file()) tree[name] = "(not a file)";
        else tree[name] = readFile(entry.path());
    }
    return tree;
}

// A folder is read in no fixed order, so the names are sorted before they are compared. Hidden
// files are included, which lets a test notice anything left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of the demo course.
fs::path demoCopy(const fs::path& at) {
    // Without the recursive option only the files directly in the folder are copied. The copy
    // creates the last folder of the path but not its parents.
    fs::copy(demoCourseDir(), at);
    return at;
}

// Looks for the name anywhere in a warning. Where one name could be part of another, the caller
// adds the characters around it.
bool anyWarningNames(const std::vector<std::string>& warnings, const std::string& name) {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(name) != std::string::npos; });
}

TEST(WebSite, HoldsThePlayerAndEveryCourseFileWithTheirList) {
    const TemporaryFolder rootFolder("web-site", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path site = root / "site";
    // The options are the course, the site, the player and the title, in that order. The command
    // returns 0 when the site is written and 1 when it is refused.
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), fakePlayer(root).string(), "Demo"}), 0);
    EXPECT_EQ(readFile(site / "salescourse.wasm"), "player file salescourse.wasm");
    EXPECT_EQ(readFile(site / "player.css"), "player file player.css");

    const auto list = nlohmann::json::parse(readFile(site / "course" / "files.json"));
    EXPECT_EQ(list["title"], "Demo");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(demoCourseDir())) expected.push_back(entry.path().filename());
    // The site's list is sorted by name, so the expected names are too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list["files"].get<std::vector<std::string>>(), expected);
    for (const auto& name : expected) {
        EXPECT_EQ(readFile(site / "course" / name), readFile(demoCourseDir() / name)) << name;
    }
    // Written again over itself: a site made before is renewed.
    EXPECT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), (root / "player").string(), ""}), 0);
    // The second export makes its own list: the title Demo from the first one is gone.
    EXPECT_EQ(nlohmann::json::parse(readFile(site / "course" / "files.json"))["title"], "Selling with Objectives");
}

// The page names the learner's state by the site's path and the course's id: the
// list carries the id of course.toml, and none when the course declares none.
TEST(WebSite, ListsTheCourseIdThatNamesTheLearnersState) {
    const TemporaryFolder rootFolder("web-site-id", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path course = root / "course-with-id";
    fs::copy(demoCourseDir(), course, fs::copy_options::recursive);
    // Any id already there is taken out first, since TOML does not allow a key twice. The new one
    // goes on the first line, because after a table header it would belong to that table.
    const std::string noId = withoutSettingsKeys(readFile(demoCourseDir() / "course.toml"), {"id"});
    writeFile(course / "course.toml", "id = \"sales-demo\"\n" + noId);
    const fs::path player = fakePlayer(root);
    ASSERT_EQ(webSiteCommand({course.string(), (root / "with").string(), player.string(), ""}), 0);
    EXPECT_EQ(nlohmann::json::parse(readFile(root / "with" / "course" / "files.json"))["id"], "sales-demo");
    // Only this file changes between the two exports, so the missing id in the second list comes
    // from here.
    writeFile(course / "course.toml", noId);
    ASSERT_EQ(webSiteCommand({course.string(), (root / "without").string(), player.string(), ""}), 0);
    EXPECT_FALSE(nlohmann::json::parse(readFile(root / "without" / "course" / "files.json")).contains("id"));
}

TEST(WebSite, RefusesWhatItCannotMakeASiteOf) {
    const TemporaryFolder rootFolder("web-site-refused", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path other = root / "documents";
    fs::create_directories(other);
    writeFile(other / "letter.txt", "keep me");
    // The folder exists but is empty, so it is the missing player files that are refused, not a
    // missing folder.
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
    // Each case has one thing wrong and the rest valid, so a refusal can be put down to that one
    // thing.
    for (const auto& c : cases) EXPECT_EQ(webSiteCommand(c.options), 1) << c.why;
    EXPECT_EQ(readFile(other / "letter.txt"), "keep me");
    EXPECT_FALSE(fs::exists(other / "index.html"));
    // The refusal comes before the site folder is made, not after it.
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
    // A real site is needed first, because its course folder serves as the course in the first two
    // cases.
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), player.string(), ""}), 0);
    const auto courseFiles = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().string()] = readFile(entry.path());
        }
        return files;
    };
    const auto before = courseFiles(site / "course");
    // Guards the comparison at the end: two empty maps would be equal and prove nothing.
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
    // The last case names one folder as "course/." and as "course/", so comparing the paths as
    // plain text would not find it.
    for (const Case& c : cases) {
        EXPECT_EQ(webSiteCommand({c.course.string(), c.site.string(), player.string(), ""}), 1) << c.why;
    }
    EXPECT_EQ(courseFiles(site / "course"), before) << "the site's course is as it was";
    // The nested cases must not leave even an empty site folder in the course.
    EXPECT_FALSE(fs::exists(root / "course" / "site"));
    EXPECT_FALSE(fs::exists(root / "course" / "index.html"));
}

// A folder of sources has no lesson script: it is refused with the build command to run.
TEST(WebSite, AFolderOfSourcesIsRefusedWithTheBuildCommand) {
    const TemporaryFolder rootFolder("web-site-sources", "for the test");
    const fs::path& root = rootFolder.path();
    // The demo's sources are found through the source folder that the build passes in as a macro.
    const fs::path sources = fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";
    EXPECT_EQ(webSiteCommand({sources.string(), (root / "site").string(), fakePlayer(root).string(), ""}), 1);
    EXPECT_FALSE(fs::exists(root / "site"));
    // The command turns the error into a return value of 1, while the function below it throws.
    EXPECT_THROW(writeWebSite({sources.string(), (root / "site").string(), (root / "player").string(), ""}),
                 std::runtime_error);
    // EXPECT_THROW checks only the type of the error, so the call is made again to read its
    // message. If nothing were thrown here, the check above would already have failed.
    try {
        writeWebSite({sources.string(), (root / "site").string(), (root / "player").string(), ""});
    } catch (const std::runtime_error& e) {
        // The message repeats the folder as it was given, so the command can be copied and run.
        EXPECT_NE(std::string(e.what()).find("salescourse build " + sources.string()), std::string::npos) << e.what();
    }
}

// The new site is written beside the old one and swapped in whole: an export that
// fails leaves the old site as it was, a first one that fails leaves nothing.
TEST(WebSite, AFailedExportLeavesTheOldSiteAsItWasAndAFirstOneNothing) {
    const TemporaryFolder rootFolder("web-site-replaced", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    const fs::path site = root / "site";
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), player.string(), ""}), 0);
    writeFile(site / "learner.toml", "learnerFirstName = \"Ada\"\n");  // the site's own, not the command's
    writeFile(site / "course" / "OLD.DAT", "a file of the course before");
    // These permissions shut out other users, unlike those a new folder usually gets, so a swap
    // that lost them would show below.
    fs::permissions(site, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Taken after the extra files are added, so they count as part of the old site.
    const auto before = treeOf(site);

    const fs::path broken = demoCopy(root / "broken");
    writeFile(broken / "bad name.DAT", "a name the page cannot load");  // fails after most files are copied
    EXPECT_EQ(webSiteCommand({broken.string(), site.string(), player.string(), ""}), 1);
    EXPECT_EQ(treeOf(site), before) << "the old site is whole";
    // This site did not exist before. The list of names then shows neither "first" nor a
    // half-written folder beside it.
    EXPECT_EQ(webSiteCommand({broken.string(), (root / "first").string(), player.string(), ""}), 1);
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"broken", "player", "site"})) << "nothing left beside";
    // A failure while the new site is written (a pipe in the old one cannot be kept).
    ASSERT_EQ(::mkfifo((site / "pipe").c_str(), 0600), 0);
    const auto withPipe = treeOf(site);
    EXPECT_EQ(webSiteCommand({demoCourseDir().string(), site.string(), player.string(), ""}), 1);
    EXPECT_EQ(treeOf(site), withPipe);
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"broken", "player", "site"}));
    // With the pipe still there the next export would fail as well.
    fs::remove(site / "pipe");

    // Renewed through a link to it: the folder it names takes the new site, the
    // course's old files go, the site's own files and its permissions stay.
    fs::create_directory_symlink(site, root / "link");
    // The site is given by its link. The swap has to happen at the folder behind it; replacing the
    // path as given would turn the link into a folder and leave the old site unchanged.
    ASSERT_EQ(webSiteCommand({demoCourseDir().string(), (root / "link").string(), player.string(), "Again"}), 0);
    EXPECT_TRUE(fs::is_symlink(root / "link"));
    EXPECT_EQ(nlohmann::json::parse(readFile(site / "course" / "files.json"))["title"], "Again");
    // The course folder is replaced as a whole, while learner.toml beside it is carried over.
    EXPECT_FALSE(fs::exists(site / "course" / "OLD.DAT"));
    EXPECT_EQ(readFile(site / "learner.toml"), "learnerFirstName = \"Ada\"\n");
    EXPECT_EQ(fs::status(site).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // After a successful swap the old site is not left behind under another name.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"broken", "link", "player", "site"}));
}

// What is no course file is left out with a warning; a link to a file inside the
// course is taken as that file, as `play` takes it.
TEST(WebSite, LeavesOutWhatIsNoCourseFileAndTakesALinkInsideTheCourse) {
    const TemporaryFolder rootFolder("web-site-left-out", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path course = demoCopy(root / "course");
    writeFile(course / ".DS_Store", "a file browser's own");
    writeFile(course / "QUIZ.DAT~", "an editor's backup");
    writeFile(course / "#DEMO.DAT#", "an editor's autosave");
    fs::create_directory(course / "notes");
    // The target does not exist, so there is nothing to copy.
    fs::create_symlink("NOWHERE.DAT", course / "GONE.DAT");
    // A link to a folder is left out just as the folder itself is.
    fs::create_symlink("notes", course / "NOTES");
    // A relative target is resolved from the folder the link is in, so this is the course's own
    // QUIZ.DAT. The next link gives a full path and must be treated alike.
    fs::create_symlink("QUIZ.DAT", course / "COPY.DAT");
    fs::create_symlink(course / "DEMO.DAT", course / "WHOLE.DAT");
    ASSERT_EQ(::mkfifo((course / "PIPE.DAT").c_str(), 0600), 0);
    writeFile(course / "LONGEST.DAT", "");
    // Exactly the largest size is still accepted; the next test goes one byte over. Resizing sets
    // the length without writing the content out.
    fs::resize_file(course / "LONGEST.DAT", kLargestCourseFile);

    const fs::path site = root / "site";
    const auto warnings = writeWebSite({course.string(), site.string(), fakePlayer(root).string(), ""});
    const auto listed = nlohmann::json::parse(readFile(site / "course" / "files.json"))["files"];
    for (const char* name : {".DS_Store", "QUIZ.DAT~", "#DEMO.DAT#", "notes", "GONE.DAT", "NOTES", "PIPE.DAT"}) {
        // The slash before and the colon after the name make sure the warning is about this file
        // and not one whose name merely contains it.
        EXPECT_TRUE(anyWarningNames(warnings, std::string("/") + name + ":")) << name;
        // symlink_status looks at the link itself. A plain exists would follow GONE.DAT to its
        // missing target and say no even if the link had been copied.
        EXPECT_FALSE(fs::exists(fs::symlink_status(site / "course" / name))) << name;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 0) << name;
    }
    // One warning for each name in the loop above, so the two good links and the largest file
    // cause none.
    EXPECT_EQ(warnings.size(), 7u);
    for (const auto& [name, original] : {std::pair{"COPY.DAT", "QUIZ.DAT"}, {"WHOLE.DAT", "DEMO.DAT"}}) {
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
        // The site gets a real file with the content, so it does not depend on the course folder
        // later.
        EXPECT_FALSE(fs::is_symlink(site / "course" / name)) << name;
        EXPECT_EQ(readFile(site / "course" / name), readFile(course / original)) << name;
    }
    EXPECT_EQ(fs::file_size(site / "course" / "LONGEST.DAT"), kLargestCourseFile);
}

// A course file the page could not get, or should not, is an error naming it,
// with nothing written.
TEST(WebSite, RefusesACourseFileThePageCannotHave) {
    const TemporaryFolder rootFolder("web-site-bad-file", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    writeFile(root / "elsewhere.txt", "not the course's");
    struct Case {
        const char* name;
        // Makes the bad file at the path it is given. It is a function because one case needs a
        // link and another a certain size.
        std::function<void(const fs::path&)> make;
        const char* said;
    } cases[] = {
        {"OUT.DAT", [&](const fs::path& f) { fs::create_symlink(root / "elsewhere.txt", f); }, "outside the course"},
        {"HUGE.DAT", [](const fs::path& f) { writeFile(f, ""); fs::resize_file(f, kLargestCourseFile + 1); },
         "more than a course's records can use"},
        {"new\nline.DAT", [](const fs::path& f) { writeFile(f, "x"); }, "letters, digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh course, so the bad file of one cannot fail the next. The folder
        // is not under root, whose names are checked after every case.
        const TemporaryFolder courseFolder("web-site-bad-course", "for the test");
        const fs::path course = demoCopy(courseFolder.path() / "course");
        c.make(course / c.name);
        const fs::path site = root / "site";
        try {
            writeWebSite({course.string(), site.string(), player.string(), ""});
            // Reached only when the export did not throw; without it an accepted file would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The name is looked for just as it is, with the line break in the third case.
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
        // Neither the site nor anything half-written may be left in root.
        EXPECT_EQ(namesIn(root), (std::vector<std::string>{"elsewhere.txt", "player"}));
    }
}

// Only the player's own files, each by a name the page can serve, go into the site.
TEST(WebSite, TakesOnlyThePlayersOwnFiles) {
    const TemporaryFolder rootFolder("web-site-player", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    // These two are not among the names in fakePlayer, yet both are taken, so the site is not
    // limited to a fixed list.
    writeFile(player / "keys.js", "player file keys.js");
    writeFile(player / "icon.svg", "<svg/>");
    // On the systems this test runs on, a backslash is an ordinary character, so the first entry
    // is one odd file name and not a path.
    const char* strangers[] = {"..\\..\\evil.js", ".htaccess", "new\nline.js", "README.md", "fonts", "link.js"};
    writeFile(player / strangers[0], "alert(1)");
    writeFile(player / strangers[1], "Options +ExecCGI");
    writeFile(player / strangers[2], "x");
    writeFile(player / strangers[3], "notes");
    fs::create_directory(player / strangers[4]);
    writeFile(player / strangers[4] / "a.woff2", "font");
    // The link points to a file of the player itself and is still left out. Links in a course
    // folder are treated differently: there one to a file inside the course is taken.
    fs::create_symlink(root / "player" / "keys.js", player / strangers[5]);

    const fs::path site = root / "site";
    const auto warnings = writeWebSite({demoCourseDir().string(), site.string(), player.string(), ""});
    EXPECT_EQ(namesIn(site), (std::vector<std::string>{"course", "icon.svg", "index.html", "keys.js", "player.css",
                                                        "player.js", "salescourse-jspi.js", "salescourse-jspi.wasm",
                                                        "salescourse.js", "salescourse.wasm"}));
    // One warning for each stranger and no more: the player's own course folder is replaced
    // without one.
    EXPECT_EQ(warnings.size(), std::size(strangers));
    for (const char* name : strangers) EXPECT_TRUE(anyWarningNames(warnings, name)) << name;
    // The player's own list names no files, so a count equal to the demo course's shows which list
    // was written.
    EXPECT_EQ(nlohmann::json::parse(readFile(site / "course" / "files.json"))["files"].size(),
              namesIn(demoCourseDir()).size()) << "the player's own course gives way to the site's";
}

// The title on the page is one line of well-formed UTF-8 whatever the folder is called.
TEST(WebSite, TheTitleIsSafeWhateverTheFolderIsCalled) {
    const TemporaryFolder rootFolder("web-site-title", "for the test");
    const fs::path& root = rootFolder.path();
    const fs::path player = fakePlayer(root);
    // The literal is split after \x01 because the b would otherwise be read as a further hex
    // digit. The bytes ff and fe never occur in UTF-8, and c3 needs a following byte that "(" is
    // not.
    const fs::path course = demoCopy(root / "a\x01" "b\x1b[31mc\xff\xfe\xc3(");
    // No title of its own: the page's title falls back to the folder's name.
    writeFile(course / "course.toml", withoutSettingsKeys(readFile(course / "course.toml"), {"title"}));
    const struct {
        std::string given, expected;
    } cases[] = {{"", "a?b?[31mc??" "?("}, {"T\x07i\r\ntle \xc3\xa9", "T?i??tle \xc3\xa9"}};
    for (const auto& c : cases) {
        const fs::path site = root / "site";
        // The same site is written again for the second case, so its list must hold the new title
        // and not the first one.
        ASSERT_EQ(webSiteCommand({course.string(), site.string(), player.string(), c.given}), 0);
        EXPECT_EQ(nlohmann::json::parse(readFile(site / "course" / "files.json"))["title"], c.expected);
    }
}

}  // namespace
}  // namespace sc::test
