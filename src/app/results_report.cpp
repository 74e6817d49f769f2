/*
 * Gathers the results and completion files of several learners into one TeamResults and renders
 * that as a plain table, CSV, JSON or an HTML page with charts. Control runs from resultsCommand
 * through readTeamResults and readPath to readLearner, which adds one learner per state folder; a
 * results or completion file that cannot be used becomes an entry in the shared problems list
 * while the learner still gets a row. The renderers take the finished TeamResults as const, so
 * they can run in any order. Rating questions are matched between learners by their shortened
 * UTF-8 text, which therefore serves as the column key in the table, the CSV and the page.
 */
#include "app/results_report.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "app/markup_text.hpp"
#include "app/printable.hpp"
#include "platform/checked_file.hpp"
#include "platform/cp437.hpp"
#include "state/completion_record.hpp"
#include "state/course_state.hpp"
#include "state/results_file.hpp"

namespace sc {
namespace fs = std::filesystem;

namespace {

// Upper bound in bytes that read() accepts for the completion file; a longer one is reported as a
// problem and not parsed.
constexpr std::size_t kLargestCompletionRecord = 4096;

// A folder opened for reading only; closed when it goes.
class ReadOnlyFolder {
public:
    // O_DIRECTORY makes the open fail on anything that is not a folder, so isOpen() also answers
    // whether the path is one. The reason is saved at once, because later calls may overwrite
    // errno.
    explicit ReadOnlyFolder(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
    ~ReadOnlyFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns its descriptor; a copy would close the same number twice, perhaps after it
    // had been reused for another file.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    // Looks at the name itself and not at what a link points to, so a link, even a dangling one,
    // counts as present. read() then refuses it with a reason, and the learner is not silently
    // passed over. The folder must be open.
    bool has(const char* name) const {
        struct stat st{};
        return ::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    // The whole file, never through a link; nullopt when there is none. A file
    // that cannot be read sets *problem.
    std::optional<std::string> read(const char* name, std::size_t maxBytes, std::string* problem) const {
        // O_NONBLOCK keeps the open from hanging on a named pipe that nobody writes to, and
        // O_NOCTTY keeps a terminal device from becoming the process's own. Both can be opened
        // here and are turned away by the regular-file test below.
        const int fd = ::openat(fd_, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            // A missing file is an ordinary state, for instance a course not yet completed, so it
            // leaves *problem untouched. The caller tells the two kinds of nullopt apart by
            // whether the reason is empty.
            if (errno == ENOENT) return std::nullopt;
            *problem = errno == ELOOP ? "a link in the file's place, not read" : std::strerror(errno);
            return std::nullopt;
        }
        std::string bytes;
        struct stat st{};
        // The test is made on the open descriptor and not on the name, so it describes the very
        // file that is read next, even if the name is replaced meanwhile.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            *problem = "not a regular file";
        } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
            *problem = "larger than any file of a learner's";
        } else {
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // A signal that interrupts the read before any byte arrives is no failure, so the
                // same read is tried again.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) *problem = std::strerror(errno);
                if (n <= 0) break;
                bytes.append(buffer, static_cast<std::size_t>(n));
                // The size was checked before reading, but the file may grow in the meantime; this
                // second check bounds the memory used to about one buffer beyond maxBytes.
                if (bytes.size() > maxBytes) {
                    *problem = "larger than any file of a learner's";
                    break;
                }
            }
        }
        ::close(fd);
        // The outcome is decided by the reason alone, so *problem must be empty when read() is
        // called. A leftover text would make a good file come back as nullopt. Bytes gathered
        // before an error are dropped as well.
        if (!problem->empty()) return std::nullopt;
        return bytes;
    }

private:
    // Must stay declared before error_: members are initialized in this order, and error_ is
    // worked out from fd_.
    int fd_;
    int error_;
};

// One of the three files is enough. A folder with just the lock file still counts, and gives a
// learner with an empty record, so somebody who has saved nothing yet appears in the report.
bool isStateFolder(const ReadOnlyFolder& folder) {
    return folder.has(kResultsFile) || folder.has(kCompletionFile) || folder.has(std::string(kStateLockFile).c_str());
}

// The completion record's day; a record that cannot be read is a problem.
std::string completedDay(const std::string& text, std::string* problem) {
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so the
    // test below catches it together with JSON of the wrong shape. The order of that test matters:
    // "completed" is looked up only once the value is known to be an object that has it.
    const auto record = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object() || !record.contains("completed") || !record["completed"].is_string()) {
        *problem = "not a completion record";
        return {};
    }
    // Ten characters are the length of a YYYY-MM-DD day, so a time that follows it is cut off. A
    // shorter text is kept whole, and its form is not checked.
    return record["completed"].get<std::string>().substr(0, 10);
}

