#include "state/suspend_data.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "state/completion_record.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"

namespace sc {
namespace {

constexpr std::size_t kEntryOffset = (kEntryRecord - 1) * kScriptRecordLength;
// The script copy is read only as far as its entry record.
constexpr std::size_t kScriptHead = kEntryOffset + kScriptRecordLength;

bool special(char c) { return c == '\\' || c == '|' || c == ';' || c == '~'; }

// When a lesson was finished, as the learner's record writes it: "YYYY-MM-DDTHH:MM:SSZ".
bool isUtcStamp(const std::string& stamp) {
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (stamp.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(stamp[i])) != 0;
        if (kShape[i] == 'd' ? !digit : stamp[i] != kShape[i]) return false;
    }
    return true;
}

// A byte whose glyph reads back as another byte (the code page's blanks).
bool lostAsGlyph(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return cp437::fromUnicode(cp437::toUnicode(b)) != b;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string encodeText(const std::string& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ') --end;
    const std::size_t blanks = bytes.size() - end;
    std::string plain;
    for (std::size_t i = 0; i < end; ++i) {
        if (lostAsGlyph(bytes[i])) {
            static const char* hex = "0123456789ABCDEF";
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            plain += {'\\', hex[b >> 4], hex[b & 15]};
            continue;
        }
        if (special(bytes[i])) plain += '\\';
        plain += bytes[i];
    }
    // The escapes are ASCII, and so stay as they are in UTF-8.
    std::string out = cp437::toUtf8(plain);
    if (blanks >= 2) {
        // A run longer than one count may stand for goes before it as blanks.
        const std::size_t counted = std::min(blanks, kMostCountedBlanks);
        out.append(blanks - counted, ' ');
        out += "~" + std::to_string(counted);
    } else if (blanks == 1) {
        out += ' ';
    }
    return out;
}

std::string decodeText(const std::string& text, const std::string& where) {
    const auto bytes = cp437::fromUtf8(text);
    if (!bytes) throw SuspendDataError(where + ": a character outside code page 437");
    std::string out;
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        if (c == '\\') {
            if (++i == bytes->size()) throw SuspendDataError(where + ": '\\' at the end of a text");
            if (special((*bytes)[i])) {
                out += (*bytes)[i];
                continue;
            }
            const int high = hexDigit((*bytes)[i]);
            const int low = i + 1 < bytes->size() ? hexDigit((*bytes)[i + 1]) : -1;
            if (high < 0 || low < 0) throw SuspendDataError(where + ": '\\' before neither a mark nor a byte's two hex digits");
            out += static_cast<char>(high * 16 + low);
            ++i;
        } else if (c == '~') {
            const std::string digits = bytes->substr(i + 1);
            std::size_t blanks = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), blanks);
            if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || blanks > kMostCountedBlanks) {
                throw SuspendDataError(where + ": a bad count of blanks");
            }
            out.append(blanks, ' ');
            break;
        } else {
            out += c;
        }
    }
    return out;
}

// The elements of a list: split at each '|' that no '\' escapes.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items(1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '\\' && i + 1 < list.size()) {
            items.back() += list.substr(i, 2);
            ++i;
        } else if (list[i] == '|') {
            items.emplace_back();
        } else {
            items.back() += list[i];
        }
    }
    return items;
}

template <class Array>
std::string encodeTexts(const Array& texts) {
    std::size_t count = texts.size();
    while (count > 0 && texts[static_cast<long>(count) - 1].empty()) --count;
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += '|';
        out += encodeText(texts[static_cast<long>(i)]);
    }
    return out;
}

template <class Array>
void decodeTexts(const std::string& list, const std::string& key, Array& texts) {
    const auto items = splitList(list);
    if (items.size() > texts.size()) throw SuspendDataError("section " + key + ": more texts than the field has");
    for (std::size_t i = 0; i < items.size(); ++i) {
        texts[static_cast<long>(i)] = decodeText(items[i], "section " + key + ", text " + std::to_string(i));
    }
}

