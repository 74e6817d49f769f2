#include "app/written_beside.hpp"

#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_EXCHANGE, RENAME_NOREPLACE
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sc {
namespace fs = std::filesystem;

namespace {

std::runtime_error failure(const std::string& what, int error = errno) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

// The path a new folder or file replaces: absolute, without a trailing separator,
// and a link followed to what it names (the link stays as it is).
fs::path resolvedTarget(const fs::path& target) {
    fs::path path = fs::absolute(target).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        const fs::path real = fs::canonical(path, ec);
        if (ec) throw std::runtime_error(target.string() + " is a link to " + fs::read_symlink(path, ec).string() +
                                         ", which does not exist");
        return real;
    }
    return path;
}

// The hidden name beside `target` that mkdtemp and mkstemp fill in.
std::string besideTemplate(const fs::path& target, const char* kind) {
    return (target.parent_path() / ("." + target.filename().string() + "." + kind + "-XXXXXX")).string();
}

fs::perms permissionsForNew(fs::perms all) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return all & ~static_cast<fs::perms>(mask);
}

void syncPath(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw failure("cannot open " + path.string() + " to sync it");
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) throw failure("cannot sync " + path.string(), error);
}

// Every file and folder under `root`, and `root`, on the disk before it is renamed
// into place: a crash after the rename leaves whole files, not empty ones.
void syncTree(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto type = entry.symlink_status().type();
        if (type == fs::file_type::regular || type == fs::file_type::directory) {
            syncPath(entry.path(), type == fs::file_type::directory);
        }
    }
    syncPath(root, true);
}

// rename(2) with flags, and whether the file system took them (a file system
// without RENAME_EXCHANGE or RENAME_NOREPLACE says EINVAL).
bool renameWith(const fs::path& from, const fs::path& to, unsigned flags, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return true;
    error = errno;
    return false;
}

bool flagsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

}  // namespace

FolderBeside::FolderBeside(const fs::path& target) : target_(resolvedTarget(target)) {
    std::error_code ec;
    const auto type = fs::symlink_status(target_, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::directory) {
        throw std::runtime_error(target.string() + " is not a folder");
    }
    fs::create_directories(target_.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot make the folder " + target_.parent_path().string() + ": " + ec.message());
    std::string name = besideTemplate(target_, "new");
    if (::mkdtemp(name.data()) == nullptr) {
        throw failure("cannot make a folder beside " + target_.string() + " to write the new one in");
    }
    path_ = name;
}

FolderBeside::~FolderBeside() {
    if (committed_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void FolderBeside::commit() {
    syncTree(path_);
    std::error_code ec;
    const bool replacing = fs::symlink_status(target_, ec).type() == fs::file_type::directory;
    // mkdtemp made the new folder for this user alone; it takes the old one's
    // permissions, or those of any new folder, so that a web server reads it as before.
    fs::permissions(path_, replacing ? fs::status(target_).permissions() : permissionsForNew(fs::perms::all), ec);
    if (ec) throw std::runtime_error("cannot set the permissions of " + path_.string() + ": " + ec.message());

    int error = 0;
    if (!replacing) {
        if (!renameWith(path_, target_, RENAME_NOREPLACE, error) &&
            !(flagsUnsupported(error) && renameWith(path_, target_, 0, error))) {
            throw failure("cannot put the new folder in place at " + target_.string(), error);
        }
        committed_ = true;
    } else {
        replaceFolder(path_, target_);
        committed_ = true;
    }
    syncPath(target_.parent_path(), true);
}

void replaceFolder(const fs::path& fresh, const fs::path& target, bool swap) {
    int error = EINVAL;
    std::error_code ec;
    if (swap && renameWith(fresh, target, RENAME_EXCHANGE, error)) {
        fs::remove_all(fresh, ec);  // the old folder, now under the new one's name
        return;
    }
    if (!flagsUnsupported(error)) throw failure("cannot put the new folder in place at " + target.string(), error);
    // No swap on this file system: the old folder steps aside first, and comes
    // back if the new one cannot take its place.
    std::string aside = besideTemplate(target, "old");
    if (::mkdtemp(aside.data()) == nullptr) throw failure("cannot make a folder beside " + target.string());
    if (!renameWith(target, aside, 0, error)) {
        fs::remove(aside, ec);
        throw failure("cannot move the old folder " + target.string() + " aside", error);
    }
    if (!renameWith(fresh, target, 0, error)) {
        int ignored = 0;
        renameWith(aside, target, 0, ignored);
        throw failure("cannot put the new folder in place at " + target.string(), error);
    }
    fs::remove_all(aside, ec);
}

FileBeside::FileBeside(const fs::path& target) : target_(resolvedTarget(target)) {
    std::string name = besideTemplate(target_, "new");
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw failure("cannot make a file beside " + target_.string() + " to write the new one in");
    ::close(fd);
    path_ = name;
}

FileBeside::~FileBeside() {
    if (committed_) return;
    std::error_code ec;
    fs::remove(path_, ec);
}

void FileBeside::commit() {
    syncPath(path_, false);
    std::error_code ec;
    const bool replacing = fs::symlink_status(target_, ec).type() == fs::file_type::regular;
    const fs::perms all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    fs::permissions(path_, replacing ? fs::status(target_).permissions() : permissionsForNew(all), ec);
    if (ec) throw std::runtime_error("cannot set the permissions of " + path_.string() + ": " + ec.message());
    int error = 0;
    if (!renameWith(path_, target_, 0, error)) throw failure("cannot put " + target_.string() + " in place", error);
    committed_ = true;
    syncPath(target_.parent_path(), true);
}

}  // namespace sc
