// The trainer's report over a team: a folder of learners made by playing the demo
// with different keys (two who finished it with other quiz answers and ratings,
// one halfway, one whose files are broken), read without a lock and without a
// change, as a table, CSV, JSON and one self-contained HTML page.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <nlohmann/json.hpp>

#include "demo_walkthrough.hpp"
#include "state/state_folder.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

// Changes the first match only. A `from` that is not found fails the test and gives the text back
// as it was, so a demo script whose keys have moved shows up here with the missing keys named, and
// not later as a puzzling score.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every file of the team's folders with its bytes, to see that the report changed none.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    // The key is the whole path, so two of these maps differ when a file was added, removed or
    // renamed as well as when its bytes changed. Empty folders leave no entry.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path());
    }
    return files;
}

// Makes the team anew for each test by running the real program once for each learner who plays;
// the tests then run its report on the folders through `results`.
class TeamReport : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string full = demoKeys("screen");
        // Ben answers the quiz F T F F T (two right) and rates himself 3, 3 and 1.
        std::string ben = replaced(full, "T{snap:quiz-right}{Space}T{Space}T{snap:quiz-wrong}{Space}T{Space}F",
                                   "F{Space}T{Space}F{Space}F{Space}T");
        // The last key changes with the ratings: the lowest of 4, 2 and 5 is the second, the
        // lowest of 3, 3 and 1 is the third.
        ben = replaced(ben, "4{Enter}2{Enter}5{Enter}{snap:lowest}2", "3{Enter}3{Enter}1{Enter}{snap:lowest}3");
        learner("ana", "learnerFirstName = \"Ana\"\nlearnerLastName = \"Lind\"\ncompanyName = \"Brightwater Ltd\"\n", full);
        learner("ben", "learnerFirstName = \"Ben\"\nlearnerLastName = \"Okafor\"\ncompanyName = \"Brightwater Ltd\"\n", ben);
        // Cy stopped at the start of lesson 3: lessons 1 and 2 are done.
        learner("cy", "learnerFirstName = \"Cy\"\ncompanyName = \"Harbour & Sons <North>\"\n", demoKeys("screen", 0, 3));
        fs::create_directories(team / "dee");
        // The JSON stops after its first key, so it does not parse.
        writeFile(team / "dee" / "results.json", "{\"fillIns\": ");
        writeFile(team / "dee" / "completed.json", "not json");
        fs::create_directories(team / "not-a-learner");  // no state folder: passed over
    }

    // Plays the demo once, with its settings and keys in files under root and not in team, where
    // the report looks for learners. The ASSERT leaves this helper alone: SetUp goes on with the
    // next learner, and googletest then skips the test body.
    void learner(const std::string& name, const std::string& settings, const std::string& keys) {
        writeFile(root / (name + ".toml"), settings);
        writeFile(root / (name + ".keys"), keys);
        const std::string command = std::string(SALESCOURSE_BINARY) + " play '" + demoCourseDir().string() +
                                    "' --frontend headless --learner '" + (root / (name + ".toml")).string() +
                                    "' --state-dir '" + (team / name).string() + "' --keys-file '" +
                                    (root / (name + ".keys")).string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only for a process that ended by itself, so WIFEXITED is
        // asked first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }

    // The arguments go to the shell as they are, so callers put each path in quotes. Output and
    // errors both land in out.txt, which each run writes anew: read it before the next call. The
    // result is the exit status, or -1 when there is none.
    int results(const std::string& args) {
        const std::string command = std::string(SALESCOURSE_BINARY) + " results " + args + " >'" +
                                    (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Members are initialised in the order declared, and each of these is made from the one
    // before, so the order has to stay.
    const TemporaryFolder folder_{"salescourse-team", "for the test"};
    const fs::path root = folder_.path();
    const fs::path team = root / "team";
};

TEST_F(TeamReport, OneRowALearnerReadWithoutALockOrAChange) {
    // Each learner's own results.json keeps the entries the block has no room for.
    const auto ana = nlohmann::json::parse(readFile(team / "ana" / "results.json"));
    EXPECT_EQ(ana["profile"][0], (nlohmann::json{{"label", "CUSTOMER NAME"}, {"entry", "Dunmarrow Freight"}}));
    EXPECT_EQ(ana["situation"][0]["items"][0]["entry"], "No tracking today; dispatch phones drivers");
    // Ana's keys are T T T T F and only the third is wrong, so the right answers are T T F T F.
    // Ben's F T F F T agrees with them at statements 2 and 3, which gives the score of 2 expected
    // below.
    EXPECT_EQ(ana["quiz"]["score"], 4);
    EXPECT_EQ(ana["quiz"]["answers"][2]["correct"], false);
    EXPECT_EQ(ana["ratings"][1]["rating"], 2);
    EXPECT_EQ(ana["callSheet"]["printed"], false) << "the demo's learners have their results on the screen";
    EXPECT_GE(ana["lessons"]["each"][4]["seconds"].get<double>(), 3.5) << "five answers shown 0.7 s each";

    // Taken before the lock, so the comparison after the report also covers what taking the lock
    // did to Cy's folder.
    const auto before = filesOf(team);
    // Cy's folder is in use: a run holds its lock. The report reads it as it stands.
    const StateFolder held(team / "cy");
    // All three reports go to root: written into team, they would turn up as added files in the
    // comparison. The status is 0 although two of dee's files are broken, since those are reported
    // as problems.
    ASSERT_EQ(results("'" + team.string() + "' --csv '" + (root / "team.csv").string() + "' --json '" +
                      (root / "team.json").string() + "' --html '" + (root / "team.html").string() + "'"),
              0)
        << readFile(root / "out.txt");
    EXPECT_EQ(filesOf(team), before) << "no file of the team's folders changed, none was added";

    const auto report = nlohmann::json::parse(readFile(root / "team.json"));
    const auto& rows = report["learners"];
    // Five folders give four rows: not-a-learner has none, while dee keeps a row in spite of the
    // broken files. This is an ASSERT because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(rows.size(), 4u) << report.dump(1);
    EXPECT_EQ(rows[0]["name"], "Ana Lind");
    EXPECT_EQ(rows[0]["company"], "Brightwater Ltd");
    EXPECT_EQ(rows[0]["lessonsDone"], 6);
    EXPECT_EQ(rows[0]["lessons"], 6);
    // Only the length is compared, so the test does not depend on the value.
    EXPECT_EQ(rows[0]["completed"].get<std::string>().size(), 10u);
    EXPECT_EQ(rows[0]["quiz"]["score"], 4);
    EXPECT_EQ(rows[1]["name"], "Ben Okafor");
    EXPECT_EQ(rows[1]["quiz"]["score"], 2);
    std::vector<int> benRatings;
    for (const auto& r : rows[1]["ratings"]) benRatings.push_back(r["rating"]);
    EXPECT_EQ(benRatings, (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(rows[1]["ratings"][0]["question"], "I ask about the customer's goals before I show the product.");
    EXPECT_EQ(rows[2]["name"], "Cy Morgan") << "the course's own last name for its learners";
    EXPECT_EQ(rows[2]["lessonsDone"], 2);
    // Cy reached neither the end nor the quiz, and the report says null for both, not an empty
    // text or a score of 0.
    EXPECT_TRUE(rows[2]["completed"].is_null());
    EXPECT_TRUE(rows[2]["quiz"].is_null());
    EXPECT_EQ(rows[3]["name"], "dee") << "no names read: the folder's";
    std::vector<std::string> broken;
    for (const auto& p : report["problems"]) broken.push_back(p["file"]);
    // The list must match exactly and in this order, so it also shows that neither Cy's held lock
    // nor not-a-learner counts as a problem here.
    EXPECT_EQ(broken, (std::vector<std::string>{(team / "dee" / "results.json").string(),
                                                (team / "dee" / "completed.json").string()}));

    const std::string csv = readFile(root / "team.csv");
    // The rating questions are column titles of their own, between the quiz and the time. None of
    // them holds a comma, so they stand without quotes.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "folder,name,company,lessons done,lessons,completed,quiz score,quiz statements,"
              "I ask about the customer's goals before I show the product.,I can name two benefits for each "
              "objective.,I check that each feature I show supports a benefit.,time spent (minutes),problems");
    // The line end in front ties the match to the start of a row.
    EXPECT_NE(csv.find("\r\n" + (team / "ben").string() + ",Ben Okafor,Brightwater Ltd,6,6,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",5,3,3,1,"), std::string::npos) << "Ben's quiz of five and his ratings\n" << csv;
    EXPECT_NE(csv.find("\r\n" + (team / "dee").string() + ",dee,,0,0,"), std::string::npos) << csv;

    // The page is one file: no script, nothing fetched; its charts are SVG.
    const std::string html = readFile(root / "team.html");
    for (const char* never : {"<script", "src=", "href=", "url(", "@import"}) {
        EXPECT_EQ(html.find(never), std::string::npos) << never;
    }
    EXPECT_NE(html.find("Harbour &amp; Sons &lt;North&gt;"), std::string::npos) << "texts are escaped";
    EXPECT_NE(html.find("<title>Learners who finished each lesson</title>"), std::string::npos);
    // Lessons 1 and 2: all three who played; lesson 3 on: the two who finished.
    EXPECT_NE(html.find(">Lesson 2</text><rect x=\"420\" y=\"28\" width=\"300\" height=\"18\" class=\"track\"/>"
                        "<rect x=\"420\" y=\"28\" width=\"225\" height=\"18\" class=\"bar\"/><text x=\"728\" "
                        "y=\"43\">3</text>"),
              std::string::npos);
    // The count is out of those with quiz answers: Cy and dee have none, so it is 2 and not 4.
    EXPECT_NE(html.find("(1 of 2 right)"), std::string::npos) << "statement 1: Ana right, Ben wrong";
    EXPECT_NE(html.find("<title>Ratings of: I can name two benefits for each objective.</title>"), std::string::npos);
    EXPECT_NE(html.find("<li>" + (team / "dee" / "completed.json").string() + ": not a completion record</li>"),
              std::string::npos);
}

TEST_F(TeamReport, TheTableOnStandardOutputAndPathsThatAreNoLearners) {
    // Two of the three paths are no learners, yet the status is 0: they become problem lines under
    // the table.
    ASSERT_EQ(results("'" + (team / "ana").string() + "' '" + (team / "not-a-learner").string() + "' '" +
                      (root / "missing").string() + "'"),
              0);
    const std::string out = readFile(root / "out.txt");
    // A column is as wide as its longest cell and two spaces: "Ana Lind" has 8 letters, so
    // "Learner" is filled up to 10, and "Brightwater Ltd" has 15, so "Company" is filled up to 17.
    EXPECT_NE(out.find("Learner   Company          Lessons  Completed   Quiz  R1  R2  R3  Time\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Ana Lind  Brightwater Ltd  6 of 6   "), std::string::npos) << out;
    // The match stops before the seconds, which differ from run to run.
    EXPECT_NE(out.find("  4/5   4   2   5   0:00:"), std::string::npos) << out;
    EXPECT_NE(out.find("R2: I can name two benefits for each objective.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("problem: " + (team / "not-a-learner").string() + ": no learner's state folder here"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("problem: " + (root / "missing").string() + ": not a folder that can be read"), std::string::npos)
        << out;
    // A report file that cannot be written is exit status 1, naming it.
    EXPECT_EQ(results("'" + team.string() + "' --csv '" + (root / "no" / "such" / "x.csv").string() + "'"), 1);
    EXPECT_NE(readFile(root / "out.txt").find("x.csv"), std::string::npos);
}

}  // namespace
}  // namespace sc
