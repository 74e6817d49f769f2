#pragma once
// What makes a site an installable web app that plays offline: its manifest
// (course/app.webmanifest, named after the course, with the player's icons) and its
// version, a digest of the site's files, which the page hands to the service worker
// (the player's service-worker.js) so that it keeps each version whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sc {

inline constexpr const char* kServiceWorkerFile = "service-worker.js";
inline constexpr const char* kAppManifestFile = "app.webmanifest";  // in the site's course/

// The player's icons the manifest names, where the player has them (made from the demo's logo).
inline constexpr const char* kAppIconFiles[] = {"icon-192.png", "icon-512.png"};

// FNV-1a over texts and files (each file's name and bytes): a site's version, new
// whenever any of its files or its title changes. A cache's name, not a safeguard.
class SiteVersion {
public:
    void add(const std::string& text);
    void addFile(const std::filesystem::path& file);  // std::runtime_error when it cannot be read
    std::string hex() const;                          // 16 hex digits

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The manifest's JSON: the app named `title`, starting at and keeping to the site's
// folder (the manifest's parent), with those of `playerFiles` that are app icons.
std::string webAppManifest(const std::string& title, const std::vector<std::string>& playerFiles);

}  // namespace sc