std::string encodeNumber(Number n) {
    if (n == 0) return "";
    // The fewest digits that read back as the same number (the browser's C++ library
    // has no to_chars for floating point).
    char buffer[32];
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(n));
        if (std::strtof(buffer, nullptr) == n || digits >= 9) return buffer;
    }
}

Number decodeNumber(const std::string& text, const std::string& where) {
    if (text.empty()) return 0;
    const bool numeral = text.find_first_not_of("0123456789+-.eE") == std::string::npos;
    char* end = nullptr;
    const Number n = numeral ? std::strtof(text.c_str(), &end) : 0;
    if (!numeral || end != text.c_str() + text.size() || !std::isfinite(n)) throw SuspendDataError(where + ": not a number");
    // -0 is written as 0 is: as nothing.
    return n == 0 ? 0 : n;
}

template <class Array>
std::string encodeNumbers(const Array& numbers) {
    std::size_t count = numbers.size();
    while (count > 0 && numbers[static_cast<long>(count) - 1] == 0) --count;
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += encodeNumber(numbers[static_cast<long>(i)]);
    }
    return out;
}

template <class Array>
void decodeNumbers(const std::string& list, Array& numbers) {
    std::vector<std::string> items(1);
    for (char c : list) {
        if (c == ',') items.emplace_back();
        else items.back() += c;
    }
    if (items.size() > numbers.size()) throw SuspendDataError("section a: more numbers than the field has");
    for (std::size_t i = 0; i < items.size(); ++i) {
        numbers[static_cast<long>(i)] = decodeNumber(items[i], "section a, number " + std::to_string(i));
    }
}

// ---- The learner's record, in sections of its own ----
// Each is a list of texts read in order (a section's structure is in its counts),
// written only when the record has some of it. What the course's own files hold
// is left out where nothing shown needs it, so that the demo with every field full
// fits SCORM 1.2's 4,096 characters: a form's entries without their labels and the
// situation's headings (the course's form has them, in the same order), a quiz
// statement as its number (its text is the course's), a rating's question in its
// short form (all that the learner's summary and the trainer's report show).

std::string joinTexts(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? "|" : "") + encodeText(items[i]);
    return out;
}

// Reads a section's texts one after another; SuspendDataError when there are too few.
class TextReader {
public:
    TextReader(const std::string& list, std::string key) : key_(std::move(key)) {
        if (!list.empty()) items_ = splitList(list);
    }
    bool more() const { return next_ < items_.size(); }
    std::string text() {
        if (!more()) throw SuspendDataError("section " + key_ + ": cut short");
        const std::size_t at = next_++;
        return decodeText(items_[at], "section " + key_ + ", text " + std::to_string(at));
    }
    long number(long lowest, long highest) {
        const std::string t = text();
        long n = 0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (t.empty() || error != std::errc() || end != t.data() + t.size() || n < lowest || n > highest) {
            throw SuspendDataError("section " + key_ + ": \"" + cp437::toUtf8(t) + "\" is no number of " +
                                   std::to_string(lowest) + " to " + std::to_string(highest));
        }
        return n;
    }
    bool flag() { return number(0, 1) == 1; }

private:
    std::string key_;
    std::vector<std::string> items_;
    std::size_t next_ = 0;
};

void addFormEntries(std::vector<std::string>& out, const std::vector<FormEntry>& entries) {
    for (const FormEntry& e : entries) out.push_back(e.entry);
}

