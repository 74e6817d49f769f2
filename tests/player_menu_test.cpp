// The player's menu on the menu key ({Menu} in a key script, Esc in the window
// and the terminal): its model, where it says the learner is, and its effects on
// a run of the demo course: quit saves and the next run resumes at the lesson,
// start again asks first and then drops the results, and the course's clock
// stands while the menu is open.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/frontend_keys.hpp"
#include "app/lesson_map.hpp"
#include "app/player_menu.hpp"
#include "app/player_session.hpp"
#include "demo_walkthrough.hpp"
#include "frame/frame.hpp"
#include "frontends/headless/key_script.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The model.

MenuChoice pressAll(PlayerMenu& menu, const std::string& keys) {
    // Only the last key's choice is returned, since each press overwrites the one before; an empty
    // script gives Stay. std::get throws if the script holds an item that is not a key, so
    // snapshots cannot be used here.
    MenuChoice last = MenuChoice::Stay;
    for (const auto& item : parseKeyScript(keys)) last = menu.press(std::get<Key>(item));
    return last;
}

// The rows also pin the order of the items. Two Downs from the start reach Quit, and Up from the
// first item wraps to the last: Screenshot with the window's items, the start-again question
// without them, which is why "{Up}{Enter}" alone gives Stay there and a following "y" gives
// Restart.
TEST(PlayerMenuModel, KeysReachEachChoice) {
    struct Case {
        const char* keys;
        // Whether the menu has the window's items. The same key gives a choice or Stay depending
        // on it: "f" is FullScreen when true and Stay when false.
        bool window;
        MenuChoice choice;
    } const table[] = {
        {"{Menu}", false, MenuChoice::Close},         {"{Esc}", false, MenuChoice::Close},
        {"{Enter}", false, MenuChoice::Close},        {"r", false, MenuChoice::Close},
        {"q", false, MenuChoice::Quit},               {"{Down}{Down}{Enter}", false, MenuChoice::Quit},
        {"s", false, MenuChoice::Stay},               {"sy", false, MenuChoice::Restart},
        {"s{Down}{Enter}", false, MenuChoice::Restart}, {"sn", false, MenuChoice::Stay},
        {"s{Esc}", false, MenuChoice::Stay},          {"s{Esc}{Esc}", false, MenuChoice::Close},
        {"k", false, MenuChoice::Stay},               {"k{Esc}", false, MenuChoice::Stay},
        {"k{Esc}{Esc}", false, MenuChoice::Close},    {"f", false, MenuChoice::Stay},
        {"f", true, MenuChoice::FullScreen},          {"p", true, MenuChoice::Screenshot},
        {"{Up}{Enter}", true, MenuChoice::Screenshot}, {"{Up}{Enter}", false, MenuChoice::Stay},
        {"+", true, MenuChoice::LargerWindow},        {"-", true, MenuChoice::SmallerWindow},
        {"+", false, MenuChoice::Stay},
        {"{Up}{Enter}y", false, MenuChoice::Restart},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.keys);
        // A new menu for each row, because a press can leave the menu in its question or its key
        // help, and the next row's keys would then mean something else.
        PlayerMenu menu({"Lesson 3 of 6", "lesson 3", c.window});
        EXPECT_EQ(pressAll(menu, c.keys), c.choice);
    }
}

