/*
 * Two independent parts: SiteVersion folds texts and files into one running 64-bit hash, and
 * webAppManifest builds the manifest's JSON. The hash depends on the order of the add calls, so
 * the same site must be fed in the same order to get the same version.
 */
#include "app/web_app_files.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace sc {

void SiteVersion::add(const std::string& text) {
    // Unsigned, since a negative char would be sign-extended and flip the hash's upper bits too.
    for (unsigned char c : text) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
    // An end mark, so that "ab" and "c" is another version than "a" and "bc".
    hash_ ^= 0x100;
    hash_ *= 1099511628211ull;
}

void SiteVersion::addFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Fails when the file did not open. An empty file passes, because inserting nothing sets the
    // fail bit on `bytes`, not on `in`.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    add(file.filename().string());
    add(bytes.str());
}

std::string SiteVersion::hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

std::string webAppManifest(const std::string& title, const std::vector<std::string>& playerFiles) {
    nlohmann::ordered_json manifest;
    manifest["name"] = title;
    manifest["short_name"] = title;
    manifest["start_url"] = "../";
    manifest["scope"] = "../";
    manifest["display"] = "standalone";
    manifest["background_color"] = "#000000";  // the page's own
    manifest["theme_color"] = "#000000";
    manifest["icons"] = nlohmann::ordered_json::array();
    for (const std::string icon : kAppIconFiles) {
        if (std::find(playerFiles.begin(), playerFiles.end(), icon) == playerFiles.end()) continue;
        // The side is what stands between '-' and '.': in "icon-192.png" they are at 4 and 8, so
        // three characters from 5 give "192" and the size "192x192". A new icon's name must keep
        // this form.
        const std::string side = icon.substr(icon.find('-') + 1, icon.find('.') - icon.find('-') - 1);
        manifest["icons"].push_back({{"src", "../" + icon}, {"sizes", side + "x" + side}, {"type", "image/png"}});
    }
    return manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace sc