std::string secondsText(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    std::string t = buffer;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

void encodeRecord(const LearnerRecord& r, std::string& body) {
    const auto section = [&body](const char* key, const std::vector<std::string>& items) {
        if (!items.empty()) body += std::string(";") + key + "=" + joinTexts(items);
    };
    std::vector<std::string> items;
    addFormEntries(items, r.profile);
    section("p", items);
    items.clear();
    for (const SituationSectionEntries& s : r.situation) {
        items.insert(items.end(), {s.answered ? "1" : "0", std::to_string(s.items.size())});
        addFormEntries(items, s.items);
    }
    section("s", items);
    items.clear();
    if (r.quizStatements > 0 || !r.quiz.empty()) {
        items.push_back(std::to_string(r.quizStatements));
        for (const QuizAnswer& a : r.quiz) items.push_back(std::to_string(a.statement) + a.answer + a.key);
    }
    section("q", items);
    items.clear();
    for (const Rating& g : r.ratings) {
        items.insert(items.end(), {std::to_string(g.record), std::to_string(g.item), std::to_string(g.rating),
                                   std::to_string(g.lowest), std::to_string(g.highest), shortQuestion(g.question)});
    }
    section("g", items);
    items.clear();
    if (r.callSheet) items = {r.callSheet->title, r.callSheet->forLearner, r.callSheet->printed ? "1" : "0"};
    section("c", items);
    items.clear();
    if (r.lessonCount > 0 || !r.lessons.empty()) {
        items.push_back(std::to_string(r.lessonCount));
        for (const LessonEntry& l : r.lessons) {
            items.push_back(secondsText(l.seconds));
            items.push_back(l.finished);
        }
    }
    section("l", items);
}

std::vector<FormEntry> formEntries(TextReader& in, long count) {
    std::vector<FormEntry> out;
    for (long i = 0; i < count; ++i) {
        FormEntry e;
        e.entry = in.text();
        out.push_back(std::move(e));
    }
    return out;
}

// A record's section, or false when `key` is none of them.
bool decodeRecordSection(const std::string& key, const std::string& value, LearnerRecord& r) {
    TextReader in(value, key);
    if (key == "p") {
        while (in.more()) r.profile.push_back(formEntries(in, 1).front());
    } else if (key == "s") {
        while (in.more()) {
            SituationSectionEntries s;
            s.answered = in.flag();
            s.items = formEntries(in, in.number(0, 9999));
            r.situation.push_back(std::move(s));
        }
    } else if (key == "q") {
        r.quizStatements = static_cast<int>(in.number(0, 9999));
        while (in.more()) {
            const std::string t = in.text();
            const std::size_t n = t.size();
            const auto letter = [](char c) { return c == 'T' || c == 'F'; };
            long statement = 0;
            const auto [end, error] = std::from_chars(t.data(), t.data() + (n >= 2 ? n - 2 : 0), statement);
            // A statement of the quiz's text block: at most as many as a text file has records.
            if (n < 3 || error != std::errc() || end != t.data() + n - 2 || statement < 1 || statement > 9999 ||
                !letter(t[n - 2]) || !letter(t[n - 1])) {
                throw SuspendDataError("section q: \"" + cp437::toUtf8(t) + "\" is no statement's answer");
            }
            r.quiz.push_back({static_cast<int>(statement), "", t[n - 2], t[n - 1]});
        }
    } else if (key == "g") {
        while (in.more()) {
            Rating g;
            g.record = in.number(0, 9999);
            g.item = static_cast<int>(in.number(0, 9999));
            g.rating = static_cast<int>(in.number(-99999, 99999));
            g.lowest = static_cast<int>(in.number(-99999, 99999));
            g.highest = static_cast<int>(in.number(-99999, 99999));
            g.question = shortQuestion(in.text());
            r.ratings.push_back(std::move(g));
        }
    } else if (key == "c") {
        CallSheetEntry c;
        c.title = in.text();
        c.forLearner = in.text();
        c.printed = in.flag();
        if (in.more()) throw SuspendDataError("section c: more than a call sheet's three texts");
        r.callSheet = c;
    } else if (key == "l") {
        r.lessonCount = static_cast<int>(in.number(0, 9999));
        while (in.more()) {
            LessonEntry l;
            const std::string seconds = in.text();
            char* end = nullptr;
            l.seconds = std::strtod(seconds.c_str(), &end);
            if (seconds.empty() || seconds.find_first_not_of("0123456789.") != std::string::npos ||
                end != seconds.c_str() + seconds.size() || !std::isfinite(l.seconds)) {
                throw SuspendDataError("section l: \"" + cp437::toUtf8(seconds) + "\" is no lesson's time");
            }
            // Whole milliseconds, as written; no lesson lasts a billion seconds.
            if (l.seconds > 1e9) throw SuspendDataError("section l: a lesson's time of more than 1e9 seconds");
            l.seconds = std::round(l.seconds * 1000) / 1000;
            l.finished = in.text();
            if (!l.finished.empty() && !isUtcStamp(l.finished)) {
                throw SuspendDataError("section l: \"" + cp437::toUtf8(l.finished) + "\" is no time a lesson was finished");
            }
            r.lessons.push_back(std::move(l));
        }
        if (r.lessons.size() > 10000) throw SuspendDataError("section l: more lessons than a script has");
    } else {
        return false;
    }
    return true;
}


// CRC-32 (the one of zip and PNG) by a table of the bytes: the page takes the
// script's digest at every key wait, and a script may have 190,000 bytes.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::string hex8(std::uint32_t n) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(n));
    return buffer;
}

