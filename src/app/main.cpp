// salescourse: plays a sales-training course and gives its authors their tools.
#include <CLI/CLI.hpp>

#include "app/play.hpp"

int main(int argc, char** argv) {
    CLI::App app{"salescourse: plays an interactive sales-training course from the course's own files"};
    app.require_subcommand(1);

    sc::PlayOptions play;
    CLI::App* playCommand = app.add_subcommand("play", "play a course (the bundled demo course by default)");
    playCommand->add_option("COURSE_DIR", play.courseDir, "the course folder");
    playCommand->add_option("--learner", play.learnerFile, "the learner's settings file (TOML)");
    playCommand->add_option("--state-dir", play.stateDir, "where the learner's bookmark is kept");
    playCommand->add_flag("--restart", play.restart, "start the lesson from the beginning");
    playCommand->add_option("--frontend", play.frontend, "terminal, window or headless")
        ->check(CLI::IsMember({"terminal", "window", "headless"}));
    playCommand->add_option("--printer", play.printer, "file:PATH, pdf:PATH, lp, lp:QUEUE, none, fail:N[:PATH]");
    auto* keys = playCommand->add_option("--keys", play.keys, "key script typed into the course (headless)");
    auto* keysFile = playCommand->add_option("--keys-file", play.keysFile, "file holding a key script");
    keys->excludes(keysFile);
    playCommand->add_option("--screen-out", play.screenOut, "write the final screen as JSON");
    playCommand->add_option("--png-out", play.pngOut, "write the final screen as PNG");
    playCommand->add_option("--font", play.font, "font of text screens in PNG pictures: 8x16 or 8x8")
        ->check(CLI::IsMember({"8x16", "8x8"}));
    playCommand->add_option("--snap-dir", play.snapDir, "folder for the key script's {snap:NAME} snapshots");
    playCommand->add_option("--log", play.logFile, "write the course log");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : 1;
    }
    if (*playCommand) return sc::play(play);
    return 1;
}