// Adds exactly one learner to the team, whatever happens to the two files. When the results cannot
// be restored the record stays at its defaults, and the reason goes to the team's problems under
// the file's full path, which teamCsv later uses to find the learner's row.
void readLearner(const fs::path& path, const ReadOnlyFolder& folder, TeamResults& team) {
    LearnerResults learner;
    learner.folder = path.string();
    const auto problem = [&](const char* file, const std::string& reason) {
        team.problems.push_back({(path / file).string(), reason});
    };
    std::string why;
    if (const auto text = folder.read(kResultsFile, kLargestResultsFile, &why)) {
        // Restored into a state of its own, from which just the learner's record is taken, and
        // only on success; a restore that stops halfway leaves nothing in the report.
        CourseState state;
        std::string error;
        const std::string where = (path / kResultsFile).string();
        if (restoreResultsText(*text, where, state, &error)) {
            learner.record = state.learnerRecord;
        } else {
            // The reason without the file's name, which the problem gives already.
            if (error.rfind(where + ": ", 0) == 0) error.erase(0, where.size() + 2);
            problem(kResultsFile, error);
        }
    } else if (!why.empty()) {
        problem(kResultsFile, why);
    }
    // Needed before the second read: a reason left from the results file would make read() reject
    // the completion record, and would be reported again under the wrong file.
    why.clear();
    if (const auto text = folder.read(kCompletionFile, kLargestCompletionRecord, &why)) {
        learner.completed = completedDay(*text, &why);
    }
    // One check serves both sources of trouble, since read() and completedDay() write their reason
    // into the same string.
    if (!why.empty()) problem(kCompletionFile, why);

    const LearnerRecord& r = learner.record;
    std::string name = r.learnerFirstName;
    // The space is added only between two names, so a last name alone does not start with one. If
    // both are empty, the last part of the folder's path stands in.
    if (!r.learnerLastName.empty()) name += (name.empty() ? "" : " ") + r.learnerLastName;
    learner.name = name.empty() ? printable(path.filename().string()) : cp437::toUtf8(name);
    learner.company = cp437::toUtf8(r.companyName);
    team.learners.push_back(std::move(learner));
}

// Accepts either a learner's state folder or a folder that holds such folders. The path itself is
// tested first, so a state folder is never searched for others; otherwise the search goes one
// level down and no further.
void readPath(const fs::path& path, TeamResults& team) {
    const ReadOnlyFolder folder(path);
    if (!folder.isOpen()) {
        team.problems.push_back({path.string(), std::string("not a folder that can be read: ") + std::strerror(folder.error())});
        return;
    }
    if (isStateFolder(folder)) {
        readLearner(path, folder, team);
        return;
    }
    std::vector<fs::path> inside;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        // A link is no learner's folder: state folders are never links.
        if (it->symlink_status(ec).type() == fs::file_type::directory) inside.push_back(it->path());
    }
    if (ec) team.problems.push_back({path.string(), ec.message()});
    // Directory listings come in no fixed order; sorting keeps the rows the same from one run to
    // the next.
    std::sort(inside.begin(), inside.end());
    // The team already holds the learners of earlier paths, so an empty search shows only as a
    // count that has not grown.
    const std::size_t before = team.learners.size();
    for (const fs::path& p : inside) {
        const ReadOnlyFolder sub(p);
        if (sub.isOpen() && isStateFolder(sub)) readLearner(p, sub, team);
    }
    if (team.learners.size() == before) {
        team.problems.push_back({path.string(), "no learner's state folder here, nor in the folders inside it"});
    }
}

