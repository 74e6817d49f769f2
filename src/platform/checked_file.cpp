/*
 * Turns raw POSIX file calls into steps that either succeed or throw FileWriteError. A CheckedFile
 * owns one descriptor, with -1 meaning none, and its steps run in the order open, write, sync,
 * close; writeWhole strings the last three together. replaceFileContent puts a temporary file, a
 * rename and a folder sync around them, while writeNewFile writes under the final name and removes
 * the file after a failure.
 */
#include "platform/checked_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace sc {
namespace fs = std::filesystem;

namespace {

// A path inside a one-line reason: control characters would break the line.
std::string shownPath(const fs::path& path) {
    std::string out = path.string();
    for (char& c : out) {
        // Without the cast, bytes from 128 up would be negative where char is signed, count as
        // below 32, and turn accented letters of a UTF-8 name into question marks.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = '?';
    }
    return out;
}

int openFlags(CheckedFile::Open how) {
    // O_NOCTTY keeps a terminal opened for output from becoming the process's controlling
    // terminal.
    constexpr int base = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    switch (how) {
        case CheckedFile::Open::Truncate: return base | O_CREAT | O_TRUNC;
        case CheckedFile::Open::Append: return base | O_CREAT | O_APPEND;
        case CheckedFile::Open::CreateNew: return base | O_CREAT | O_EXCL;
    }
    return base;
}

}  // namespace

std::string writeFailureReason(int error, bool diskFull) {
    if (error == ENOSPC || (error == EIO && diskFull)) return "the disk is full";
    return std::strerror(error);
}

bool diskIsFull(int fd) {
    struct statvfs st {};
    // Some special file systems report zero blocks in total as well as zero available, so the
    // f_blocks test keeps them from counting as full.
    return ::fstatvfs(fd, &st) == 0 && st.f_blocks > 0 && st.f_bavail == 0;
}

bool diskIsFull(const fs::path& path) {
    struct statvfs st {};
    std::error_code ec;
    const fs::path where = fs::exists(path, ec) || !path.has_parent_path() ? path : path.parent_path();
    return ::statvfs(where.c_str(), &st) == 0 && st.f_blocks > 0 && st.f_bavail == 0;
}

CheckedFile::CheckedFile(fs::path path, Open how, unsigned mode) : path_(std::move(path)) {
    do {
        fd_ = ::open(path_.c_str(), openFlags(how), static_cast<mode_t>(mode));
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("open", errno);
}

CheckedFile::CheckedFile(CheckedFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
    other.fd_ = -1;
}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    // Without this test a move onto itself would close the descriptor it is meant to keep.
    if (this != &other) {
        abandon();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

CheckedFile::~CheckedFile() { abandon(); }

void CheckedFile::fail(const char* step, int error) const {
    // Only EIO needs the look at the disk, as ENOSPC already says it is full. When the open failed
    // or close has given up the descriptor, the path is asked instead.
    const bool full = error == EIO && (fd_ >= 0 ? diskIsFull(fd_) : diskIsFull(path_));
    throw FileWriteError(std::string("cannot ") + step + " " + shownPath(path_) + ": " + writeFailureReason(error, full),
                         error);
}

void CheckedFile::write(std::string_view bytes) {
    if (fd_ < 0) fail("write", EBADF);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write", errno);
        // A write that takes nothing is a full device by another name.
        if (n == 0) fail("write", ENOSPC);
        // The kernel may take only part: of 10000 bytes with 4096 taken, the next pass offers the
        // remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void CheckedFile::sync() {
    if (fd_ < 0) fail("sync", EBADF);
    if (::fsync(fd_) == 0) return;
    // Kept at once, because the fstat below may overwrite errno. EINVAL is forgiven only when
    // fstat confirms something other than a regular file.
    const int error = errno;
    struct stat st {};
    if (error == EINVAL && ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) return;
    fail("sync", error);
}

void CheckedFile::close() {
    if (fd_ < 0) fail("close", EBADF);
    // The member is cleared before the system call, so neither the destructor nor abandon closes
    // the same number again after a failure; by then it could belong to another open file.
    const int fd = fd_;
    fd_ = -1;
    // After EINTR the descriptor is gone on Linux, and what was written was taken.
    if (::close(fd) != 0 && errno != EINTR) fail("close", errno);
}

void CheckedFile::abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

void writeWhole(CheckedFile& file, std::string_view bytes) {
    file.write(bytes);
    file.sync();
    file.close();
}

// The folder holds the new name for good only once the folder itself is synced.
void syncFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileWriteError("cannot open the folder of " + shownPath(file) + ": " + std::strerror(errno), errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL) {
        throw FileWriteError("cannot sync the folder of " + shownPath(file) + ": " + std::strerror(error), error);
    }
}

}  // namespace

void replaceFileContent(const fs::path& path, std::string_view bytes) {
    fs::path target = path;
    unsigned mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // A rename would put a regular file in the place of the device or pipe, so these are
        // opened and written directly.
        if (!S_ISREG(st.st_mode)) {
            CheckedFile file(path, CheckedFile::Open::Truncate);
            writeWhole(file, bytes);
            return;
        }
        // A link to the file: the file it names gets the new content, the link stays.
        std::error_code ec;
        if (fs::is_symlink(path, ec)) target = fs::canonical(path, ec);
        if (ec) target = path;
        mode = st.st_mode & 0777;
    }

    static std::atomic<unsigned> counter{0};
    // It must lie in the target's own folder, since rename cannot cross file systems. Process id
    // and counter keep concurrent writers apart: for a/REC.DAT in process 812 the first name is
    // a/.REC.DAT.tmp-812-1.
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                                        std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // The reason names the file being written, not the temporary one.
    auto failed = [&](int error) {
        return FileWriteError(
            "cannot write " + shownPath(target) + ": " + writeFailureReason(error, error == EIO && diskIsFull(target)),
            error);
    };
    CheckedFile file;
    // Creation has its own try block without an unlink: if the temporary name already exists, that
    // file was not made here and must stay.
    try {
        file = CheckedFile(temporary, CheckedFile::Open::CreateNew, mode);
    } catch (const FileWriteError& e) {
        throw failed(e.error());
    }
    try {
        writeWhole(file, bytes);
        // The rename comes after the sync, so the name never points to content that has not
        // reached the disk. A failure thrown here also passes through the handler below, which
        // removes the temporary file.
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw failed(errno);
    } catch (const FileWriteError& e) {
        file.abandon();
        ::unlink(temporary.c_str());
        throw failed(e.error());
    }
    syncFolder(target);
}

void writeNewFile(const fs::path& path, std::string_view bytes) {
    // Opened outside the try block, so that EEXIST leaves the existing file alone instead of
    // reaching the unlink.
    CheckedFile file(path, CheckedFile::Open::CreateNew);
    try {
        writeWhole(file, bytes);
    } catch (...) {
        file.abandon();
        ::unlink(path.c_str());
        throw;
    }
}

}  // namespace sc
