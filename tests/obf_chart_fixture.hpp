#pragma once
// Running the product chart exercise headless: a course folder with a text file
// that holds the typical objective list (records 367 to 493) and the three help
// image files, palette slots of distinct colours, names of our own, and key
// scripts whose {snap:NAME} keep the screen at that moment of the run.

#include <map>
#include <string>
#include <vector>

#include "obf/obf_programs.hpp"
#include "platform/memory_image.hpp"
#include "program_fixture.hpp"

namespace sc::test {

// The screen at a moment of the run.
struct ScreenAt {
    Display::Page cells{};
    int row = 0, column = 0;
    bool cursorVisible = false;
    std::uint64_t beeps = 0;
    bool numLock = false;
    Clock::Duration elapsed{};  // animation time so far
};

// The characters of row r, columns from..from+count-1, of a kept screen, and an attribute.
inline std::string shown(const ScreenAt& s, int r, int from, int count) {
    std::string out;
    for (int c = from; c < from + count; ++c) out += static_cast<char>(s.cells[static_cast<std::size_t>((r - 1) * 80 + c - 1)].ch);
    return out;
}
inline std::uint8_t shownAttr(const ScreenAt& s, int r, int c) {
    return s.cells[static_cast<std::size_t>((r - 1) * 80 + c - 1)].attr;
}

// A help image file made from text art: every line one box row, all cells in one
// attribute (our own small tool: the row and column counts, then character and
// attribute bytes, in a memory image).
inline std::string helpImageFile(const std::vector<std::string>& art, std::uint8_t attribute) {
    std::size_t columns = 0;
    for (const auto& line : art) columns = std::max(columns, line.size());
    std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(art.size()), 0, static_cast<std::uint8_t>(columns), 0};
    for (auto line : art) {
        line.resize(columns, ' ');
        for (char c : line) {
            payload.push_back(static_cast<std::uint8_t>(c));
            payload.push_back(attribute);
        }
    }
    const auto image = makeMemoryImage(payload);
    return std::string(image.begin(), image.end());
}

// Line n (0..126) of the typical objective list: colour 1 + n mod 15, so line 13
// has the colour 14.
inline std::string listRecord(int n) {
    char record[48];
    std::snprintf(record, sizeof record, "%02dTypical objective %d", 1 + n % 15, n);
    return record;
}
inline std::string listText(int n) {
    std::string text = listRecord(n).substr(2);
    text.resize(38, ' ');
    return text;
}

// The text padded with blanks (or cut) to n characters: a line of an entry is 20.
inline std::string pad(std::string s, std::size_t n = 20) {
    s.resize(n, ' ');
    return s;
}

// Keys that type an entry: line 1, and line 2 when line 1 is not empty.
inline std::string entry(const std::string& line1, const std::string& line2 = "") {
    return line1.empty() ? "{Enter}" : line1 + "{Enter}" + line2 + "{Enter}";
}

// Keys of objective i: the objective, two features, the empty third that ends
// them, two benefits, and N at the change question.
inline std::string objectiveKeys(int i) {
    const std::string n = std::to_string(i);
    return entry("Objective " + n, "line two " + n) + entry("Feature " + n + "a") + entry("Feature " + n + "b") +
           "{Enter}" + entry("Benefit " + n + "a") + entry("Benefit " + n + "b") + "N";
}

// Colours of the palette slots the chart uses, all different: palette0 (lines),
// palette2 (even objectives), palette5 (odd ones: 9 - palette2), palette6, 10, 11, 14.
inline constexpr int kLines = 1, kEven = 3, kOdd = 6, kPlain = 14, kPrompt = 10, kTyping = 12, kRetype = 13;

class ChartProgramTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        state.palette0 = kLines;
        state.palette2 = kEven;
        state.palette5 = kOdd;  // 9 - palette2, as the course's palette has it
        state.palette6 = kPlain;
        state.palette10 = kPrompt;
        state.palette11 = kTyping;
        state.palette14 = kRetype;
        state.fillIns[1] = "product";
        state.offeringName = "Quill Pen";
        state.learnerFirstName = "Ada";
        state.learnerLastName = "Byron";
        state.companyName = "Inkwell Ltd";
        state.customerName = "Acme Stores";
        std::vector<std::string> lines = {"CHART LESSON", "HEADER"};
        for (long r = 3; r <= 366; ++r) lines.push_back("record " + std::to_string(r));
        for (int n = 0; n <= 126; ++n) lines.push_back(listRecord(n));
        openText(lines);
        writeFile(courseDir / "OBJE.HLP", helpImageFile({"+----------------+", "| OBJECTIVE HELP |", "+----------------+"}, 0x4F));
        writeFile(courseDir / "BENE.HLP", helpImageFile({"+--------------+", "| BENEFIT HELP |", "+--------------+"}, 0x2F));
        writeFile(courseDir / "FEAT.HLP", helpImageFile({"+--------------+", "| FEATURE HELP |", "+--------------+"}, 0x1F));
    }

    // A fresh course folder, machine and block for another run in the same test.
    void restart() {
        TearDown();
        SetUp();
    }

    // Runs obfprod (or another chart program) with the keys; {snap:NAME} keeps the
    // screen in snaps[NAME].
    HandBack run(const std::string& keys, ProgramFunction program = &runObfprod) {
        snaps.clear();
        keySource = std::make_unique<HeadlessKeys>(parseKeyScript(keys), [this](const std::string& name) {
            const Display& d = machine->display;
            snaps[name] = ScreenAt{d.page(0), d.cursorRow(), d.cursorColumn(), d.cursorVisible(),
                                   machine->keyboard.beepCount(), machine->keyboard.numLock(), machine->clock.elapsed()};
        });
        machine->keyboard.setSource(keySource.get());
        return handBackOf(program);
    }

    std::uint64_t beeps() const { return machine->keyboard.beepCount(); }
    int background(int r, int c) const { return attr(r, c) >> 4; }
    int foreground(int r, int c) const { return attr(r, c) & 15; }
    std::map<std::string, ScreenAt> snaps;
};

}  // namespace sc::test
