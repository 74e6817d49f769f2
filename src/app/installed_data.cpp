#include "app/installed_data.hpp"

#include <system_error>

#ifndef SALESCOURSE_DATA_DIR
#define SALESCOURSE_DATA_DIR "/usr/local/share/salescourse"
#endif

namespace sc {

std::filesystem::path findInstalled(const std::filesystem::path& relative, const std::filesystem::path& built,
                                    std::string_view marker) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto holds = [&](const fs::path& folder) { return !folder.empty() && fs::is_regular_file(folder / marker, ec); };
    // The kernel gives the program's own file with every link in its path resolved,
    // so a link to the program (/usr/local/bin/salescourse -> /opt/...) still finds
    // the data beside the real one.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && program.is_absolute()) {
        const fs::path beside = program.parent_path().parent_path() / "share" / "salescourse" / relative;
        if (holds(beside)) return beside;
    }
    if (holds(built)) return built;
    const fs::path configured = fs::path(SALESCOURSE_DATA_DIR) / relative;
    if (holds(configured)) return configured;
    return {};
}

}  // namespace sc
