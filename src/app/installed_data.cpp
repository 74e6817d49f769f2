#include "app/installed_data.hpp"

#include <system_error>

#ifndef SALESCOURSE_DATA_DIR
#define SALESCOURSE_DATA_DIR "/usr/local/share/salescourse"
#endif

namespace sc {

std::vector<std::filesystem::path> installedDataDirs() {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    std::error_code ec;
    // The kernel gives the program's own file with every link in its path resolved,
    // so a link to the program (/usr/local/bin/salescourse -> /opt/...) still finds
    // the data beside the real one.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && program.is_absolute()) dirs.push_back(program.parent_path().parent_path() / "share" / "salescourse");
    const fs::path configured = SALESCOURSE_DATA_DIR;
    if (dirs.empty() || dirs.front() != configured) dirs.push_back(configured);
    return dirs;
}

}  // namespace sc