TEST(PlayerMenuModel, TheViewSaysWhereTheLearnerIsAndWhereAQuitResumes) {
    PlayerMenu menu({"Lesson 3 of 6: Customer profile", "lesson 3", false});
    // The window flag brings in further items, so this form of the menu has its own check against
    // the row limit.
    const PlayerOverlay windowMenu = PlayerMenu({"", "", true}).view();
    EXPECT_LE(windowMenu.lines.size(), static_cast<std::size_t>(PlayerOverlay::kRows - 2)) << "the window's items fit";
    const PlayerOverlay first = menu.view();
    EXPECT_EQ(first.lines[0], "Lesson 3 of 6: Customer profile");
    // The help page reports -1 for no highlight, and the cast in the next check would turn that
    // into a huge index, so the test has to stop here.
    ASSERT_GE(first.highlighted, 0);
    EXPECT_EQ(first.lines[static_cast<std::size_t>(first.highlighted)], "R  Return to the course");
    // The second constructor argument is the wording put after "resume at"; the first one is shown
    // unchanged as the top line.
    EXPECT_NE(std::find(first.lines.begin(), first.lines.end(), "Q  Save and quit: you will resume at lesson 3"),
              first.lines.end());
    for (const auto& line : first.lines) EXPECT_LE(line.size(), static_cast<std::size_t>(PlayerOverlay::kColumns - 5));
    EXPECT_LE(first.lines.size(), static_cast<std::size_t>(PlayerOverlay::kRows - 2));

    pressAll(menu, "s");
    const PlayerOverlay confirm = menu.view();
    EXPECT_EQ(confirm.heading, "Start again from the beginning?");
    EXPECT_EQ(confirm.lines[static_cast<std::size_t>(confirm.highlighted)], "N  No, keep my place")
        << "the safe answer is the one Enter takes";
    pressAll(menu, "k");  // no item of the question: nothing happens
    EXPECT_EQ(menu.view(), confirm);

    // A second menu is needed, as the first still stands at its question, where "k" does nothing.
    PlayerMenu keys({"", "", false});
    pressAll(keys, "k");
    const PlayerOverlay help = keys.view();
    EXPECT_EQ(help.heading, "How to use the keys");
    EXPECT_EQ(help.highlighted, -1);
    for (const auto& line : help.lines) EXPECT_LE(line.size(), static_cast<std::size_t>(PlayerOverlay::kColumns - 5));
    EXPECT_LE(help.lines.size(), static_cast<std::size_t>(PlayerOverlay::kRows - 2));
}

// K shows the course's keys and then, a key later, the keys of the frontend in use, each
// as the learner presses it there; a frontend without keys of its own has no second page.
TEST(PlayerMenuModel, TheKeyHelpListsTheKeysOfTheFrontendInUse) {
    struct Case {
        const char* frontend;
        // An empty list marks a frontend without a page of its own and selects the short branch in
        // the loop below.
        std::vector<std::string> keys;  // the keys its page begins its lines with
    } const table[] = {
        {"window", {"Alt+Enter", "F12", "Ctrl+V, Shift+Ins", "Ctrl+C"}},
        {"terminal", {"Paste", "Ctrl-C", "Ctrl-Z"}},
        {"text", {"Ctrl-R", "Ctrl-C", "Ctrl-Z"}},
        {"web", {"Menu button", "Alt+Enter", "Ctrl+R", "Tab"}},
        {"headless", {}},
    };
    const auto fits = [](const PlayerOverlay& page) {
        for (const auto& line : page.lines) EXPECT_LE(line.size(), std::size_t{PlayerOverlay::kColumns - 5}) << line;
        EXPECT_LE(page.lines.size(), std::size_t{PlayerOverlay::kRows - 2}) << page.heading;
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.frontend);
        // The same record feeds the menu and the expected texts: its `of` names the frontend in
        // the first page's last line and in the second page's heading.
        const FrontendKeys own = frontendKeys(c.frontend);
        PlayerMenu menu({"", "", false, own});
        pressAll(menu, "k");
        const PlayerOverlay course = menu.view();
        fits(course);
        EXPECT_NE(std::find(course.lines.begin(), course.lines.end(), "Backspace   erases the last character typed."),
                  course.lines.end());
        // One key leaves the first help page: it turns to the frontend's page if there is one, and
        // otherwise goes back to the menu, whose heading is then "Menu".
        pressAll(menu, "{Enter}");
        const PlayerOverlay page = menu.view();
        if (c.keys.empty()) {
            EXPECT_EQ(course.lines.back(), "Press any key to go back to the menu.");
            EXPECT_EQ(page.heading, "Menu") << "no page of its own";
            continue;
        }
        EXPECT_EQ(course.lines.back(), "Press any key for the keys of " + own.of + ".");
        EXPECT_EQ(page.heading, "Keys of " + own.of);
        fits(page);
        // The key lines come first and two more lines follow them, so the window's four keys make
        // a page of six lines. The loop below indexes the page by key, so a wrong count has to end
        // the test here.
        ASSERT_EQ(page.lines.size(), c.keys.size() + 2);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // rfind with position 0 can match only at the start of the line, so a result of 0
            // means "begins with". The two blanks make sure that the whole key name was matched
            // and stands apart from its description.
            EXPECT_EQ(page.lines[i].rfind(c.keys[i] + "  ", 0), 0u) << page.lines[i];
            // The search starts just behind the key name and skips the blanks, which gives the
            // column where the description begins. "F12" is 3 characters long and "Ctrl+V,
            // Shift+Ins" is 17, yet both lines must give the same column as the page's first line.
            EXPECT_EQ(page.lines[i].find_first_not_of(' ', c.keys[i].size()), page.lines[0].find_first_not_of(' ', c.keys[0].size()))
                << "one column for what the keys do";
        }
        pressAll(menu, "x");
        EXPECT_EQ(menu.view().heading, "Menu") << "any key goes back to the menu";
        // Esc differs from other keys on the first page: Enter turned to the frontend's page
        // above, while Esc goes straight back to the menu.
        pressAll(menu, "k{Esc}");
        EXPECT_EQ(menu.view().heading, "Menu") << "Esc leaves the help from its first page";
    }
}