// The sections of a text: split at each ';' that no '\' escapes, each as it is written.
std::vector<std::string> splitSections(const std::string& text) {
    std::vector<std::string> sections(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            sections.back() += text.substr(i, 2);
            ++i;
        } else if (text[i] == ';') {
            sections.emplace_back();
        } else {
            sections.back() += text[i];
        }
    }
    return sections;
}

// The bookmark command's code, in the first two columns of its record.
constexpr const char* kBookmarkCode = "16";

constexpr std::string_view kLengthKey = "n=";
constexpr std::string_view kEndKey = "z=";
constexpr std::string_view kEndMark = ";z=";

// Refuses a text with a length section unless it ends as it was written: as many
// bytes after the length section as it says, then the end mark with the check sum
// of all before it. Returns the sections between the two.
std::vector<std::string> checkedSections(const std::string& text, std::vector<std::string> sections) {
    const std::string& length = sections[1];
    std::size_t declared = 0;
    const char* digits = length.data() + kLengthKey.size();
    const auto [end, error] = std::from_chars(digits, length.data() + length.size(), declared);
    if (error != std::errc() || end != length.data() + length.size() || digits == end) {
        throw SuspendDataError("section n: not a length");
    }
    const std::size_t after = std::string(kSuspendDataVersion).size() + 1 + length.size() + 1;
    const std::size_t present = text.size() >= after ? text.size() - after : 0;
    if (present != declared) {
        throw SuspendDataError("the saved work does not end as it was written: " + std::to_string(declared) +
                               " characters after its length were written, " + std::to_string(present) +
                               " came back (the learning-management system may have cut it short)");
    }
    const std::size_t mark = text.rfind(kEndMark);
    if (sections.size() < 3 || sections.back().rfind(kEndKey, 0) != 0 || mark == std::string::npos ||
        sections.back() != std::string(kEndKey) + hex8(crc32(std::string_view(text).substr(0, mark)))) {
        throw SuspendDataError("the saved work does not end as it was written: its end mark and check sum do not match");
    }
    sections.pop_back();
    sections.erase(sections.begin() + 1);
    return sections;
}

}  // namespace

std::string scriptDigest(const std::string& script) {
    const std::string_view bytes(script);
    if (bytes.size() < kScriptHead) return hex8(crc32(bytes));
    return hex8(crc32(bytes.substr(kScriptHead), crc32(bytes.substr(0, kEntryOffset))));
}

std::string encodeSuspendData(const SavedWork& w) {
    const CourseState& s = w.results;
    std::string body = "e=" + encodeText(w.entryRecord);
    body += ";f=" + encodeTexts(s.fillIns);
    body += ";i=" + encodeTexts(s.answerInputs);
    body += ";a=" + encodeNumbers(s.answers);
    body += ";o=" + encodeTexts(s.chartObjectives);
    body += ";b=" + encodeTexts(s.chartBenefits);
    body += ";t=" + encodeTexts(s.chartFeatures);
    body += ";r=" + encodeNumber(s.chartRowCount);
    if (!w.scriptDigest.empty()) body += ";d=" + w.scriptDigest;
    encodeRecord(s.learnerRecord, body);
    if (!w.completedOn.empty()) body += ";k=" + encodeText(w.completedOn);
    for (const std::string& section : w.otherSections) body += ";" + section;
    // The length counts the body and the end mark's section, whose check sum has a fixed width.
    const std::size_t length = body.size() + kEndMark.size() + 8;
    std::string out = std::string(kSuspendDataVersion) + ";" + std::string(kLengthKey) + std::to_string(length) + ";" + body;
    out += std::string(kEndMark) + hex8(crc32(out));
    return out;
}

