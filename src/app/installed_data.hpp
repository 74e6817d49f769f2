#pragma once
// Where the installed program keeps its data: the demo course and the web player.

#include <filesystem>
#include <string_view>

namespace sc {

// The first folder that holds `marker` of: `relative` in the data beside the program
// itself (<real path of the program>/../../share/salescourse for PREFIX/bin/salescourse,
// so a package unpacked anywhere finds its own files), `built` (this build's own, so a
// developer's build never takes an older installed copy), and `relative` in the data of
// the prefix the build was configured for. Empty where none holds it.
std::filesystem::path findInstalled(const std::filesystem::path& relative, const std::filesystem::path& built,
                                    std::string_view marker);

}  // namespace sc
