// salescourse: plays a sales-training course and gives its authors their tools.
#include <CLI/CLI.hpp>

#include "app/authoring_commands.hpp"
#include "app/play.hpp"
#include "app/results_report.hpp"
#include "app/scorm_package.hpp"
#include "app/web_site.hpp"

#ifndef SALESCOURSE_VERSION
// Used only when the build defines no version, so that --version still has something to print.
#define SALESCOURSE_VERSION "unknown"
#endif

// Declares every subcommand with its options, parses once, then runs the one command that was
// chosen. Nothing of a command starts before the whole command line has been accepted.
int main(int argc, char** argv) {
    CLI::App app{"salescourse: plays an interactive sales-training course from the course's own files"};
    // Exactly one subcommand is needed; a bare call without one is a parse error and ends with
    // status 1.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("salescourse ") + SALESCOURSE_VERSION, "print the version and exit");

    // The options below are bound to these fields by reference, so the struct must outlive the
    // parse. An option that is not given leaves its field at the default set in PlayOptions.
    sc::PlayOptions play;
    CLI::App* playCommand = app.add_subcommand("play", "play a course (the bundled demo course by default)");
    // Not marked required, unlike the folders of the other subcommands: play without a folder is a
    // valid call.
    playCommand->add_option("COURSE_DIR", play.courseDir, "the course folder");
    playCommand->add_option("--learner", play.learnerFile, "the learner's settings file (TOML)");
    playCommand->add_option("--state-dir", play.stateDir, "where the learner's bookmark is kept");
    playCommand->add_flag("--restart", play.restart,
                          "start again from the course's first screen: drops the bookmark, every result "
                          "(results.json) and the completion record");
    // The check compares exactly, so Window is refused. The name web, which frontendKeys also
    // knows, cannot be chosen here.
    playCommand->add_option("--frontend", play.frontend, "terminal, text, window or headless")
        ->check(CLI::IsMember({"terminal", "text", "window", "headless"}));
    playCommand
        ->add_option("--graphics", play.graphics,
                     "graphics screens in a terminal: auto, blocks, halves, quadrants, sextants, kitty or sixel")
        ->check(CLI::IsMember({"auto", "kitty", "sixel", "blocks", "halves", "quadrants", "sextants"}));
    // Taken as free text: the parser does not check the form, as it does for --frontend and
    // --graphics.
    playCommand->add_option("--printer", play.printer, "file:PATH, pdf:PATH, pdf-dir:FOLDER, lp, lp:QUEUE, none, fail:N[:PATH]");
    auto* keys = playCommand->add_option("--keys", play.keys, "key script typed into the course (headless)");
    auto* keysFile = playCommand->add_option("--keys-file", play.keysFile, "file holding a key script");
    // Giving both --keys and --keys-file is a parse error, so play never has to choose between two
    // key scripts.
    keys->excludes(keysFile);
    playCommand->add_option("--screen-out", play.screenOut, "write the final screen as JSON");
    playCommand->add_option("--png-out", play.pngOut, "write the final screen as PNG");
    playCommand->add_option("--font", play.font, "font of text screens in PNG pictures: 8x16 or 8x8")
        ->check(CLI::IsMember({"8x16", "8x8"}));
    playCommand->add_option("--snap-dir", play.snapDir, "folder for the key script's {snap:NAME} snapshots");
    playCommand->add_option("--log", play.logFile, "write the course log");
    // Both ends of the range are allowed: 20 and 200 pass, 19 and 201 are parse errors.
    playCommand->add_option("--braille", play.braille, "the text frontend: lines of at most N characters, for a braille display")
        ->check(CLI::Range(20, 200));
    // With 2 the first size is that of a 1280x960 picture, with the upper limit 8 that of
    // 5120x3840.
    playCommand->add_option("--scale", play.scale, "the window's first size: N times a 640x480 picture")
        ->check(CLI::Range(1, 8));
    playCommand->add_flag("--fullscreen", play.fullScreen, "start the window in full screen");

    // Each command keeps its arguments in variables of its own, declared here in main and not in a
    // narrower block, because the parser writes to them later and the calls at the end read them.
    std::string checkDir;
    CLI::App* checkCommand = app.add_subcommand("check", "lint a course: what would stop it or show a broken screen");
    checkCommand->add_option("DIR", checkDir, "the course folder, or a folder of its sources")->required();

    std::string mapDir, mapOut;
    CLI::App* mapCommand =
        app.add_subcommand("map", "draw a course's flow as an SVG picture: lessons, pages, questions, launches");
    mapCommand->add_option("DIR", mapDir, "the course folder, or a folder of its sources")->required();
    // Options belong to their subcommand, so -o can be used again by build, dump, web and package
    // with another meaning.
    mapCommand->add_option("-o", mapOut, "the SVG file to write")->required();

    std::string buildSources, buildOut;
    CLI::App* buildCommand = app.add_subcommand("build", "build a course folder from its readable sources");
    buildCommand->add_option("SRC_DIR", buildSources, "the folder of sources")->required();
    buildCommand->add_option("-o", buildOut, "the course folder to make")->required();

    std::string dumpCourse, dumpOut;
    CLI::App* dumpCommand = app.add_subcommand("dump", "turn a course folder back into readable sources");
    dumpCommand->add_option("COURSE_DIR", dumpCourse, "the course folder")->required();
    dumpCommand->add_option("-o", dumpOut, "a new or empty folder for the sources")->required();

    std::string imageIn, imageOut;
    // The two positional arguments are filled in the order they are added, so IN must be declared
    // before OUT; swapping the two declarations would swap source and target.
    CLI::App* imageCommand = app.add_subcommand("image", "convert a PNG into a .SCR screen image or back");
    imageCommand->add_option("IN", imageIn, "a .png or .scr file")->required();
    imageCommand->add_option("OUT", imageOut, "a .scr or .png file")->required();

    std::string helpIn, helpOut;
    CLI::App* helpboxCommand = app.add_subcommand("helpbox", "convert help-box text art into a .HLP file or back");
    helpboxCommand->add_option("IN", helpIn, "a .help (or .txt) or .hlp file")->required();
    helpboxCommand->add_option("OUT", helpOut, "a .hlp or .help (or .txt) file")->required();

    sc::WebSiteOptions web;
    CLI::App* webCommand = app.add_subcommand("web", "write a static web site that plays the course in a browser");
    webCommand->add_option("COURSE_DIR", web.courseDir, "the course folder")->required();
    webCommand->add_option("-o", web.siteDir, "a new or empty folder for the site")->required();
    webCommand->add_option("--player", web.playerDir, "the web player's folder (default: the installed or built one)");
    webCommand->add_option("--title", web.title, "the course title under the screen (default: the folder's name)");

    sc::PackageOptions package;
    CLI::App* packageCommand =
        app.add_subcommand("package", "write a SCORM package of the course for a learning-management system");
    packageCommand->add_option("COURSE_DIR", package.courseDir, "the course folder")->required();
    packageCommand->add_option("-o", package.zipFile, "the zip file to write")->required();
    // When the option is absent, edition keeps the value PackageOptions gives it, so the default
    // named in this help text has to agree with that struct.
    packageCommand->add_option("--scorm", package.edition, "the SCORM edition: 1.2 (the default) or 2004")
        ->check(CLI::IsMember({"1.2", "2004"}));
    packageCommand->add_option("--player", package.playerDir, "the web player's folder (default: the installed or built one)");

    sc::ResultsOptions results;
    CLI::App* resultsCommand =
        app.add_subcommand("results", "the trainer's report over a team's state folders (read only, no locks)");
    resultsCommand->add_option("STATE_DIR", results.folders, "a learner's state folder, or a folder of them")
        ->required();
    // The three report formats do not exclude each other: one run may ask for CSV, JSON and HTML
    // together.
    resultsCommand->add_option("--csv", results.csvFile, "write the report as CSV, one row a learner");
    resultsCommand->add_option("--json", results.jsonFile, "write the report as JSON");
    resultsCommand->add_option("--html", results.htmlFile, "write the report as one HTML page with SVG charts");

    try {
        // Throws for --help and --version too, not just for mistakes, so those also pass through
        // the handler below.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help, the version or the error message and gives the library's own status: 0
        // for help and version, another number for a mistake.
        const int status = app.exit(e);
        // Folds the library's various error numbers into 1. That keeps a wrong command line apart
        // from 2 and 3, which exitStatusOf uses for runs that started.
        return status == 0 ? 0 : 1;
    }
    // A subcommand tests true when it was on the command line. The folder is tested first, and a
    // refusal ends with 1 without calling play.
    if (*playCommand) return sc::refusedAsSources(play.courseDir) ? 1 : sc::play(play);
    // The sc:: is needed here and below: the local checkCommand is the parser's pointer and hides
    // the function of the same name, so a plain call would not compile.
    if (*checkCommand) return sc::checkCommand(checkDir);
    if (*mapCommand) return sc::mapCommand(mapDir, mapOut);
    if (*buildCommand) return sc::buildCommand(buildSources, buildOut);
    if (*dumpCommand) return sc::dumpCommand(dumpCourse, dumpOut);
    if (*imageCommand) return sc::imageCommand(imageIn, imageOut);
    if (*helpboxCommand) return sc::helpboxCommand(helpIn, helpOut);
    if (*webCommand) return sc::webSiteCommand(web);
    if (*packageCommand) return sc::packageCommand(package);
    if (*resultsCommand) return sc::resultsCommand(results);
    // Not reached in normal use, since a parse that succeeds has matched one subcommand. A new
    // subcommand without its own test above would end here with status 1.
    return 1;
}
