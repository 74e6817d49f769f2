/*
 * Keeps a folder of state files for one run at a time and replaces files in it so that a reader
 * finds the old or the new contents, not a mixture. The constructor makes and opens the folder,
 * takes an exclusive lock and clears leftover temporaries; file operations then go through the
 * open folder descriptor, so they stay with that folder even if its path is renamed. A replacement
 * passes through replace(), write() and commit(), and one dropped before commit() removes its
 * temporary. Links and other things that are not regular files are refused.
 */
#include "state/state_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/checked_file.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

// Temporary names are the file's name, this mark and 16 hexadecimal digits, such as
// "results.json.tmp-00c4a1b2d3e4f567". temporaryName() and isTemporaryName() must agree on this
// form, or leftovers stay or other files are deleted.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;

std::string reason(int error) { return std::strerror(error); }

// A name no file of the folder has yet: the file's name, the mark and random digits.
std::string temporaryName(std::string_view name) {
    // The generator is seeded once per run. Its 64-bit numbers are padded with zeros to exactly 16
    // digits, the length isTemporaryName() demands.
    static std::mt19937_64 random{std::random_device{}()};
    char digits[kTemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return std::string(name) + std::string(kTemporaryMark) + digits;
}

// Decides what removeLeftoverTemporaries() deletes, so it is strict: "notes.tmp-old" fails for its
// three characters after the mark, and a name that starts with the mark fails for having no file
// name before it.
bool isTemporaryName(std::string_view name) {
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const auto digits = name.substr(mark + kTemporaryMark.size());
    return digits.size() == kTemporaryDigits &&
           digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

StateFolder::StateFolder(fs::path path) : path_(std::move(path)) {
    std::error_code ec;
    // An error here is not reported at once: if a parent is still missing, the mkdir below fails
    // and gives the reason. Parents get the default permissions, only the last folder 0700.
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    // The learner's own folder: made for the learner alone.
    if (::mkdir(path_.c_str(), 0700) != 0 && errno != EEXIST) {
        throw StateFolderError("cannot make the state folder " + path_.string() + ": " + reason(errno));
    }
    folderFd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0) {
        const int error = errno;
        // Systems differ in which of the two errors they give for a link opened with O_DIRECTORY
        // and O_NOFOLLOW, so both mean the same here.
        if (error == ELOOP || error == ENOTDIR) {
            throw StateFolderError("the state folder " + path_.string() + " is not a folder (a link or a file is in its place)");
        }
        throw StateFolderError("cannot open the state folder " + path_.string() + ": " + reason(error));
    }
    const std::string lock(kStateLockFile);
    // Not blocking, so that a FIFO under the lock's name cannot hang the start; the regular file
    // test below then refuses it. Close-on-exec keeps a program started by this run from holding
    // the lock on.
    lockFd_ = ::openat(folderFd_, lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    // On a disk that cannot be written an existing lock file still locks.
    if (lockFd_ < 0 && (errno == EROFS || errno == EACCES)) {
        lockFd_ = ::openat(folderFd_, lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    }
    struct stat st {};
    if (lockFd_ < 0 || ::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The error is taken before the closes, which may change errno. EINVAL stands for a file
        // that opened but is not regular.
        const int error = lockFd_ < 0 ? errno : EINVAL;
        // The destructor does not run for an object whose constructor throws, so both descriptors
        // are closed by hand here and below.
        closeQuietly(lockFd_);
        closeQuietly(folderFd_);
        throw StateFolderError("cannot lock the state folder " + path_.string() + " (" + where(lock) + ": " +
                               (error == EINVAL ? std::string("not a regular file") : reason(error)) + ")");
    }
    // The lock belongs to the open descriptor, not to the file's existence: the system drops it
    // when the run ends, even by a kill, and a lock file left behind blocks nobody.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        closeQuietly(lockFd_);
        closeQuietly(folderFd_);
        if (error == EWOULDBLOCK) {
            throw StateFolderError("the state folder " + path_.string() +
                                   " is in use by another run of the course; one run at a time can use it");
        }
        throw StateFolderError("cannot lock the state folder " + path_.string() + ": " + reason(error));
    }
    removeLeftoverTemporaries();
}

StateFolder::StateFolder(StateFolder&& other) noexcept
    : path_(std::move(other.path_)),
      folderFd_(other.folderFd_),
      lockFd_(other.lockFd_),
      beforeChange_(std::move(other.beforeChange_)),
      keptAside_(std::move(other.keptAside_)) {
    // With -1 the moved-from object closes nothing; otherwise its destructor would release the
    // lock that the new object relies on.
    other.folderFd_ = -1;
    other.lockFd_ = -1;
}

StateFolder::~StateFolder() {
    closeQuietly(lockFd_);
    closeQuietly(folderFd_);
}

std::string StateFolder::where(std::string_view name) const { return (path_ / std::string(name)).string(); }

// A run killed while it wrote a replacement leaves its temporary file behind;
// with the lock held, nothing else can be writing one.
void StateFolder::removeLeftoverTemporaries() {
    // fdopendir() takes over the descriptor it is given and closedir() closes it, so it gets a
    // duplicate and folderFd_ stays open. Failures are passed over: a leftover can wait for the
    // next opening of the folder.
    const int fd = ::dup(folderFd_);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryName(entry->d_name)) ::unlinkat(folderFd_, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Gives an open descriptor that the caller must close, or nothing when the file does not exist;
// other failures throw.
std::optional<int> StateFolder::openExisting(std::string_view name, bool writable) const {
    const std::string file(name);
    // Not blocking: a FIFO in the file's place must not hang the run.
    const int flags = (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd;
    do {
        fd = ::openat(folderFd_, file.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        if (error == ELOOP) throw StateFolderError(where(name) + " is a link; the state folder holds no links");
        // This comes up when opening for writing; a folder opened for reading succeeds and is
        // caught by the regular file test below.
        if (error == EISDIR) throw StateFolderError(where(name) + " is a folder, not a regular file");
        // A folder that cannot be written: the learner's work cannot be saved in it.
        if (writable && (error == EROFS || error == EACCES || error == EPERM)) saveFailed("write", name, error);
        throw StateFolderError("cannot open " + where(name) + ": " + reason(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw StateFolderError(where(name) + " is not a regular file");
    }
    return fd;
}

// An empty file gives an empty string, a missing one gives no value. A file of exactly maxBytes is
// accepted.
std::optional<std::string> StateFolder::read(std::string_view name, std::size_t maxBytes) const {
    const auto fd = openExisting(name, false);
    if (!fd) return std::nullopt;
    struct stat st {};
    if (::fstat(*fd, &st) != 0 || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(*fd);
        throw StateFolderError(where(name) + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(*fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(*fd);
            throw StateFolderError("cannot read " + where(name) + ": " + reason(error));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Counted again while reading, because the file may have grown since its size was taken.
        if (bytes.size() > maxBytes) {
            ::close(*fd);
            throw StateFolderError(where(name) + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
    }
    ::close(*fd);
    return bytes;
}

// Always throws. The disk is asked whether it is full only after EIO, an error that does not tell
// by itself.
void StateFolder::saveFailed(const std::string& what, std::string_view name, int error) const {
    throw SaveFailed("cannot " + what + " " + where(name) + ": " +
                     writeFailureReason(error, error == EIO && diskIsFull(folderFd_)));
}

void StateFolder::remove(std::string_view name) {
    const std::string file(name);
    struct stat st {};
    // The name itself is looked at, not what a link points to. A missing file counts as removed
    // and returns before changing() is called.
    if (::fstatat(folderFd_, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        saveFailed("remove", name, errno);
    }
    if (!S_ISREG(st.st_mode)) throw StateFolderError(where(name) + " is not a regular file");
    changing(name);
    if (::unlinkat(folderFd_, file.c_str(), 0) != 0 && errno != ENOENT) saveFailed("remove", name, errno);
}

std::string StateFolder::keepAside(std::string_view name, std::string_view mark) {
    const std::string file(name);
    // With the lock held no other run makes names here: a name free now stays free.
    std::string aside = file + std::string(mark);
    // Looks for a free name, since renameat() would silently overwrite a taken one. If "a.damaged"
    // exists, "a.damaged-2" is tried, then "a.damaged-3".
    for (int n = 2;; ++n) {
        struct stat st {};
        if (::fstatat(folderFd_, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) saveFailed("keep aside", name, errno);
            break;
        }
        aside = file + std::string(mark) + "-" + std::to_string(n);
    }
    changing(name);
    if (::renameat(folderFd_, file.c_str(), folderFd_, aside.c_str()) != 0) saveFailed("keep aside", name, errno);
    // EINVAL means that the file system cannot sync a folder, which is not counted as a failed
    // save.
    if (::fsync(folderFd_) != 0 && errno != EINVAL) saveFailed("sync the folder of", name, errno);
    std::error_code ec;
    const fs::path full = fs::absolute(path_ / aside, ec);
    keptAside_.push_back(ec ? where(aside) : full.string());
    return keptAside_.back();
}

// A replacement owns its temporary file as long as fd_ is not negative. It points to its folder,
// so the StateFolder must neither be moved nor destroyed while a replacement is open.
StateFolder::Replacement::Replacement(const StateFolder& folder, std::string name, std::string temporary, int fd)
    : folder_(&folder), name_(std::move(name)), temporary_(std::move(temporary)), fd_(fd) {}

StateFolder::Replacement::Replacement(Replacement&& other) noexcept
    : folder_(other.folder_), name_(std::move(other.name_)), temporary_(std::move(other.temporary_)), fd_(other.fd_) {
    other.fd_ = -1;
}

// A replacement given up halfway, for example by an exception in write(), deletes its temporary
// and leaves the old file untouched.
StateFolder::Replacement::~Replacement() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlinkat(folder_->folderFd_, temporary_.c_str(), 0);
}

void StateFolder::Replacement::write(std::string_view bytes) {
    // One call may take only part of the bytes: if 65536 of 100000 are written, the loop goes on
    // with the remaining 34464.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is a full disk by another name.
        if (n <= 0) folder_->saveFailed("write", name_, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The temporary lies in the same folder as the file, because a rename replaces a file in one step
// only within a file system.
StateFolder::Replacement StateFolder::replace(std::string_view name) {
    for (int attempt = 0;; ++attempt) {
        std::string temporary = temporaryName(name);
        const int fd = ::openat(folderFd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return Replacement(*this, std::string(name), std::move(temporary), fd);
        // O_EXCL turns a name already in use into EEXIST, and a new random name is tried, up to
        // nine attempts in all.
        if ((errno != EEXIST && errno != EINTR) || attempt == 8) saveFailed("write", name, errno);
    }
}

// The bytes are synced before the rename; in the other order a power cut could leave the new name
// on incomplete contents. The local r takes ownership, so its destructor cleans up if this first
// sync fails.
void StateFolder::commit(Replacement&& replacement) {
    Replacement r(std::move(replacement));
    if (::fsync(r.fd_) != 0 && errno != EINVAL) saveFailed("write", r.name_, errno);
    const int fd = r.fd_;
    // Cleared before the close so that the destructor does not close the descriptor a second time.
    // It no longer deletes the temporary either, so the failure branches below unlink it
    // themselves.
    r.fd_ = -1;
    // Some file systems, such as network ones, report a failed write only at the close.
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlinkat(folderFd_, r.temporary_.c_str(), 0);
        saveFailed("write", r.name_, error);
    }
    struct stat st {};
    // A rename would quietly put the new file in place of a link or a FIFO. When no file has the
    // name yet, fstatat() fails and the commit goes on.
    if (::fstatat(folderFd_, r.name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        ::unlinkat(folderFd_, r.temporary_.c_str(), 0);
        throw SaveFailed("cannot replace " + where(r.name_) + ": it is not a regular file");
    }
    changing(r.name_);
    // From here on the name shows the new contents, even if the folder sync below fails and
    // SaveFailed is thrown.
    if (::renameat(folderFd_, r.temporary_.c_str(), folderFd_, r.name_.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folderFd_, r.temporary_.c_str(), 0);
        saveFailed("replace", r.name_, error);
    }
    // The new name is the file's for good only once the folder is synced too.
    if (::fsync(folderFd_) != 0 && errno != EINVAL) saveFailed("sync the folder of", r.name_, errno);
}

void StateFolder::replaceWith(std::string_view name, std::string_view bytes) {
    Replacement r = replace(name);
    r.write(bytes);
    commit(std::move(r));
}

}  // namespace sc
