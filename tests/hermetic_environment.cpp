// The environment every test runs in, written here and never inherited from the
// shell that started the tests: the terminal, the display, the locale, the home
// and the temporary folder a developer works in must not change what the program
// does under test (inside tmux, TMUX alone keeps the frontend from asking for
// kitty's images). Before the first test every such variable is removed or set;
// a test that needs one (a terminal's TERM, an X server's DISPLAY) sets it itself.
//
// HOME and TMPDIR point into a folder of the test process's own, removed at its
// end: the default state folder, the documents folder and every temporary folder
// a test or the program makes land there, so parallel tests never meet in them.
// What a test leaves in its temporary folder is a failure of that test.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temporary_folder.hpp"

extern char** environ;

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// Variables read by the program, its frontends and libraries, or by the tools the
// tests start (tmux, GNU screen, the shell, Xvfb, cupsd): none comes from the caller.
constexpr std::string_view kRemoved[] = {
    // the terminal and the multiplexer around it
    "TMUX", "TMUX_PANE", "TMUX_TMPDIR", "STY", "WINDOW", "TERM", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION",
    "TERMINFO", "TERMINFO_DIRS", "TERMCAP", "COLUMNS", "LINES", "VTE_VERSION", "KITTY_WINDOW_ID", "WT_SESSION",
    "SCREENDIR", "SCREENRC", "SYSSCREENRC",
    // the desktop
    "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "DBUS_SESSION_BUS_ADDRESS",
    // printers and paper
    "PAPERSIZE", "PRINTER", "LPDEST", "CUPS_SERVER",
    // the shell's start-up files, the locale's language list
    "ENV", "BASH_ENV", "LANGUAGE"};
// Every variable whose name begins so: the locale's categories, the desktop's folders.
constexpr std::string_view kRemovedPrefixes[] = {"LC_", "XDG_"};

void removeCallersVariables() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        for (std::string_view prefix : kRemovedPrefixes) {
            if (name.substr(0, prefix.size()) == prefix) names.emplace_back(name);
        }
    }
    for (std::string_view name : kRemoved) names.emplace_back(name);
    for (const std::string& name : names) ::unsetenv(name.c_str());
}

class HermeticEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Made under the caller's TMPDIR, which is read before it is replaced.
        folder_ = std::make_unique<TemporaryFolder>("salescourse-tests", "for the tests");
        home_ = folder_->path() / "home";
        tmp_ = folder_->path() / "tmp";
        fs::create_directories(home_);
        fs::create_directories(tmp_);
        // The private CUPS scheduler's filters run as lp: they pass through to its spool.
        ::chmod(folder_->path().c_str(), 0711);
        ::chmod(tmp_.c_str(), 0711);
        ::chmod(home_.c_str(), 0700);

        removeCallersVariables();
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("TZ", "UTC", 1);
        ::setenv("SHELL", "/bin/sh", 1);  // what tmux starts for a command
    }

    void TearDown() override {
        std::string left;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(tmp_, ec)) left += " " + entry.path().filename().string();
        EXPECT_TRUE(left.empty()) << "left in the temporary folder " << tmp_ << ":" << left;
        folder_.reset();
    }

private:
    std::unique_ptr<TemporaryFolder> folder_;
    fs::path home_, tmp_;
};

[[maybe_unused]] ::testing::Environment* const kHermetic =
    ::testing::AddGlobalTestEnvironment(new HermeticEnvironment);

}  // namespace
}  // namespace sc::test
