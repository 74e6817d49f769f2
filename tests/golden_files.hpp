#pragma once
// The golden files of tests/golden: the screens, transcripts and printed bytes the
// tests compare the program's output with. With SALESCOURSE_REFRESH_GOLDEN=1 in the
// environment (scripts/refresh-goldens.sh) a test writes what the program now
// gives over its golden file instead of comparing; every such change is then read
// by eye against the course's rules before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "course_fixture.hpp"

namespace sc::test {

inline bool refreshingGoldenFiles() {
    const char* value = std::getenv("SALESCOURSE_REFRESH_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

// `actual` against the golden file, or written over it when refreshing.
inline void expectGoldenText(const std::filesystem::path& golden, const std::string& actual) {
    if (refreshingGoldenFiles()) {
        writeFile(golden, actual);
        return;
    }
    EXPECT_EQ(actual, readFile(golden)) << "differs from the golden file " << golden.string();
}

}  // namespace sc::test