// ---------------------------------------------------------------------------
// Lessons counted from the demo's bookmarks, named by course.toml's `lessons`.

TEST(LessonMap, TheDemosBookmarksMakeSixLessons) {
    Machine machine;
    CourseState state;
    const TemporaryFolder rootFolder("salescourse-lessons", "for the test");
    const fs::path& root = rootFolder.path();
    machine.folder = CourseFolder(demoCourseDir(), "");
    CourseSettings course = loadCourseSettings(demoCourseDir());
    startCourse(machine, state, course, course.learner, root / "state", false);
    // Three names for six lessons, one of them empty: the count does not come from the names, and
    // lesson 2 is described by its number alone, without a colon.
    const LessonMap lessons(machine, state, {"One", "", "Three"});
    EXPECT_EQ(lessons.lessons(), 6);
    // Lesson 0 stands for the opening, which has no number of its own in the descriptions.
    EXPECT_EQ(lessons.resumeLesson(machine), 0) << "a new learner is at the opening";
    EXPECT_EQ(lessons.describe(0), "The opening, before lesson 1 of 6");
    EXPECT_EQ(lessons.describe(1), "Lesson 1 of 6: One");
    EXPECT_EQ(lessons.describe(2), "Lesson 2 of 6");
    EXPECT_EQ(lessons.describe(3), "Lesson 3 of 6: Three");
    EXPECT_EQ(lessons.resumeWords(0), "the beginning");
    EXPECT_EQ(lessons.resumeWords(4), "lesson 4");
    EXPECT_EQ(lessons.lessonAt(1), 0);
    // A record far beyond the script's end belongs to the last lesson instead of being an error.
    EXPECT_EQ(lessons.lessonAt(100000), 6);

    // The window's title follows the learner through the script.
    PlayerSession session(machine, state, lessons);
    // The title is worked out from the current record at each call, so setting the record is
    // enough to move the learner without playing the course.
    state.scriptRecord = 1;
    EXPECT_EQ(session.windowTitle("OBF Selling"), "OBF Selling - the opening");
    state.scriptRecord = 100000;
    EXPECT_EQ(session.windowTitle("OBF Selling"), "OBF Selling - lesson 6 of 6");
}

// ---------------------------------------------------------------------------
// The menu's effects on a run of the demo course.

class PlayerMenuRun : public ::testing::Test {
protected:
    // Every run in a test shares the same root folder. With restart false a run therefore picks up
    // what the run before it saved; with true it begins as for a new learner. The result is the
    // walkthrough's exit code, 0 on success.
    int play(const std::string& keys, bool restart) { return playDemoWalkthrough(root, keys, "screen", restart); }
    nlohmann::json json(const fs::path& file) const { return nlohmann::json::parse(readFile(file)); }
    nlohmann::json snap(const std::string& name) const { return json(root / "snaps" / (name + ".json")); }
    // The next run writes this file again, so a test that compares two runs has to keep the first
    // one's value before it calls play again.
    nlohmann::json end() const { return json(root / "end.json"); }
    std::string output() const { return readFile(root / "out.txt"); }
    // Must stay declared before root: members are initialised in the order of their declaration,
    // and root takes its path from this one.
    const TemporaryFolder folder_{"salescourse-menu", "for the test"};
    const fs::path root = folder_.path();
};

