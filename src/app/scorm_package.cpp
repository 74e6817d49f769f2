#include "app/scorm_package.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "app/installed_data.hpp"
#include "app/printable.hpp"
#include "app/scorm_manifest.hpp"
#include "app/web_site.hpp"
#include "app/written_beside.hpp"
#include "platform/cp437.hpp"
#include "platform/temporary_folder.hpp"
#include "state/course_settings.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = "imsmanifest.xml";
constexpr const char* kLaunchFile = "index.html";

// Every regular file under `root`, as paths relative to it with '/', sorted.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.symlink_status().type() == fs::file_type::regular) {
            files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string zipError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// An existing file at the zip's place is written over only when it is a zip, as
// a package written before is, or empty: anything else there may be an author's work.
void checkZipPlace(const fs::path& zipFile) {
    std::error_code ec;
    const auto type = fs::status(zipFile, ec).type();
    if (type == fs::file_type::not_found) return;
    if (type == fs::file_type::regular && fs::file_size(zipFile, ec) == 0 && !ec) return;
    if (type == fs::file_type::directory) {
        throw std::runtime_error(zipFile.string() + " is a folder; name the zip file to write");
    }
    int error = 0;
    zip_t* archive = type == fs::file_type::regular ? zip_open(zipFile.c_str(), ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        throw std::runtime_error(zipFile.string() + " is there and is not a zip file, so it is not written over; "
                                 "name a new file for the package");
    }
    zip_discard(archive);
}

// The files of `root` in a new zip at `zipFile`.
void writeZip(const fs::path& root, const std::vector<std::string>& files, const fs::path& zipFile) {
    int error = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        throw std::runtime_error("cannot make " + zipFile.string() + ": " + text);
    }
    for (const std::string& name : files) {
        // -1: the file to its end
        zip_source_t* source = zip_source_file(archive, (root / name).c_str(), 0, -1);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const std::string text = zipError(archive);
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to " + zipFile.string() + ": " + text);
        }
    }
    if (zip_close(archive) < 0) {
        const std::string text = zipError(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write " + zipFile.string() + ": " + text);
    }
}

// Copies the edition's SCORM schema files (from the data beside the program, or
// this build's: cmake/scorm_schemas.cmake) into `site`; their names.
std::vector<std::string> copySchemaFiles(ScormEdition edition, const fs::path& site) {
    const fs::path all = findInstalled("scorm-schemas", SALESCOURSE_SCORM_SCHEMAS, "1.2/imscp_rootv1p1p2.xsd");
    if (all.empty()) {
        throw std::runtime_error("the SCORM schema files are neither installed nor built (the build fetches them "
                                 "with npm: scripts/setup.sh web, then build again)");
    }
    const fs::path folder = all / (edition == ScormEdition::V12 ? "1.2" : "2004");
    std::vector<std::string> names = filesUnder(folder);
    for (const std::string& name : names) fs::copy_file(folder / name, site / name);
    return names;
}

std::vector<std::string> writePackage(const PackageOptions& o) {
    ScormEdition edition;
    if (!parseScormEdition(o.edition, edition)) {
        throw std::runtime_error("--scorm " + o.edition + ": the SCORM edition is 1.2 or 2004");
    }
    std::error_code ec;
    checkZipPlace(o.zipFile);
    const CourseSettings settings = loadCourseSettings(o.courseDir);

    TemporaryFolder temporary("salescourse-package", "for the package");
    const fs::path site = temporary.path() / "site";
    WebSiteOptions web;
    web.courseDir = o.courseDir;
    web.siteDir = site.string();
    web.playerDir = o.playerDir;
    web.lms = scormRuntimeName(edition);
    web.leaveOut = o.zipFile;  // a package written inside the course folder before is never packed
    std::vector<std::string> warnings = writeWebSite(web);

    const std::string folderName = fs::weakly_canonical(o.courseDir, ec).filename().string();
    ManifestFields fields;
    fields.identifier = manifestIdentifier(settings.id.empty() ? folderName : settings.id);
    fields.title = webCourseTitle("", settings.title, o.courseDir);
    fields.version = cp437::toUtf8(settings.version);
    fields.launch = kLaunchFile;
    fields.files = filesUnder(site);
    writeText(site / kManifest, scormManifest(edition, fields));

    std::vector<std::string> files = fields.files;
    files.insert(files.begin(), kManifest);
    // The schema files the manifest names, beside it; no file of the course's resource.
    for (const std::string& schema : copySchemaFiles(edition, site)) files.push_back(schema);
    // Written beside the old zip (or where the new one goes) and renamed into place when whole.
    FileBeside zip(o.zipFile);
    writeZip(site, files, zip.path());
    zip.commit();
    return warnings;
}

}  // namespace

int packageCommand(const PackageOptions& options) {
    try {
        for (const std::string& warning : writePackage(options)) {
            std::fprintf(stderr, "salescourse: warning: %s\n", printable(warning).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return 1;
    }
    std::fprintf(stderr, "salescourse: the SCORM %s package is %s; upload it to the learning-management system\n",
                 options.edition.c_str(), printable(options.zipFile).c_str());
    return 0;
}

}  // namespace sc
