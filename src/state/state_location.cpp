#include "state/state_location.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/temporary_folder.hpp"
#include "state/course_startup.hpp"
#include "state/state_folder.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

fs::path realPath(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : real;
}

// FNV-1a: a digest that stays the same from one build to the next, which std::hash does not promise.
std::string shortDigest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((hash >> 32) ^ (hash & 0xFFFFFFFFu)));
    return digits;
}

std::string folderName(const fs::path& courseDir) {
    std::string name = realPath(courseDir).filename().string();
    return name.empty() ? "course" : name;
}

}  // namespace

fs::path stateFoldersBase() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return fs::path(xdg) / "salescourse";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "state" / "salescourse";
    }
    // The temporary folder is every user's: the user's own folder in it, made for
    // the user alone, and refused when someone else made it (or put a link there).
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) {
        throw StateFolderError("no folder for the learner's state: no HOME is set, and " +
                               temporaryBaseProblem(ec) + "; use --state-dir");
    }
    const fs::path base = temporary / ("salescourse-" + std::to_string(::geteuid()));
    ::mkdir(base.c_str(), 0700);
    struct stat st {};
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0077) != 0) {
        throw StateFolderError("the folder " + base.string() +
                               " for the learner's state is not this user's own (no HOME is set; use --state-dir)");
    }
    return base;
}

fs::path courseStateFolder(const fs::path& base, const fs::path& courseDir, const std::string& id) {
    if (!id.empty()) return base / id;
    return base / (folderName(courseDir) + "-" + shortDigest(realPath(courseDir).string()));
}

void adoptOldStateFolder(const fs::path& base, const fs::path& courseDir, const fs::path& folder,
                         const fs::path& courseScript, const std::string& scriptName) {
    const fs::path old = base / folderName(courseDir);
    std::error_code ec;
    if (old == folder || fs::symlink_status(folder, ec).type() != fs::file_type::not_found) return;
    if (!fs::is_directory(fs::symlink_status(old, ec))) return;
    const fs::path oldCopy = old / scriptName;
    if (!fs::is_regular_file(fs::symlink_status(oldCopy, ec))) return;
    if (!sameScriptOutsideEntryRecord(courseScript, oldCopy)) return;
    fs::rename(old, folder, ec);  // when it cannot be moved, the course starts anew in its own folder
}

}  // namespace sc
