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