// ---- What the team's rows and charts are made of ----

struct RatingQuestion {
    std::string text;  // UTF-8, in short
    int lowest = 1, highest = 5;
};

// Collects each question once, in the order it is first met, and that order becomes the columns
// R1, R2 and so on. Questions whose shortened text is equal are merged, and their range widens to
// cover both: scales of 1 to 5 and 0 to 4 give 0 to 4 and 5, that is 0 to 5.
std::vector<RatingQuestion> ratingQuestions(const TeamResults& team) {
    std::vector<RatingQuestion> questions;
    for (const auto& l : team.learners) {
        for (const Rating& r : l.record.ratings) {
            const std::string text = cp437::toUtf8(shortQuestion(r.question));
            auto it = std::find_if(questions.begin(), questions.end(), [&](const auto& q) { return q.text == text; });
            if (it == questions.end()) {
                questions.push_back({text, r.lowest, r.highest});
            } else {
                it->lowest = std::min(it->lowest, r.lowest);
                it->highest = std::max(it->highest, r.highest);
            }
        }
    }
    return questions;
}

// The question must be the text made by ratingQuestions, as both shorten and convert it the same
// way before comparing. The first match wins if a learner has several; nullopt means not rated,
// which differs from any number.
std::optional<int> ratingOf(const LearnerResults& l, const std::string& question) {
    for (const Rating& r : l.record.ratings) {
        if (cp437::toUtf8(shortQuestion(r.question)) == question) return r.rating;
    }
    return std::nullopt;
}

// The largest count of any learner, since records may differ; an unreadable record must not
// shorten the chart. No learners gives 0.
int lessonCount(const TeamResults& team) {
    int n = 0;
    for (const auto& l : team.learners) n = std::max(n, l.record.lessonCount);
    return n;
}

// The lesson number is used directly as the index, counting from 1. Without a lesson list, a
// completion day stands for all lessons being finished. A lesson beyond the end of a shorter list
// counts as not finished.
bool finishedLesson(const LearnerResults& l, int lesson) {
    if (l.record.lessons.empty()) return !l.completed.empty();  // results of an older version
    return lesson < static_cast<int>(l.record.lessons.size()) &&
           !l.record.lessons[static_cast<std::size_t>(lesson)].finished.empty();
}

struct StatementTally {
    int statement = 0;
    std::string text;  // UTF-8
    int right = 0, answered = 0;
};

// Counts by statement number, and the map hands the tallies back in rising number order. The
// wording shown is the first one that is not empty, so records with different wordings for one
// number share a tally.
std::vector<StatementTally> statementTallies(const TeamResults& team) {
    std::map<int, StatementTally> tallies;
    for (const auto& l : team.learners) {
        for (const QuizAnswer& a : l.record.quiz) {
            StatementTally& t = tallies[a.statement];
            t.statement = a.statement;
            if (t.text.empty()) t.text = cp437::toUtf8(a.text);
            ++t.answered;
            if (a.correct()) ++t.right;
        }
    }
    std::vector<StatementTally> out;
    for (auto& [n, t] : tallies) out.push_back(std::move(t));
    return out;
}

std::string quizText(const LearnerResults& l) {
    if (l.record.quiz.empty()) return {};
    return std::to_string(l.record.quizScore()) + "/" + std::to_string(l.record.quizStatements);
}

