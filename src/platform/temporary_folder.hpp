#pragma once
// A folder of its own under the system's temporary folder (made by mkdtemp, so
// for this user alone and under a name no one else has), removed with all it
// holds when done: where a course is built aside to be checked or packed.

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace sc {

// Why the system's temporary folder cannot be used (`ec` from temp_directory_path):
// as a rule, TMPDIR names no folder.
inline std::string temporaryBaseProblem(const std::error_code& ec) {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) return "TMPDIR is " + std::string(tmpdir) + ", which is not a folder (" + ec.message() + ")";
    return ec.message();
}

class TemporaryFolder {
public:
    // `prefix` begins the folder's name ("salescourse-check"); `purpose` ends the
    // message when none can be made ("for the check").
    TemporaryFolder(std::string_view prefix, std::string_view purpose) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            throw std::runtime_error("no temporary folder can be made " + std::string(purpose) + ": " +
                                     temporaryBaseProblem(ec));
        }
        std::string name = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("no temporary folder can be made " + std::string(purpose) + " in " +
                                     base.string() + ": " + std::strerror(errno));
        }
        path_ = name;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace sc
