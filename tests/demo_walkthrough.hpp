#pragma once
// The walkthrough of the bundled demo course: the keys a learner types from the
// title screen to the end, kept lesson by lesson in tests/demo/<output>/N.keys
// (0 is the opening, 1 to 6 the lessons; each ends with the key that the first
// screen of the next lesson waits for). "screen" is for learners whose results are
// shown on the screen (outputMode 1), "print" for those whose results are printed
// (outputMode 2): the exercises ask for fewer keys when they print.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "course_fixture.hpp"

namespace sc::test {

inline constexpr int kDemoLessons = 7;  // the opening and six lessons

// The demo course as the build made it from its sources.
inline std::filesystem::path demoCourseDir() {
    return std::filesystem::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo";
}

// The keys of one lesson, for "screen" or "print"; snapshot requests
// ({snap:NAME}) are among them.
inline std::string demoLessonKeys(const std::string& output, int lesson) {
    return readFile(std::filesystem::path(SALESCOURSE_SOURCE_DIR) / "tests" / "demo" / output /
                    (std::to_string(lesson) + ".keys"));
}

// The keys of lessons `from` to `to` - 1.
inline std::string demoKeys(const std::string& output, int from = 0, int to = kDemoLessons) {
    std::string keys;
    for (int lesson = from; lesson < to; ++lesson) keys += demoLessonKeys(output, lesson);
    return keys;
}

// Plays the demo headless with `keys` in the folder `root` (the learner's state in
// root/state, snapshots in root/snaps, the final screen in root/end.json, what the
// run printed in root/out.txt); the exit status. `output` "print" gives the learner
// outputMode 2 and a printer that writes to root/print.txt.
inline int playDemoWalkthrough(const std::filesystem::path& root, const std::string& keys, const std::string& output,
                               bool restart = true) {
    writeFile(root / "keys.txt", keys);
    std::string command = std::string(SALESCOURSE_BINARY) + " play '" + demoCourseDir().string() +
                          "' --frontend headless --state-dir '" + (root / "state").string() + "' --keys-file '" +
                          (root / "keys.txt").string() + "' --snap-dir '" + (root / "snaps").string() +
                          "' --screen-out '" + (root / "end.json").string() + "'";
    if (restart) command += " --restart";
    if (output == "print") {
        writeFile(root / "learner.toml", "outputMode = 2\n");
        command += " --learner '" + (root / "learner.toml").string() + "' --printer 'file:" +
                   (root / "print.txt").string() + "'";
    }
    command += " >'" + (root / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sc::test
