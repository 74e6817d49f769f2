#pragma once
// course.toml texts for tests that copy a course and give it settings of their own.

#include <initializer_list>
#include <string>

namespace sc::test {

// `toml` without its top-level `key = value` lines of the keys named (an array
// value may run over several lines, up to its closing bracket).
inline std::string withoutSettingsKeys(const std::string& toml, std::initializer_list<const char*> keys) {
    std::string out;
    bool inArray = false;
    for (std::size_t at = 0; at < toml.size();) {
        std::size_t end = toml.find('\n', at);
        end = end == std::string::npos ? toml.size() : end + 1;
        const std::string line = toml.substr(at, end - at);
        at = end;
        if (inArray) {
            inArray = line.find(']') == std::string::npos;
            continue;
        }
        bool dropped = false;
        for (const char* key : keys) {
            const std::string head = std::string(key) + " =";
            if (line.rfind(head, 0) == 0) {
                dropped = true;
                inArray = line.find('[') != std::string::npos && line.find(']') == std::string::npos;
            }
        }
        if (!dropped) out += line;
    }
    return out;
}

}  // namespace sc::test