// Rounds to whole seconds before splitting, so that a part can never show 60. For 3725.4 the total
// is 3725: 1 hour, 3725 / 60 % 60 = 2 minutes and 5 seconds, written 1:02:05. Hours have no upper
// limit.
std::string duration(double seconds) {
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string lessonsText(const LearnerResults& l) {
    return std::to_string(l.lessonsDone()) + " of " + std::to_string(l.record.lessonCount);
}

// ---- CSV ----

std::string csvField(const std::string& text) {
    // Only these characters can break up a row, so other text goes out unquoted. Inside quotes a
    // quote is doubled: the field 5" disk becomes "5"" disk".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Rows end in CR LF, the line end that RFC 4180 gives for CSV, on every platform.
std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + csvField(fields[i]);
    return row + "\r\n";
}

// ---- HTML ----

std::string escaped(const std::string& text) { return markupText(text); }

struct Bar {
    std::string label;
    int value = 0;
};

// Horizontal bars out of `of`, each labelled and with its count, as one SVG picture.
std::string barChart(const std::string& title, const std::vector<Bar>& bars, int of) {
    constexpr int kLabel = 420, kBar = 300, kRow = 24;
    const int height = kRow * static_cast<int>(bars.size()) + 8;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                      std::to_string(kLabel + kBar + 60) + "\" height=\"" + std::to_string(height) +
                      "\"><title>" + escaped(title) + "</title>";
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int y = static_cast<int>(i) * kRow + 4;
        // Multiplies before dividing, because the integer division value / of would give 0 for all
        // but full bars. For 3 of 4 the width is 3 * 300 / 4 = 225. The test avoids a division by
        // zero when there are no learners.
        const int width = of > 0 ? bars[i].value * kBar / of : 0;
        svg += "<text x=\"0\" y=\"" + std::to_string(y + 15) + "\">" + escaped(bars[i].label) + "</text>";
        svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(kBar) + "\" height=\"18\" class=\"track\"/>";
        svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(width) + "\" height=\"18\" class=\"bar\"/>";
        svg += "<text x=\"" + std::to_string(kLabel + kBar + 8) + "\" y=\"" + std::to_string(y + 15) + "\">" +
               std::to_string(bars[i].value) + "</text>";
    }
    return svg + "</svg>\n";
}

std::string cut(const std::string& text, std::size_t characters) {
    // Whole UTF-8 characters: a continuation byte never starts a cut.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The counter rises only at the first byte of a character. With a limit of 3, "abcdef"
        // stops at the fourth character and gives "abc...", while a text of exactly 3 characters
        // is returned whole, without dots.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) {
            return text.substr(0, i) + "...";
        }
    }
    return text;
}

}  // namespace

// A record without a lesson list but with a completion day counts as every lesson done, the same
// rule as in finishedLesson(), so that the table and the lesson chart agree.
int LearnerResults::lessonsDone() const {
    return record.lessons.empty() && !completed.empty() ? record.lessonCount : record.lessonsDone();
}

TeamResults readTeamResults(const std::vector<std::string>& paths) {
    TeamResults team;
    for (const std::string& p : paths) readPath(p, team);
    return team;
}

std::string teamTable(const TeamResults& team) {
    const std::vector<RatingQuestion> questions = ratingQuestions(team);
    std::vector<std::vector<std::string>> rows = {{"Learner", "Company", "Lessons", "Completed", "Quiz"}};
    for (std::size_t q = 0; q < questions.size(); ++q) rows[0].push_back("R" + std::to_string(q + 1));
    rows[0].push_back("Time");
    for (const auto& l : team.learners) {
        std::vector<std::string> row = {l.name, l.company, lessonsText(l), l.completed.empty() ? "-" : l.completed,
                                        l.record.quiz.empty() ? "-" : quizText(l)};
        for (const auto& q : questions) {
            const auto rating = ratingOf(l, q.text);
            row.push_back(rating ? std::to_string(*rating) : "-");
        }
        row.push_back(duration(l.record.secondsSpent()));
        rows.push_back(std::move(row));
    }
    // Counts characters by leaving out UTF-8 continuation bytes. With size() an accented name
    // would count as wider than it looks, and the columns after it would shift.
    const auto width = [](const std::string& s) {
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        // Relies on each row having as many cells as the heading; a column added to one must be
        // added to the other.
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the column's width plus two spaces: under "Learner", 7 wide, the name "Ann"
            // gets 7 + 2 - 3 = 6 spaces. The last column is left without trailing spaces.
            if (c + 1 < row.size()) line += std::string(widths[c] + 2 - width(row[c]), ' ');
        }
        out += line + "\n";
    }
    // The headings carry just R1, R2 and so on to keep the table narrow; these lines give the
    // questions they stand for.
    for (std::size_t q = 0; q < questions.size(); ++q) out += "R" + std::to_string(q + 1) + ": " + questions[q].text + "\n";
    for (const auto& p : team.problems) out += "problem: " + printable(p.file) + ": " + printable(p.reason) + "\n";
    return out;
}

