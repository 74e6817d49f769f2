#pragma once
// Where the installed program keeps its data: the demo course and the web player.

#include <filesystem>
#include <vector>

namespace sc {

// The folders that may hold the installed data (share/salescourse), first the one
// beside the program itself (<real path of the program>/../../share/salescourse for
// PREFIX/bin/salescourse, so a package unpacked anywhere finds its own files), then
// the one of the prefix the build was configured for.
std::vector<std::filesystem::path> installedDataDirs();

}  // namespace sc
