#pragma once
// Environment variables set (or removed) for one test and put back as they were
// when it ends: the variables the suite's own environment wrote
// (hermetic_environment.cpp) are what every other test then sees again.

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sc::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Each name to its value; nullptr removes the variable.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (const auto& [name, value] : vars) set(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

    // nullopt removes the variable.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = ::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    // In the order set: put back last to first, so a name set twice gets its first old value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace sc::test
