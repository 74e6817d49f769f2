// The command line around the commands: --version, --help and no command at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// These tests run the built program through a shell and check its exit status and its joined
// output, both collected in a Result by run().
struct Result {
    // -1 means that the pipe did not open or the program did not exit normally, so it matches no
    // expected status.
    int status = -1;
    std::string out;
};

// Runs the program with `args` (stderr joined to stdout).
Result run(const std::string& args) {
    Result r;
    std::FILE* pipe = ::popen((std::string(SALESCOURSE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, VersionNamesTheProgramAndTheProjectsVersion) {
    const Result r = run("--version");
    EXPECT_EQ(r.status, 0);
    // The version's dots are escaped so that they match only dots. The git part is optional, and
    // the whole output must match, so one extra line fails the test.
    const std::regex line("salescourse " + std::regex_replace(SALESCOURSE_PROJECT_VERSION, std::regex("\\."), "\\.") +
                          "( \\(git [0-9a-f]{12}\\))?\n");
    EXPECT_TRUE(std::regex_match(r.out, line)) << r.out;
}

TEST(CommandLine, HelpListsEveryCommandAndNoCommandIsAUsageError) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"play", "check", "build", "dump", "image", "helpbox", "web", "package", "results"}) {
        // The pattern wants the name at the start of an indented line with a description after it,
        // so a mention elsewhere does not count.
        EXPECT_TRUE(std::regex_search(help.out, std::regex(std::string("\n  ") + command + " +[a-z]"))) << command;
    }
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const Result none = run("");
    EXPECT_EQ(none.status, 1) << none.out;
}

}  // namespace
