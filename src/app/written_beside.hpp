#pragma once
// What `web` and `package` publish is written under a temporary name beside the
// folder or file it replaces, and put in its place by one rename only when it is
// whole: a failed export leaves the old site or zip as it was (or, the first
// time, nothing at all), and a web server or an upload never sees half of one.
// A leftover of a run that was killed is a hidden name (".SITE.new-XXXXXX"),
// which no later run takes for the site or for a course file.

#include <filesystem>

namespace sc {

// A new folder beside `target`; commit() puts it in the target's place.
class FolderBeside {
public:
    // `target` need not exist; when it does it must be a folder (a link to one is
    // followed: the folder it names is replaced). std::runtime_error when no
    // folder can be made beside it.
    explicit FolderBeside(const std::filesystem::path& target);
    // Not committed: the new folder is removed with all it holds.
    ~FolderBeside();
    FolderBeside(const FolderBeside&) = delete;
    FolderBeside& operator=(const FolderBeside&) = delete;

    // Where the new folder is written.
    const std::filesystem::path& path() const { return path_; }
    // The folder it replaces, links resolved.
    const std::filesystem::path& target() const { return target_; }

    // Syncs every file of the new folder, swaps it with the target in one rename
    // (the target's permissions kept) and removes the old folder. On a failure the
    // target is as it was; std::runtime_error with the reason.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    bool committed_ = false;
};

// Puts the folder `fresh` in the place of the folder `target` (both in one parent
// folder) and removes the old one: swapped in one rename (`swap`, where the file
// system can), else the old folder moved aside first, and back when the new one
// cannot take its place. std::runtime_error with the reason, `target` as it was.
void replaceFolder(const std::filesystem::path& fresh, const std::filesystem::path& target, bool swap = true);

// A new file beside `target`, written by its user at path(); commit() renames it
// over the target (whose permissions it takes) or into place.
class FileBeside {
public:
    explicit FileBeside(const std::filesystem::path& target);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& target() const { return target_; }

    // Syncs the new file and renames it into place.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    bool committed_ = false;
};

}  // namespace sc
