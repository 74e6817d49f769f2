#pragma once
// Building lesson scripts for tests from commands laid out by their columns.

#include <string>
#include <vector>

#include "course_fixture.hpp"
#include "state/course_settings.hpp"
#include "state/record_text.hpp"

namespace sc::test {

// The records a command text occupies with the default command lengths.
inline std::vector<std::string> command(const std::string& text) {
    const int code = static_cast<int>(numberAt(text, 1, 2));
    long length = CourseSettings::defaultCommandLengths()[static_cast<std::size_t>(code)];
    if (code == 1) length += numberAt(text, 18, 2);
    if (code == 2) length += numberAt(text, 14, 2);
    if (code == 7) length += numberAt(text, 3, 2);
    return commandRecords(text, static_cast<std::size_t>(length / 19 + 1));
}

// A script (entry at record 4) of the commands in order.
inline std::vector<std::string> lesson(const std::vector<std::string>& commands) {
    std::vector<std::string> records;
    for (const auto& c : commands) {
        for (auto& r : command(c)) records.push_back(r);
    }
    return script(4, records);
}

// Set-screen: kind, palette, colours (three two-digit numbers), background, border.
inline std::string setScreen(const std::string& kind, const std::string& palette, const std::string& colours,
                             const std::string& background, const std::string& border) {
    return placed({{1, "12"}, {11, kind}, {12, palette}, {13, colours}, {19, background}, {21, border}});
}

// Define-layout: the slot and the definition of layout operands 6 to 24.
inline std::string defineLayout(int slot, const std::string& definition) {
    return placed({{1, "14"}, {3, std::to_string(slot)}, {4, definition}});
}

struct Page {
    std::string records = "00000000";  // first and last text record, four digits each
    std::string kind = "B", palette = "G", colours = "070301", background = "01", border = "02";
    std::string clearWindow = "01010101", textArea = "01012540", format = "0000";
    std::string heading = "H", headingPlace = "0101", prompt = "0", promptPos = "2539Q", promptColour = "3";
    std::string pause = "00", slot = "0", plain = " ";
};

inline std::string textPage(const Page& p) {
    return placed({{1, "06"}, {3, p.records}, {18, p.kind}, {19, p.palette}, {20, p.colours}, {26, p.background},
                   {28, p.border}, {30, p.clearWindow}, {38, p.textArea}, {46, p.format}, {50, p.heading},
                   {51, p.headingPlace}, {55, p.prompt}, {56, p.promptPos}, {61, p.promptColour}, {62, p.pause},
                   {64, p.slot}, {65, p.plain}});
}

inline std::string openText(const std::string& name) { return placed({{1, "08"}, {11, name}}); }
inline std::string stop() { return "03  9999"; }

}  // namespace sc::test

namespace sc::test {

// A lesson script with labels: `label("@ask")` names the record where the next
// command begins; a four-character "@xxx" in a command's text becomes that
// record number (four digits) when the script is built.
class LessonBuilder {
public:
    LessonBuilder& label(const std::string& name) {
        labels_.emplace_back(name, 4 + records_.size());
        return *this;
    }
    LessonBuilder& add(const std::string& text) {
        for (auto& r : command(text)) {
            r.resize(19, ' ');
            records_.push_back(r);
        }
        return *this;
    }
    std::vector<std::string> build() const {
        std::string all;
        for (const auto& r : records_) all += r;
        for (const auto& [name, record] : labels_) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%04zu", record);
            for (auto at = all.find(name); at != std::string::npos; at = all.find(name, at + 4)) all.replace(at, 4, digits);
        }
        std::vector<std::string> out;
        for (std::size_t i = 0; i < all.size(); i += 19) out.push_back(all.substr(i, 19));
        return script(4, out);
    }

private:
    std::vector<std::string> records_;
    std::vector<std::pair<std::string, std::size_t>> labels_;
};

// Set-prompt: prompt number, position (five characters), colour.
inline std::string setPrompt(int number, const std::string& pos, int colour) {
    return placed({{1, "13"}, {3, std::to_string(number)}, {4, pos}, {9, std::to_string(colour)}});
}

struct Question {
    std::string records = "00000000";
    std::string kind = "B", palette = "G", colours = "070301", background = "00", border = "00";
    std::string clearWindow = "01010101", textArea = "01012540", format = "0000";
    std::string heading = "H", headingPlace = "0101", slot = "0", promptPos = "2439Q", promptColour = "3";
    std::string plain = " ";
    std::string keys;                 // one character a key
    std::vector<std::string> targets; // a record number (four characters) a key
};

inline std::string question(const Question& q) {
    char extra[4];
    std::snprintf(extra, sizeof extra, "%02zu", 5 * q.keys.size());
    std::string table = q.keys;
    for (const auto& t : q.targets) table += t;
    return placed({{1, "02"}, {3, q.records}, {14, extra}, {16, q.kind}, {17, q.palette}, {18, q.colours},
                   {24, q.background}, {26, q.border}, {28, q.clearWindow}, {36, q.textArea}, {44, q.format},
                   {48, q.heading}, {49, q.headingPlace}, {53, q.slot}, {54, q.promptPos}, {59, q.promptColour},
                   {60, q.plain}, {61, table}});
}

// Branch on `answers`(element) through a table of record numbers.
inline std::string branch(int element, const std::vector<std::string>& targets) {
    std::string table;
    for (const auto& t : targets) table += t;
    char extra[4], index[4];
    std::snprintf(extra, sizeof extra, "%02zu", table.size());
    std::snprintf(index, sizeof index, "%02d", element);
    return placed({{1, "07"}, {3, extra}, {5, index}, {7, table}});
}

// Launch: the program name (four characters), the location flag, the argument list.
inline std::string launch(const std::string& name, const std::string& flag, const std::string& list,
                          const std::string& records = "00000000") {
    char extra[4];
    std::snprintf(extra, sizeof extra, "%02zu", list.size());
    return placed({{1, "01"}, {3, records}, {18, extra}, {20, name}, {24, flag}, {25, list}});
}

inline std::string gotoRecord(const std::string& record) { return placed({{1, "03"}, {5, record}}); }

}  // namespace sc::test