TEST_F(PlayerMenuRun, QuitSavesAndTheNextRunResumesAtTheLesson) {
    // At lesson 3's first screen the menu opens and "save and quit" is chosen.
    ASSERT_EQ(play(demoKeys("screen", 0, 3) + "{snap:before}{Menu}{snap:menu}q", true), 0) << output();
    EXPECT_EQ(end()["ended"], "learner-quit");
    EXPECT_NE(output().find("you will resume at lesson 3 next time"), std::string::npos) << output();
    const auto menu = snap("menu");
    ASSERT_TRUE(menu.contains("menu"));
    EXPECT_EQ(menu["menu"]["lines"][0], "Lesson 3 of 6: Know your customer") << "named by the demo's lessons";
    EXPECT_EQ(menu["rows"], snap("before")["rows"]) << "the menu is drawn over the screen, never into it";
    EXPECT_FALSE(snap("before").contains("menu"));
    // Kept now, because the second run replaces end.json and its final fill-ins would be read
    // instead.
    const auto answers = end()["state"]["fillIns"];

    // The next day: lesson 3's first screen, and the rest of the course plays to its end.
    const std::string keys = demoKeys("screen", 3);
    // The keys from lesson 3 on begin with a snapshot item, and its name is cut out here. "{snap:"
    // is 6 characters long, so for "{snap:intro}" the brace is found at 11 and 11 - 6 gives the 5
    // letters of "intro".
    const std::string first = keys.substr(6, keys.find('}') - 6);
    ASSERT_EQ(play(keys, false), 0) << output();
    EXPECT_EQ(end()["ended"], "course-ended");
    EXPECT_EQ(snap(first)["rows"], snap("before")["rows"]);
    EXPECT_EQ(snap(first)["state"]["fillIns"], answers) << "the results were saved at the quit";
}

// The bookmark of lesson 1 runs while the opening's last page still waits for its key:
// the menu says where the screen is, and save and quit where the next run resumes.
TEST_F(PlayerMenuRun, ThePlaceIsTheLessonOfTheScreenShown) {
    // The blank after the first Esc turns the opening's last page. The menu is thus opened once on
    // either side of the boundary, and its top line must change from the opening to lesson 1.
    ASSERT_EQ(play("  {snap:howto}{Menu}{snap:menu}{Esc} {Menu}{snap:lesson1}q", true), 0) << output();
    const auto menu = snap("menu")["menu"]["lines"];
    EXPECT_EQ(menu[0], "The opening, before lesson 1 of 6");
    EXPECT_NE(std::find(menu.begin(), menu.end(), "Q  Save and quit: you will resume at lesson 1"), menu.end()) << menu;
    EXPECT_EQ(snap("lesson1")["menu"]["lines"][0], "Lesson 1 of 6: Objectives, benefits and features")
        << "the next screen is lesson 1's";
    EXPECT_NE(output().find("you will resume at lesson 1 next time"), std::string::npos) << output();
}

TEST_F(PlayerMenuRun, ReturningToTheCourseChangesNothing) {
    ASSERT_EQ(play(demoKeys("screen", 0, 2) + "{Menu}k{snap:keys} {Down}{Down}{Up}{Up}{Esc}", true), 0) << output();
    const auto menuOpen = end();
    // The same course keys without the menu, again from a fresh start, so any difference in
    // screen, attributes or state would come from the visit to the menu.
    ASSERT_EQ(play(demoKeys("screen", 0, 2), true), 0) << output();
    EXPECT_EQ(end()["rows"], menuOpen["rows"]);
    EXPECT_EQ(end()["attrs"], menuOpen["attrs"]);
    EXPECT_EQ(end()["state"], menuOpen["state"]);
    EXPECT_EQ(snap("keys")["menu"]["heading"], "How to use the keys");
}