SavedWork decodeSuspendData(const std::string& text) {
    std::vector<std::string> sections = splitSections(text);
    if (sections[0] != kSuspendDataVersion) {
        throw SuspendDataError("the saved work is not of version " + std::string(kSuspendDataVersion) + " (it begins \"" +
                               sections[0].substr(0, 8) + "\")");
    }
    if (sections.size() > 1 && sections[1].rfind(kLengthKey, 0) == 0) {
        sections = checkedSections(text, std::move(sections));
    } else if (sections.back().rfind("r=", 0) != 0) {
        // An older player wrote no length, and its data is taken as it is; but it
        // always wrote the chart's row count last, so data cut before it is refused.
        throw SuspendDataError("the saved work does not end as it was written: it has no row count at its end "
                               "(the learning-management system may have cut it short)");
    }
    SavedWork w;
    CourseState& s = w.results;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const std::string& section = sections[i];
        const std::size_t equals = section.find('=');
        if (equals == std::string::npos) throw SuspendDataError("section " + std::to_string(i) + " has no '='");
        const std::string key = section.substr(0, equals);
        const std::string value = section.substr(equals + 1);
        if (key == "e") w.entryRecord = decodeText(value, "section e");
        else if (key == "f") decodeTexts(value, key, s.fillIns);
        else if (key == "i") decodeTexts(value, key, s.answerInputs);
        else if (key == "a") decodeNumbers(value, s.answers);
        else if (key == "o") decodeTexts(value, key, s.chartObjectives);
        else if (key == "b") decodeTexts(value, key, s.chartBenefits);
        else if (key == "t") decodeTexts(value, key, s.chartFeatures);
        else if (key == "r") s.chartRowCount = decodeNumber(value, "section r");
        else if (key == "d") {
            if (value.size() != 8 || value.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                throw SuspendDataError("section d: not a script digest");
            }
            w.scriptDigest = value;
        } else if (key == "k") {
            w.completedOn = decodeText(value, "section k");
            if (!isCompletionDay(w.completedOn)) throw SuspendDataError("section k: not a day");
        }
        // Any other section is a newer player's: kept, to be written back as it came.
        else if (!decodeRecordSection(key, value, s.learnerRecord)) w.otherSections.push_back(section);
    }
    if (w.entryRecord.size() > static_cast<std::size_t>(kScriptRecordLength)) {
        throw SuspendDataError("section e: longer than an entry record");
    }
    return w;
}