std::string teamCsv(const TeamResults& team) {
    const std::vector<RatingQuestion> questions = ratingQuestions(team);
    std::vector<std::string> header = {"folder", "name", "company", "lessons done", "lessons", "completed",
                                       "quiz score", "quiz statements"};
    for (const auto& q : questions) header.push_back(q.text);
    header.insert(header.end(), {"time spent (minutes)", "problems"});
    std::string out = csvRow(header);
    // A working copy: problems are removed from it as learners' rows take them, and what remains
    // gets rows of its own below. So each problem appears in the CSV once.
    std::vector<ReportProblem> unplaced = team.problems;
    for (const auto& l : team.learners) {
        std::vector<std::string> row = {l.folder, l.name, l.company, std::to_string(l.lessonsDone()),
                                        std::to_string(l.record.lessonCount), l.completed,
                                        l.record.quiz.empty() ? "" : std::to_string(l.record.quizScore()),
                                        l.record.quiz.empty() ? "" : std::to_string(l.record.quizStatements)};
        for (const auto& q : questions) {
            const auto rating = ratingOf(l, q.text);
            row.push_back(rating ? std::to_string(*rating) : "");
        }
        char minutes[32];
        std::snprintf(minutes, sizeof minutes, "%.1f", l.record.secondsSpent() / 60);
        row.push_back(minutes);
        // The problems of the learner's own files go on the learner's row.
        std::string problems;
        // Joining an empty name puts a separator at the end of the folder, so that "team/ann" does
        // not also claim the problems of "team/anna".
        const std::string prefix = (fs::path(l.folder) / "").string();
        for (auto it = unplaced.begin(); it != unplaced.end();) {
            if (it->file.rfind(prefix, 0) == 0) {
                problems += (problems.empty() ? "" : "; ") + it->file + ": " + it->reason;
                // erase() invalidates the iterator and returns the next one, which is why the loop
                // moves forward only in the other branch.
                it = unplaced.erase(it);
            } else {
                ++it;
            }
        }
        row.push_back(problems);
        out += csvRow(row);
    }
    for (const auto& p : unplaced) {
        // Sized from the heading so that the last cell is the "problems" column, however many
        // rating columns there are.
        std::vector<std::string> row(header.size());
        row[0] = p.file;
        row.back() = p.file + ": " + p.reason;
        out += csvRow(row);
    }
    return out;
}