TEST_F(PlayerMenuRun, StartAgainAsksFirstThenDropsTheResults) {
    // The first screen of a new learner, for comparison.
    ASSERT_EQ(play("{snap:fresh}", true), 0) << output();
    const auto fresh = snap("fresh");
    // Read before the next run, which uses the same state folder and writes its own results there.
    const std::string freshResults = readFile(root / "state" / "results.json");

    // No: the course goes on where it was. Yes: it starts from its first screen.
    ASSERT_EQ(play(demoKeys("screen", 0, 3) + "{Menu}s{snap:ask}n{snap:kept}{Esc}{snap:back}{Menu}s{Down}{Enter}{snap:again}",
                   true),
              0)
        << output();
    EXPECT_EQ(snap("ask")["menu"]["heading"], "Start again from the beginning?");
    // Answering no leads back to the menu and not to the course, which is why the script needs the
    // Esc that follows to get there.
    EXPECT_EQ(snap("kept")["menu"]["heading"], "Menu");
    EXPECT_FALSE(snap("back").contains("menu"));
    const auto again = snap("again");
    EXPECT_FALSE(again.contains("menu"));
    EXPECT_EQ(again["rows"], fresh["rows"]);
    EXPECT_EQ(again["state"], fresh["state"]) << "the results are dropped as --restart drops them";
    // Guards the comparison above: had the lessons left nothing behind, the state would equal a
    // new learner's even if nothing was dropped.
    EXPECT_NE(snap("back")["state"], fresh["state"]) << "lessons 1 and 2 left results";
    EXPECT_EQ(readFile(root / "state" / "results.json"), freshResults);
    // The state folder holds its own copy of the script, which after starting again must match the
    // course's byte for byte.
    EXPECT_EQ(readFile(root / "state" / "LESSON.SCR"), readFile(demoCourseDir() / "LESSON.SCR"));
}

// A frontend paces its key waits with frames of the course's clock, as the window does.
class FramingKeys : public KeySource {
public:
    FramingKeys(Machine& machine, std::vector<ScriptItem> keys) : machine_(machine), keys_(std::move(keys)) {}
    void awaitKey(Keyboard& keyboard) override {
        // One frame for each wait, before its key is delivered. The elapsed time thus counts the
        // waits made while the clock was running.
        machine_.clock.frame();
        // Throwing ends a wait that could never be satisfied, so a script that is too short fails
        // the test instead of hanging it.
        if (next_ == keys_.size()) throw KeysExhausted();
        keyboard.press(std::get<Key>(keys_[next_++]));
    }

private:
    Machine& machine_;
    std::vector<ScriptItem> keys_;
    std::size_t next_ = 0;
};

TEST(PlayerMenuClock, TheCoursesClockStandsWhileTheMenuIsOpen) {
    Machine machine;
    CourseState state;
    FramingKeys keys(machine, parseKeyScript("a{Menu}{Down}{Down}k{Esc}{Up}{Esc}b"));
    machine.keyboard.setSource(&keys);
    // Creating the session is what gives the machine a player to open the menu; the last test
    // leaves it out and the menu key has no effect.
    PlayerSession session(machine, state, LessonMap());
    bool openWhileStill = true;
    // The menu opens and closes inside a single waitForKey call, so its state while open has to be
    // observed from the presenter and kept in a flag.
    machine.clock.setPresenter([&] {
        if (machine.player.overlay() && !machine.clock.standingStill()) openWhileStill = false;
    });

    ASSERT_EQ(waitForKey(machine.keyboard), "a");
    const auto before = machine.clock.elapsed();
    EXPECT_EQ(before, Clock::kFrame) << "a frame of the wait for the key";
    const auto waitsBefore = machine.keyboard.waitCount();
    // This one call takes eight keys: {Menu}, the six that the menu uses up, and "b", the first
    // one handed to the caller.
    ASSERT_EQ(waitForKey(machine.keyboard), "b") << "the menu key never reaches the program";
    EXPECT_GT(machine.keyboard.waitCount() - waitsBefore, 6u) << "the menu took its keys";
    // All eight waits ask for a frame, but the six made inside the menu must add no time, which
    // leaves two frames.
    EXPECT_EQ(machine.clock.elapsed(), before + 2 * Clock::kFrame)
        << "only the frames of the waits for the menu key and for b count";
    EXPECT_TRUE(openWhileStill);
    EXPECT_FALSE(machine.player.overlay()) << "the menu is gone";
    EXPECT_FALSE(machine.clock.standingStill());
}

TEST(PlayerMenuClock, WithoutAPlayerTheMenuKeyIsDropped) {
    Machine machine;
    // No session is created here, so the wait passes over the menu key and returns the key after
    // it.
    HeadlessKeys keys(parseKeyScript("{Menu}x"), nullptr);
    machine.keyboard.setSource(&keys);
    EXPECT_EQ(waitForKey(machine.keyboard), "x");
}

}  // namespace
}  // namespace sc