std::string bookmarkOf(const std::string& entryRecord) {
    std::string digits = entryRecord.size() >= 18 ? entryRecord.substr(14, 4) : "";
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    while (!digits.empty() && digits.front() == ' ') digits.erase(0, 1);
    // The course's own entry record may pad its number with zeros ("0004"), the
    // bookmark command never does ("31"): the learning-management system always gets the plain number.
    if (digits.find_first_not_of("0123456789") == std::string::npos) {
        while (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
    }
    return digits;
}

SavedWork savedWorkOf(const StateFolder& folder, const std::string& scriptName) {
    SavedWork w;
    if (const auto text = folder.read(kResultsFile, kLargestResultsFile)) {
        std::string error;
        if (!restoreResultsText(*text, folder.where(kResultsFile), w.results, &error)) throw SuspendDataError(error);
    }
    // The copy is read whole (it has at most 9,999 records of 19 bytes).
    if (const auto script = folder.read(scriptName, (kMaxScriptRecords + 1) * kScriptRecordLength)) {
        if (script->size() >= kScriptHead) w.entryRecord = script->substr(kEntryOffset, kScriptRecordLength);
        // The copy is the course's script but for its entry record.
        w.scriptDigest = scriptDigest(*script);
    }
    if (const auto day = completionDay(folder)) w.completedOn = *day;
    if (const auto other = folder.read(kOtherSectionsFile, kLargestResultsFile)) {
        if (!other->empty()) w.otherSections = splitSections(*other);
    }
    return w;
}

void restoreSavedWork(const SavedWork& w, const std::filesystem::path& courseScript, StateFolder& folder,
                      const std::string& scriptName, const std::string& bookmark) {
    std::ifstream in(courseScript, std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), {});
    if (!in.eof() && !in) throw SuspendDataError("cannot read " + courseScript.string());
    if (script.size() < kScriptHead) throw SuspendDataError(courseScript.string() + " has no entry record");
    std::string entry = w.entryRecord.empty() ? script.substr(kEntryOffset, kScriptRecordLength) : w.entryRecord;
    entry.resize(kScriptRecordLength, ' ');
    if (!bookmark.empty()) {
        if (bookmark.size() > 4 || bookmark.find_first_not_of("0123456789") != std::string::npos) {
            throw SuspendDataError("the bookmark \"" + bookmark + "\" is no record number of 1 to 4 digits");
        }
        std::string digits = bookmark;
        digits.resize(4, ' ');
        entry.replace(14, 4, digits);
    }
    const std::string saved = bookmarkOf(entry);
    const std::size_t records = script.size() / kScriptRecordLength;
    const bool digestDiffers = !w.scriptDigest.empty() && w.scriptDigest != scriptDigest(script);
    if (!digestDiffers) {
        // The driver goes on from the bookmark: one past the script's end would stop the course.
        if (saved.find_first_not_of("0123456789") != std::string::npos) {
            throw SuspendDataError("the bookmark \"" + cp437::toUtf8(saved) + "\" is no record number");
        }
        if (!saved.empty() && std::stoul(saved) > records) {
            throw SuspendDataError("the bookmark " + saved + " lies past the end of this course's lesson script (" +
                                   std::to_string(records) + " records)");
        }
    }
    // Work of an older player names no digest. Its bookmark is then trusted only
    // where this script could have written it (just after a bookmark command) or
    // where the script's own entry record points; anywhere else it was saved with
    // another script, and would land inside some other command.
    const auto bookmarkFits = [&] {
        if (saved.empty() || saved == bookmarkOf(script.substr(kEntryOffset, kScriptRecordLength))) return true;
        const std::size_t at = std::stoul(saved);
        return at >= 2 && script.compare((at - 2) * kScriptRecordLength, 2, kBookmarkCode) == 0;
    };
    const bool olderWork = w.scriptDigest.empty() && !w.entryRecord.empty();
    if (digestDiffers || (olderWork && !bookmarkFits())) {
        // The older script's own copy is gone. Its head with the saved entry record,
        // a record longer where the course's script is only its head, is never the
        // course's script: the start-up makes a fresh copy and says the course changed.
        const std::size_t courseSize = script.size();
        script = script.substr(0, kEntryOffset) + entry;
        if (script.size() == courseSize) script.append(kScriptRecordLength, ' ');
    } else {
        script.replace(kEntryOffset, kScriptRecordLength, entry);
    }
    folder.replaceWith(scriptName, script);
    saveResults(folder, w.results);
    // The course completed, as the desktop's completion record keeps it: the day is all it tells.
    if (w.completedOn.empty()) {
        forgetCompletion(folder);
    } else {
        std::tm day{};
        day.tm_year = std::stoi(w.completedOn.substr(0, 4)) - 1900;
        day.tm_mon = std::stoi(w.completedOn.substr(5, 2)) - 1;
        day.tm_mday = std::stoi(w.completedOn.substr(8, 2));
        day.tm_hour = 12;
        recordCompletion(folder, timegm(&day));
    }
    std::string other;
    for (const std::string& section : w.otherSections) other += (other.empty() ? "" : ";") + section;
    if (other.empty()) folder.remove(kOtherSectionsFile);
    else folder.replaceWith(kOtherSectionsFile, other);
}

}  // namespace sc
