#pragma once
// What the fuzz targets share: a folder of their own for the files an input
// becomes, and writing those files.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace sc::fuzz {

// A folder under the temporary folder named after `stem` and the process, made
// when missing.
inline std::filesystem::path workDir(const std::string& stem) {
    auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sc::fuzz
