#include "app/web_site.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/installed_data.hpp"
#include "app/printable.hpp"
#include "app/web_app_files.hpp"
#include "app/web_site_files.hpp"
#include "app/written_beside.hpp"
#include "authoring/course_builder.hpp"
#include "platform/cp437.hpp"
#include "state/course_settings.hpp"
#include "state/settings_reader.hpp"

#ifndef SALESCOURSE_WEB_PLAYER
#define SALESCOURSE_WEB_PLAYER "build-web/player"
#endif

namespace sc {
namespace fs = std::filesystem;

namespace {

struct SiteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The page and the engine in both its builds (page/engine.js loads the one the browser can run).
constexpr const char* kPlayerFiles[] = {"index.html",           "player.js", "salescourse.js", "salescourse.wasm",
                                        "salescourse-jspi.js", "salescourse-jspi.wasm"};

void copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw SiteError("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
}

// What the site folder held that this command does not write (a learner settings
// file beside the page, say) goes into the new site as it was.
void keepOthers(const fs::path& oldSite, const fs::path& newSite) {
    std::error_code ec;
    if (!fs::is_directory(oldSite, ec)) return;
    for (const auto& entry : fs::directory_iterator(oldSite)) {
        const fs::path name = entry.path().filename();
        if (name == "course" || fs::exists(fs::symlink_status(newSite / name, ec))) continue;
        const auto type = entry.symlink_status(ec).type();
        if (type != fs::file_type::regular && type != fs::file_type::directory && type != fs::file_type::symlink) {
            throw SiteError(entry.path().string() + " is neither a file nor a folder, so the new site cannot keep "
                            "it; move it out of the site");
        }
        fs::copy(entry.path(), newSite / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) throw SiteError("cannot keep " + entry.path().string() + " in the new site: " + ec.message());
    }
}

// A folder the site may be written to: new, empty, or a site written before.
void checkSiteFolder(const fs::path& site) {
    std::error_code ec;
    if (!fs::exists(site, ec)) return;
    if (!fs::is_directory(site, ec)) throw SiteError(site.string() + " is not a folder");
    if (fs::is_empty(site, ec)) return;
    if (fs::exists(site / "course" / "files.json", ec) && fs::exists(site / "index.html", ec)) return;
    throw SiteError(site.string() + " holds other files; give a new or empty folder for the site");
}

// Whether `inner` is `outer` or a folder inside it, by their real paths (the site
// folder need not exist yet).
bool sameOrInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // a trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// The site is written into its folder, whose course folder is emptied first:
// a course inside it, or a site inside the course, would be lost or copied into itself.
void checkFoldersApart(const fs::path& course, const fs::path& site) {
    if (sameOrInside(course, site)) {
        throw SiteError("the course folder " + course.string() + " is inside the site folder " + site.string() +
                        ", which is written anew; write the site to a folder outside the course");
    }
    if (sameOrInside(site, course)) {
        throw SiteError("the site folder " + site.string() + " is inside the course folder " + course.string() +
                        "; write the site to a folder outside the course");
    }
}

}  // namespace

std::vector<std::string> writeWebSite(const WebSiteOptions& o) {
    const fs::path course(o.courseDir);
    const fs::path site(o.siteDir);
    std::error_code ec;
    if (!fs::is_directory(course, ec)) throw SiteError("no course folder at " + course.string());
    // A folder of sources has no lesson script the page could play: it is built first.
    if (holdsCourseSources(course)) {
        throw SiteError(course.string() + " is a folder of course sources, not a course: build it first (salescourse "
                        "build " + course.string() + " -o COURSE_DIR) and give COURSE_DIR");
    }
    checkFoldersApart(course, site);
    CourseSettings settings;
    try {
        settings = loadCourseSettings(course);
    } catch (const SettingsError& e) {
        throw SiteError(e.what());
    }
    const fs::path player = o.playerDir.empty() ? defaultPlayerDir() : fs::path(o.playerDir);
    if (player.empty()) {
        throw SiteError("no web player is installed or built (run `make web`, or name one with --player DIR)");
    }
    if (!fs::is_directory(player, ec)) throw SiteError("no web player folder at " + player.string());
    checkSiteFolder(site);

    const SiteFiles playerFiles = playerFilesOfSite(player);
    for (const char* name : kPlayerFiles) {
        const auto& files = playerFiles.files;
        if (std::none_of(files.begin(), files.end(), [&](const SiteFile& f) { return f.name == name; })) {
            throw SiteError(player.string() + " is not a web player folder: it has no " + name);
        }
    }
    const SiteFiles courseFiles = courseFilesOfSite(course, o.leaveOut);
    std::vector<std::string> warnings = playerFiles.warnings;
    warnings.insert(warnings.end(), courseFiles.warnings.begin(), courseFiles.warnings.end());

    // The new site is written beside the old one and takes its place only when whole.
    // In a learning-management system the LMS launches the course and keeps the
    // learner's work over the network: the package is no app of its own and keeps
    // nothing offline (no manifest, no service worker, no version).
    const bool app = o.lms.empty();
    SiteVersion version;
    std::vector<std::string> playerNames;
    FolderBeside fresh(site);
    for (const SiteFile& file : playerFiles.files) {
        if (!app && file.name == kServiceWorkerFile) continue;
        copyFile(file.from, fresh.path() / file.name);
        version.addFile(fresh.path() / file.name);
        playerNames.push_back(file.name);
    }
    const fs::path siteCourse = fresh.path() / "course";
    fs::create_directory(siteCourse, ec);
    if (ec) throw SiteError("cannot make " + siteCourse.string() + ": " + ec.message());
    nlohmann::ordered_json list;
    const std::string title = webCourseTitle(o.title, settings.title, course);
    list["title"] = title;
    if (!o.lms.empty()) list["lms"] = o.lms;
    // The page names the learner's state by the site's path and this id.
    if (!settings.id.empty()) list["id"] = settings.id;
    list["files"] = nlohmann::ordered_json::array();
    for (const SiteFile& file : courseFiles.files) {
        copyFile(file.from, siteCourse / file.name);
        version.addFile(siteCourse / file.name);
        list["files"].push_back(file.name);
    }
    if (app) {
        version.add(title);
        std::ofstream manifest(siteCourse / kAppManifestFile, std::ios::binary | std::ios::trunc);
        manifest << webAppManifest(title, playerNames);
        manifest.close();
        if (!manifest) throw SiteError("cannot write " + (site / "course" / kAppManifestFile).string());
        // What the service worker keeps, and under which version.
        list["offline"] = {{"version", version.hex()}, {"player", playerNames}};
    }
    std::ofstream out(siteCourse / "files.json", std::ios::binary | std::ios::trunc);
    out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.close();
    if (!out) throw SiteError("cannot write " + (site / "course" / "files.json").string());
    keepOthers(fresh.target(), fresh.path());
    fresh.commit();
    return warnings;
}

std::string webCourseTitle(const std::string& given, const std::string& settingsTitle, const fs::path& course) {
    std::error_code ec;
    const std::string title = printable(!given.empty()         ? given
                                        : !settingsTitle.empty() ? cp437::toUtf8(settingsTitle)
                                                                 : fs::weakly_canonical(course, ec).filename().string());
    return title.empty() ? "course" : title;
}

fs::path defaultPlayerDir() { return findInstalled("player", SALESCOURSE_WEB_PLAYER, "index.html"); }

int webSiteCommand(const WebSiteOptions& options) {
    try {
        for (const std::string& warning : writeWebSite(options)) {
            std::fprintf(stderr, "salescourse: warning: %s\n", printable(warning).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return 1;
    }
    std::fprintf(stderr, "salescourse: the site is in %s; serve it, for example with "
                         "`python3 -m http.server -d %s`\n",
                 printable(options.siteDir).c_str(), printable(options.siteDir).c_str());
    return 0;
}

}  // namespace sc
