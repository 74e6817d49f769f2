#pragma once
// Files written so that no failure goes unnoticed: every open, write, sync and
// close is a system call whose result is checked. A stream that buffers (an
// ofstream, fputs) reports success on a full disk until it is flushed; here each
// write reaches the kernel at once, so there is no buffer left to flush, and the
// sync and the close report what the disk or the device says at the end.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sc {

// A step of writing a file failed. The text names the step and the file, on one line.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::string what, int error) : std::runtime_error(std::move(what)), error_(error) {}
    int error() const { return error_; }  // the errno of the failing step

private:
    int error_;
};

class CheckedFile {
public:
    enum class Open {
        Truncate,   // made anew, or emptied
        Append,     // made when missing, written at its end
        CreateNew,  // made here; an existing file is FileWriteError with EEXIST
    };

    CheckedFile() = default;
    // `mode` is the permission of a file made here (less the umask).
    CheckedFile(std::filesystem::path path, Open how, unsigned mode = 0644);
    CheckedFile(CheckedFile&& other) noexcept;
    CheckedFile& operator=(CheckedFile&& other) noexcept;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    // Closes without a check: a file still open here was given up after a failure.
    ~CheckedFile();

    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // All the bytes reach the file or the device, or FileWriteError.
    void write(std::string_view bytes);
    // The bytes are on the disk. A device that cannot be synced (a printer port, a
    // terminal, /dev/null) has taken them already, so for it this is a no-op.
    void sync();
    // Closes the file; the close reports a write the kernel could not complete.
    void close();
    // Closes without a check, after a failure that is being reported already.
    void abandon() noexcept;

private:
    [[noreturn]] void fail(const char* step, int error) const;
    std::filesystem::path path_;
    int fd_ = -1;
};

// Why a write failed, for the learner: a full disk says so, whether the kernel
// said "No space left on device" or, as some file systems and disks do when data
// written earlier finds no room at the sync, "Input/output error" (`diskFull`:
// whether the file's disk has no room left). strerror's words otherwise.
std::string writeFailureReason(int error, bool diskFull);
// Whether the disk of the open file, or of the file or folder at `path` (its
// folder when it does not exist), has no room left for the user's writes.
bool diskIsFull(int fd);
bool diskIsFull(const std::filesystem::path& path);

// Writes `bytes` as the whole new content of the file, synced and closed. A regular
// file (or a path that does not exist yet) is replaced at once: the bytes go to a
// temporary file beside it that is renamed over it, so a failure leaves the old
// content whole. Anything else (a device, a pipe) is written in place.
void replaceFileContent(const std::filesystem::path& path, std::string_view bytes);

// Makes the file, which must not exist yet, with `bytes` in it, synced and closed. On
// a failure after the file was made it is removed again. EEXIST when it exists.
void writeNewFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace sc
