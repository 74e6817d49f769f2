/*
 * Finds the folder for screenshots, writes a picture there under a name made from the time, and
 * scales pictures by repeating or dropping pixels. The folder is looked up from the most specific
 * setting to the most general, and an empty result at one step means trying the next. Failures to
 * name or make the folder, or to find a free name, are thrown as std::runtime_error.
 */
#include "frontends/window/window_screenshot.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frontends/pixels/png_writer.hpp"

namespace sc {
namespace fs = std::filesystem;
namespace {

// An unset variable reads as empty, so callers treat both alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path, as xdg-user-dirs writes it; empty when not set there.
fs::path userDirsSetting(const fs::path& home) {
    // The first line that starts with the key decides: if its value is unquoted or relative, the
    // result is empty and later lines are not read.
    const std::string configHome = environment("XDG_CONFIG_HOME");
    std::ifstream in((configHome.empty() ? home / ".config" : fs::path(configHome)) / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        // relative_path drops the slash left after $HOME; joining an absolute path would replace
        // `home` instead of extending it.
        if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return value;
        return {};
    }
    return {};
}

}  // namespace

fs::path picturesFolder() {
    if (const std::string xdg = environment("XDG_PICTURES_DIR"); !xdg.empty()) return xdg;
    const std::string home = environment("HOME");
    if (home.empty()) throw std::runtime_error("no pictures folder: HOME is not set");
    if (fs::path setting = userDirsSetting(home); !setting.empty()) return setting;
    return fs::path(home) / "Pictures";
}

fs::path writeScreenshot(const RgbImage& picture, const fs::path& folder, std::time_t when) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot make the folder " + folder.string() + ": " + ec.message());
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string stem = std::string("salescourse-") + stamp;
    fs::path path = folder / (stem + ".png");
    // Numbers run from -2 to -999, then it throws. If exists itself fails it returns false, which
    // ends the search and leaves the error to the write.
    for (int n = 2; fs::exists(path, ec); ++n) {
        if (n > 999) throw std::runtime_error("too many screenshots named " + stem + " in " + folder.string());
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    }
    writePng(path, picture);
    return path;
}

RgbImage scaleNearest(const RgbImage& picture, int width, int height) {
    RgbImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        // Rounds down, so the last row stays inside the source: 200 rows to 480 takes row 479 from
        // 479 * 200 / 480 = 199. The wide type keeps the product from overflowing.
        const int sy = static_cast<int>(static_cast<long long>(y) * picture.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * picture.width / width);
            // Rows are packed at three bytes a pixel with no padding, so the offset is the pixel's
            // index times 3.
            const auto* from = picture.rgb.data() + (static_cast<std::size_t>(sy) * picture.width + sx) * 3;
            auto* to = out.rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return out;
}

}  // namespace sc
