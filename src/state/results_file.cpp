/*
 * Turns the course state into JSON text and back, and decides when that text is worth writing.
 * resultsText produces the whole file content; ResultsKeeper holds the last text saved and
 * compares against it, so unchanged results cause no write. Its followLessons must run before any
 * lesson time is counted, since it sets the clock, the bookmarks and the starting lesson.
 * Restoring works on a copy of the state and assigns it only when everything was read, while a
 * damaged file in the state folder is set aside under another name.
 */
#include "state/results_file.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

// Texts are stored byte for byte: byte b is the character U+00bb, so every
// code page 437 byte survives (and plain text stays readable).
std::string bytesToJsonText(const std::string& bytes) {
    // JSON text must be UTF-8, and the library's dump throws on raw code page bytes. Bytes from
    // 0x80 therefore become two: 0xE1 is written as 0xC3 0xA1.
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// The reverse of bytesToJsonText: 0xC3 0xA1 gives back 0xE1. Only the leads 0xC2 and 0xC3 are
// accepted, because a character above U+00FF stands for no single byte; then the result is false
// and out holds only the part read so far.
bool jsonTextToBytes(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += text[i];
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

template <class Array>
nlohmann::json texts(const Array& a) {
    auto out = nlohmann::json::array();
    for (const auto& t : a) out.push_back(bytesToJsonText(t));
    return out;
}

template <class Array>
nlohmann::json numbers(const Array& a) {
    auto out = nlohmann::json::array();
    for (const auto& n : a) out.push_back(n);
    return out;
}

template <class Array>
void restoreTexts(const nlohmann::json& j, Array& a) {
    // The state's arrays set the size: a file with more or fewer elements is refused as a whole
    // instead of being filled in part.
    if (!j.is_array() || j.size() != a.size()) throw std::runtime_error("an array of the wrong size");
    long i = 0;
    for (const auto& e : j) {
        std::string bytes;
        if (!e.is_string() || !jsonTextToBytes(e.get<std::string>(), bytes)) throw std::runtime_error("not a text");
        a[i++] = bytes;
    }
}

template <class Array>
void restoreNumbers(const nlohmann::json& j, Array& a) {
    if (!j.is_array() || j.size() != a.size()) throw std::runtime_error("an array of the wrong size");
    long i = 0;
    for (const auto& e : j) a[i++] = e.get<Number>();
}

// ---- The learner's record, beside the block's fields ----

nlohmann::json entriesJson(const std::vector<FormEntry>& entries) {
    auto out = nlohmann::json::array();
    for (const FormEntry& e : entries) out.push_back({{"label", bytesToJsonText(e.label)}, {"entry", bytesToJsonText(e.entry)}});
    return out;
}

std::string bytesOf(const nlohmann::json& j) {
    std::string bytes;
    if (!j.is_string() || !jsonTextToBytes(j.get<std::string>(), bytes)) throw std::runtime_error("not a text");
    return bytes;
}

std::vector<FormEntry> entriesOf(const nlohmann::json& j) {
    std::vector<FormEntry> out;
    for (const auto& e : j) out.push_back({bytesOf(e.at("label")), bytesOf(e.at("entry"))});
    return out;
}

// Serves both the learner's answer and the key, so that a restored QuizAnswer holds only T or F.
char letterOf(const nlohmann::json& j) {
    const std::string letter = j.get<std::string>();
    if (letter != "T" && letter != "F") throw std::runtime_error("a quiz answer that is neither T nor F");
    return letter[0];
}

// Adds the record's parts to the object that resultsText has begun. The score, each answer's
// "correct" and the lesson numbers are there for readers of the file; takeRecord does not read
// them back but relies on the answers themselves and on the order of the lessons.
void putRecord(nlohmann::json& j, const CourseState& s) {
    const LearnerRecord& r = s.learnerRecord;
    // The names of the settings this run started with: the trainer's report names the learner by them.
    j["learner"] = {{"learnerFirstName", bytesToJsonText(s.learnerFirstName)},
                    {"learnerLastName", bytesToJsonText(s.learnerLastName)},
                    {"companyName", bytesToJsonText(s.companyName)}};
    j["profile"] = entriesJson(r.profile);
    auto situation = nlohmann::json::array();
    for (const auto& section : r.situation) {
        situation.push_back({{"heading", bytesToJsonText(section.heading)},
                             {"answered", section.answered},
                             {"items", entriesJson(section.items)}});
    }
    j["situation"] = situation;
    auto answers = nlohmann::json::array();
    for (const QuizAnswer& a : r.quiz) {
        answers.push_back({{"statement", a.statement},
                           {"text", bytesToJsonText(a.text)},
                           {"answer", std::string(1, a.answer)},
                           {"key", std::string(1, a.key)},
                           {"correct", a.correct()}});
    }
    j["quiz"] = {{"statements", r.quizStatements}, {"score", r.quizScore()}, {"answers", answers}};
    auto ratings = nlohmann::json::array();
    for (const Rating& rating : r.ratings) {
        ratings.push_back({{"record", rating.record},
                           {"item", rating.item},
                           {"question", bytesToJsonText(rating.question)},
                           {"rating", rating.rating},
                           {"lowest", rating.lowest},
                           {"highest", rating.highest}});
    }
    j["ratings"] = ratings;
    // Without a call sheet the key is left out, and takeRecord then leaves callSheet empty.
    if (r.callSheet) {
        j["callSheet"] = {{"title", bytesToJsonText(r.callSheet->title)},
                          {"for", bytesToJsonText(r.callSheet->forLearner)},
                          {"printed", r.callSheet->printed}};
    }
    auto lessons = nlohmann::json::array();
    for (std::size_t l = 0; l < r.lessons.size(); ++l) {
        // Whole milliseconds: the file changes only when the time does.
        lessons.push_back({{"lesson", l},
                           {"seconds", std::round(r.lessons[l].seconds * 1000) / 1000},
                           {"finished", r.lessons[l].finished}});
    }
    j["lessons"] = {{"count", r.lessonCount}, {"each", lessons}};
}

// Every part is optional: a results.json of an older version has none of them.
void takeRecord(const nlohmann::json& j, LearnerRecord& r) {
    // Starts from an empty record, so a part the file lacks does not keep the values of an earlier
    // one. A part that is present must be complete: at() throws on a missing key, and
    // restoreResultsText turns that into an error.
    r = LearnerRecord{};
    if (j.contains("learner")) {
        const auto& l = j.at("learner");
        r.learnerFirstName = bytesOf(l.at("learnerFirstName"));
        r.learnerLastName = bytesOf(l.at("learnerLastName"));
        r.companyName = bytesOf(l.at("companyName"));
    }
    if (j.contains("profile")) r.profile = entriesOf(j.at("profile"));
    if (j.contains("situation")) {
        for (const auto& section : j.at("situation")) {
            r.situation.push_back(
                {bytesOf(section.at("heading")), section.at("answered").get<bool>(), entriesOf(section.at("items"))});
        }
    }
    if (j.contains("quiz")) {
        const auto& quiz = j.at("quiz");
        r.quizStatements = quiz.at("statements").get<int>();
        for (const auto& a : quiz.at("answers")) {
            r.quiz.push_back({a.at("statement").get<int>(), bytesOf(a.at("text")), letterOf(a.at("answer")),
                              letterOf(a.at("key"))});
        }
    }
    if (j.contains("ratings")) {
        for (const auto& rating : j.at("ratings")) {
            r.ratings.push_back({rating.at("record").get<long>(), rating.at("item").get<int>(),
                                 bytesOf(rating.at("question")), rating.at("rating").get<int>(),
                                 rating.at("lowest").get<int>(), rating.at("highest").get<int>()});
        }
    }
    if (j.contains("callSheet")) {
        const auto& c = j.at("callSheet");
        r.callSheet = CallSheetEntry{bytesOf(c.at("title")), bytesOf(c.at("for")), c.at("printed").get<bool>()};
    }
    if (j.contains("lessons")) {
        const auto& lessons = j.at("lessons");
        r.lessonCount = lessons.at("count").get<int>();
        for (const auto& l : lessons.at("each")) {
            r.lessons.push_back({l.at("seconds").get<double>(), l.at("finished").get<std::string>()});
        }
        // A script has at most 9,999 records, so no more lessons than that.
        if (r.lessonCount < 0 || r.lessonCount > 9999 || r.lessons.size() > 10000) {
            throw std::runtime_error("a lesson out of range");
        }
    }
}

// Lets a caller return false and give the reason in one statement; error may be null when nobody
// wants the reason.
bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

// The library's default object keeps its keys sorted, so equal states give equal text.
// ResultsKeeper depends on this when it compares texts to find out whether anything changed.
std::string resultsText(const CourseState& s) {
    nlohmann::json j;
    j["fillIns"] = texts(s.fillIns);
    j["answers"] = numbers(s.answers);
    j["answerInputs"] = texts(s.answerInputs);
    j["chartObjectives"] = texts(s.chartObjectives);
    j["chartBenefits"] = texts(s.chartBenefits);
    j["chartFeatures"] = texts(s.chartFeatures);
    j["chartRowCount"] = s.chartRowCount;
    putRecord(j, s);
    return j.dump(1) + "\n";
}

std::filesystem::path resultsPath(const std::filesystem::path& stateDir) { return stateDir / kResultsFile; }

// Exceptions from the folder pass through to the caller here; the overload taking a path catches
// them and returns false with the reason.
void saveResults(StateFolder& folder, const CourseState& state) { folder.replaceWith(kResultsFile, resultsText(state)); }

bool saveResults(const std::filesystem::path& path, const CourseState& state, std::string* error) {
    try {
        StateFolder folder(path.parent_path());
        folder.replaceWith(path.filename().string(), resultsText(state));
    } catch (const std::exception& e) {
        return fail(error, e.what());
    }
    return true;
}

// Sets the text that later saves are compared with, so a state just restored is not written again
// until something in it changes.
void ResultsKeeper::markSaved(const CourseState& state) { saved_ = resultsText(state); }

// Keeps a pointer to the machine's clock, so the machine must outlive the keeper's counting.
// Bookmarks must come in ascending order for lessonAt. Counting starts from the clock's present
// reading, which leaves out course time that passed before.
void ResultsKeeper::followLessons(const Machine& machine, std::vector<long> bookmarks, CourseState& state) {
    clock_ = &machine.clock;
    bookmarks_ = std::move(bookmarks);
    countedTo_ = clock_->courseTime();
    LearnerRecord& record = state.learnerRecord;
    record.lessonCount = static_cast<int>(bookmarks_.size());
    // The run begins in the lesson of the bookmark: no lesson is finished by coming back to it.
    long bookmark = 0;
    // If the script is not open or too short, the bookmark stays 0 and lessonAt places the run
    // before the first positive bookmark, in the opening.
    if (machine.files.isOpen(kScriptFile) && machine.files.recordCount(kScriptFile) >= kEntryRecord) {
        bookmark = numberAt(machine.files.read(kScriptFile, kEntryRecord), 15, 4);
    }
    // Set directly and not through followLesson, which would stamp the lessons in between as
    // finished.
    record.currentLesson = lessonAt(bookmark);
}

// Counts the bookmarks that lie before the record. With bookmarks 10, 40 and 90, record 11 is in
// lesson 1 and record 41 in lesson 2, while record 40 itself still belongs to lesson 1.
int ResultsKeeper::lessonAt(long record) const {
    return static_cast<int>(std::lower_bound(bookmarks_.begin(), bookmarks_.end(), record) - bookmarks_.begin());
}

void ResultsKeeper::countTime(CourseState& state) {
    if (!clock_) return;
    // The clock is read once, and the same reading ends this stretch and begins the next, so no
    // time is lost or counted twice between calls.
    const Clock::Duration now = clock_->courseTime();
    const double seconds = std::chrono::duration<double>(now - countedTo_).count();
    countedTo_ = now;
    // followLesson charges the whole stretch to the lesson that was current until now, and only
    // then switches to the one the script record is in.
    state.learnerRecord.followLesson(lessonAt(whole(state.scriptRecord)), seconds, std::time(nullptr));
}

void ResultsKeeper::save(CourseState& state) {
    // The time is counted into the file only when it is written anyway, or when the
    // learner moved to another lesson: most hand-overs change nothing, and a save syncs a file.
    const bool movedOn = clock_ && lessonAt(whole(state.scriptRecord)) != state.learnerRecord.currentLesson;
    // Compared before countTime, since the added seconds would make almost every text differ. Time
    // left out here is not lost: countedTo_ stays where it was, and the next write includes it.
    if (!movedOn && resultsText(state) == saved_) return;
    saveAtEnd(state);
}

// Counts the time unconditionally, so the last stretch in a lesson reaches the file even when no
// answer changed. If the text still equals the saved one, as with less than half a millisecond
// added to whole milliseconds, nothing is written.
void ResultsKeeper::saveAtEnd(CourseState& state) {
    countTime(state);
    std::string text = resultsText(state);
    if (text == saved_) return;
    folder_.replaceWith(kResultsFile, text);
    // Updated only after the write has returned: if replaceWith throws, saved_ keeps the old text
    // and the next save tries again.
    saved_ = std::move(text);
}

bool restoreResultsText(const std::string& text, const std::string& where, CourseState& s, std::string* error) {
    try {
        const auto j = nlohmann::json::parse(text);
        // Everything is read into a copy, so an exception halfway leaves the caller's state
        // untouched.
        CourseState restored = s;
        restoreTexts(j.at("fillIns"), restored.fillIns);
        restoreNumbers(j.at("answers"), restored.answers);
        restoreTexts(j.at("answerInputs"), restored.answerInputs);
        restoreTexts(j.at("chartObjectives"), restored.chartObjectives);
        restoreTexts(j.at("chartBenefits"), restored.chartBenefits);
        restoreTexts(j.at("chartFeatures"), restored.chartFeatures);
        restored.chartRowCount = j.at("chartRowCount").get<Number>();
        // The learner's record may be missing from the file, but the block's fields above are
        // required, as at() throws without them.
        takeRecord(j, restored.learnerRecord);
        s = restored;
    } catch (const std::exception& e) {
        return fail(error, where + ": the saved results cannot be read (" + e.what() + ")");
    }
    return true;
}

bool restoreResults(StateFolder& folder, CourseState& s, std::string* error) {
    const auto text = folder.read(kResultsFile, kLargestResultsFile);
    // No saved results is the normal case of a first start: it counts as success and leaves the
    // state as it is.
    if (!text) return true;
    if (restoreResultsText(*text, folder.where(kResultsFile), s, error)) return true;
    // Must happen before the next save, which would replace the file under the same name. The call
    // adds the new name to the message restoreResultsText has just set.
    keepDamagedResults(folder, error);
    return false;
}

// Results that cannot be read are never written over: the learner, or whoever
// helps them, may still get their answers out of the file.
void keepDamagedResults(StateFolder& folder, std::string* error, std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char mark[40];
    // The time in the mark tells several damaged files apart; it is written without colons, unlike
    // utcStamp, as it becomes part of a file name.
    std::strftime(mark, sizeof mark, ".damaged-%Y%m%dT%H%M%SZ", &utc);
    const std::string kept = folder.keepAside(kResultsFile, mark);
    // Appends to the text, so error should already hold the reason the results could not be read.
    if (error) *error += "; kept as " + kept;
}

bool restoreResults(const std::filesystem::path& path, CourseState& s, std::string* error) {
    std::error_code ec;
    // With an error code exists does not throw; a path that cannot be queried is treated like one
    // without results.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    // Unlike the folder overload, this one leaves a file it cannot read where it is and only
    // reports it.
    return restoreResultsText(std::string((std::istreambuf_iterator<char>(in)), {}), path.string(), s, error);
}

}  // namespace sc
