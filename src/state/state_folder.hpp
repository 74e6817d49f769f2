#pragma once
// The learner's state folder: the copy of the lesson script that holds the
// bookmark, and the results. It belongs to one run at a time: it is opened once
// as a folder (a link in its place is refused) and locked until the run ends.
// Every file in it is reached relative to that folder, never through a link, and
// must be a regular file. A file is replaced through a new temporary file of a
// name no other file has, which is synced and renamed over it before the folder
// itself is synced, so the folder always holds the old or the new content, whole.
//
// Only POSIX calls that every C library of ours has (the browser's too) are used:
// open/openat, O_NOFOLLOW, O_EXCL, flock, fstat, fsync, renameat, unlinkat.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

// The folder cannot be used: another run holds it, it cannot be made or opened,
// or a file in it is not a regular file. The run stops before the course starts.
class StateFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StateFolder {
public:
    // Makes the folder (and the folders above it) when missing, opens it and takes
    // its lock. StateFolderError when another run holds the lock.
    explicit StateFolder(std::filesystem::path path);
    StateFolder(StateFolder&& other) noexcept;
    StateFolder& operator=(StateFolder&&) = delete;
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;
    // Closing the folder's descriptors lets the lock go (a killed run's too).
    ~StateFolder();

    const std::filesystem::path& path() const { return path_; }
    // The file's full path as text, for messages.
    std::string where(std::string_view name) const;

    // The file opened for reading (and writing); nullopt when there is none.
    // StateFolderError when it is a link, a folder or anything but a regular file.
    // The descriptor is the caller's to close.
    std::optional<int> openExisting(std::string_view name, bool writable) const;

    // The whole file, or nullopt when there is none; StateFolderError for a file
    // that is not a regular file or is larger than `maxBytes`.
    std::optional<std::string> read(std::string_view name, std::size_t maxBytes) const;

    // Removes the file if it is there; SaveFailed when it cannot be removed.
    void remove(std::string_view name);

    // A replacement for a file of the folder, written under a temporary name of
    // its own until `commit` puts it in place. Dropped without a commit, the
    // temporary file is removed and the old file stays as it was.
    class Replacement {
    public:
        Replacement(Replacement&& other) noexcept;
        Replacement& operator=(Replacement&&) = delete;
        Replacement(const Replacement&) = delete;
        ~Replacement();
        // All the bytes reach the temporary file, or SaveFailed.
        void write(std::string_view bytes);

    private:
        friend class StateFolder;
        Replacement(const StateFolder& folder, std::string name, std::string temporary, int fd);
        const StateFolder* folder_;
        std::string name_;
        std::string temporary_;
        int fd_;
    };

    // Starts a replacement of `name`; SaveFailed when no temporary file can be made.
    Replacement replace(std::string_view name);
    // Syncs the replacement, renames it over its file and syncs the folder.
    // SaveFailed on a failure, and the old file is left as it was.
    void commit(Replacement&& replacement);
    // The whole content of `name` replaced at once.
    void replaceWith(std::string_view name, std::string_view bytes);

    // Renames a file that cannot be read to `name` + `mark` (with "-2", "-3" ...
    // after it when that name is taken), so that nothing is ever written over it,
    // and syncs the folder. Its new full path, which keptAside() lists from then on.
    // SaveFailed when it cannot be renamed.
    std::string keepAside(std::string_view name, std::string_view mark);
    // The files this run found unreadable and kept aside, by their new paths.
    const std::vector<std::string>& keptAside() const { return keptAside_; }

    // Called with the file's name just before each change that the folder's
    // files see (a rename into place, a removal): tests stop a run there, as a
    // kill at that moment would, and check what the next run finds.
    void setBeforeChange(std::function<void(std::string_view name)> hook) { beforeChange_ = std::move(hook); }

private:
    [[noreturn]] void saveFailed(const std::string& what, std::string_view name, int error) const;
    void removeLeftoverTemporaries();
    void changing(std::string_view name) const {
        if (beforeChange_) beforeChange_(name);
    }

    std::filesystem::path path_;
    int folderFd_ = -1;
    int lockFd_ = -1;
    std::function<void(std::string_view)> beforeChange_;
    std::vector<std::string> keptAside_;
};

// The name of the lock file inside a state folder.
inline constexpr std::string_view kStateLockFile = ".lock";

}  // namespace sc