std::string teamJson(const TeamResults& team) {
    // The ordered kind keeps the keys as they are inserted here; the plain json type would sort
    // them by name.
    nlohmann::ordered_json j;
    auto learners = nlohmann::ordered_json::array();
    for (const auto& l : team.learners) {
        const LearnerRecord& r = l.record;
        nlohmann::ordered_json row;
        row["folder"] = l.folder;
        row["name"] = l.name;
        row["company"] = l.company;
        row["lessonsDone"] = l.lessonsDone();
        row["lessons"] = r.lessonCount;
        // A default-made value is JSON null, so a reader can tell "not completed" from a day
        // without testing for an empty string.
        row["completed"] = l.completed.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(l.completed);
        if (r.quiz.empty()) {
            row["quiz"] = nullptr;
        } else {
            auto answers = nlohmann::ordered_json::array();
            for (const QuizAnswer& a : r.quiz) {
                answers.push_back({{"statement", a.statement},
                                   {"text", cp437::toUtf8(a.text)},
                                   {"answer", std::string(1, a.answer)},
                                   {"key", std::string(1, a.key)},
                                   {"correct", a.correct()}});
            }
            row["quiz"] = {{"score", r.quizScore()}, {"statements", r.quizStatements}, {"answers", answers}};
        }
        auto ratings = nlohmann::ordered_json::array();
        for (const Rating& rating : r.ratings) {
            ratings.push_back({{"question", cp437::toUtf8(shortQuestion(rating.question))},
                               {"rating", rating.rating},
                               {"lowest", rating.lowest},
                               {"highest", rating.highest}});
        }
        row["ratings"] = ratings;
        // Rounded to thousandths, so 12.34567 is written as 12.346.
        row["secondsSpent"] = std::round(r.secondsSpent() * 1000) / 1000;
        auto lessons = nlohmann::ordered_json::array();
        // Starts at 1 because the index is the lesson number; entry 0 belongs to no lesson. The
        // list is empty when the record has no lessons.
        for (std::size_t n = 1; n < r.lessons.size(); ++n) {
            lessons.push_back({{"lesson", n},
                               {"seconds", std::round(r.lessons[n].seconds * 1000) / 1000},
                               {"finished", r.lessons[n].finished.empty() ? nlohmann::ordered_json()
                                                                          : nlohmann::ordered_json(r.lessons[n].finished)}});
        }
        row["lessonTimes"] = lessons;
        learners.push_back(std::move(row));
    }
    j["learners"] = learners;
    auto problems = nlohmann::ordered_json::array();
    for (const auto& p : team.problems) problems.push_back({{"file", p.file}, {"reason", p.reason}});
    j["problems"] = problems;
    // Folder names may hold bytes that are not UTF-8, on which dump() would throw by default; here
    // they are replaced and the rest of the report is still written.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string teamHtml(const TeamResults& team) {
    const std::vector<RatingQuestion> questions = ratingQuestions(team);
    const int learners = static_cast<int>(team.learners.size());
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Team results</title>\n"
        "<style>\nbody{font-family:sans-serif;margin:2em;color:#111}\ntable{border-collapse:collapse}\n"
        "th,td{border:1px solid #999;padding:.25em .6em;text-align:left}\nth{background:#e8e8f0}\n"
        "svg text{font-size:14px;fill:#111}\nsvg .bar{fill:#2a5db0}\nsvg .track{fill:#e4e4ea}\n"
        ".problems li{color:#8a1c1c}\n</style>\n</head>\n<body>\n<h1>Team results</h1>\n";
    html += "<p>" + std::to_string(learners) + (learners == 1 ? " learner" : " learners") + ".</p>\n";

    html += "<h2>Learners</h2>\n<table>\n<tr><th>Learner</th><th>Company</th><th>Lessons done</th><th>Completed</th>"
            "<th>Quiz</th>";
    for (const auto& q : questions) html += "<th>" + escaped(q.text) + "</th>";
    html += "<th>Time spent</th></tr>\n";
    for (const auto& l : team.learners) {
        html += "<tr><td>" + escaped(l.name) + "</td><td>" + escaped(l.company) + "</td><td>" + lessonsText(l) +
                "</td><td>" + escaped(l.completed) + "</td><td>" + quizText(l) + "</td>";
        for (const auto& q : questions) {
            const auto rating = ratingOf(l, q.text);
            html += "<td>" + (rating ? std::to_string(*rating) : std::string()) + "</td>";
        }
        html += "<td>" + duration(l.record.secondsSpent()) + "</td></tr>\n";
    }
    html += "</table>\n";

    std::vector<Bar> lessons;
    // Goes up to the longest lesson count in the team, so a learner with a shorter list simply
    // adds nothing to the later bars.
    for (int lesson = 1; lesson <= lessonCount(team); ++lesson) {
        Bar bar{"Lesson " + std::to_string(lesson), 0};
        for (const auto& l : team.learners) bar.value += finishedLesson(l, lesson) ? 1 : 0;
        lessons.push_back(bar);
    }
    html += "<h2>Lessons finished</h2>\n<p>How many of the team finished each lesson.</p>\n";
    html += barChart("Learners who finished each lesson", lessons, learners);

    const std::vector<StatementTally> statements = statementTallies(team);
    html += "<h2>The quiz</h2>\n";
    if (statements.empty()) {
        html += "<p>Nobody has answered the quiz yet.</p>\n";
    } else {
        html += "<p>How many answered each statement right, of those who answered it.</p>\n<ol>\n";
        std::vector<Bar> bars;
        // The common scale of the chart is the highest number of answers to one statement. With 4
        // right of 5 and 3 right of 3, it is 5, and the bars are 240 and 180 wide; no bar can pass
        // its track, since right answers are at most the answers given.
        int most = 0;
        for (const auto& s : statements) {
            // The explicit value keeps the list's numbers equal to the statement numbers even
            // where nobody has answered one in between.
            html += "<li value=\"" + std::to_string(s.statement) + "\">" + escaped(s.text) + " (" +
                    std::to_string(s.right) + " of " + std::to_string(s.answered) + " right)</li>\n";
            bars.push_back({std::to_string(s.statement) + ". " + cut(s.text, 50), s.right});
            most = std::max(most, s.answered);
        }
        html += "</ol>\n" + barChart("Right answers to each statement", bars, most);
    }

    html += "<h2>Self-ratings</h2>\n";
    if (questions.empty()) html += "<p>Nobody has rated themselves yet.</p>\n";
    for (const auto& q : questions) {
        std::vector<Bar> bars;
        // One bar for each step of the merged range, so ratings nobody chose show as zero.
        for (int value = q.lowest; value <= q.highest; ++value) {
            Bar bar{std::to_string(value), 0};
            // An empty optional never equals a number, so a learner who has not rated falls into
            // no bar, and the bars may add up to fewer than the team.
            for (const auto& l : team.learners) bar.value += ratingOf(l, q.text) == value ? 1 : 0;
            bars.push_back(bar);
        }
        html += "<h3>" + escaped(q.text) + "</h3>\n" + barChart("Ratings of: " + q.text, bars, learners);
    }

    if (!team.problems.empty()) {
        html += "<h2>Files that could not be read</h2>\n<ul class=\"problems\">\n";
        for (const auto& p : team.problems) {
            html += "<li>" + escaped(printable(p.file)) + ": " + escaped(printable(p.reason)) + "</li>\n";
        }
        html += "</ul>\n";
    }
    return html + "</body>\n</html>\n";
}

// Returns 1 if a requested file could not be written, otherwise 0. Problems met while reading the
// learners do not change the status; they appear in the output itself.
int resultsCommand(const ResultsOptions& options) {
    const TeamResults team = readTeamResults(options.folders);
    int status = 0;
    const auto write = [&](const std::string& file, const std::string& text) {
        if (file.empty()) return;
        try {
            // A failed write is caught for each file separately, so the remaining formats are
            // still attempted.
            replaceFileContent(file, text);
        } catch (const FileWriteError& e) {
            std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
            status = 1;
        }
    };
    write(options.csvFile, teamCsv(team));
    write(options.jsonFile, teamJson(team));
    write(options.htmlFile, teamHtml(team));
    // The table is the output for when no file was asked for; with any file named, standard output
    // stays empty.
    if (options.csvFile.empty() && options.jsonFile.empty() && options.htmlFile.empty()) {
        std::fputs(teamTable(team).c_str(), stdout);
    }
    return status;
}

}  // namespace sc
