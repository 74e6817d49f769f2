// checklist: a filled-in check list on the 80-column text screen - a heading,
// the list's text, and at eighteen fixed places a check mark or a short item
// text, all from the lesson's text file; then back to the driver.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "display/display_programs.hpp"
#include "display/text_row.hpp"
#include "frame/frame.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

using checklist::kCheckMarkPlaces;
using checklist::kPlaces;

// The places as the list keeps them: row, column, eighteen times.
constexpr std::string_view kPlaceNumbers =
    " 3,16,3,46,4,8,4,57,6,3,6,42,7,25,8,25,11,11,12,29,13,23,14,17,15,15,"
    "                    "
    "17,26,19,26,20,22,23,4,24,4";
// The places in kCheckMarkPlaces show the check mark and take no item record.
constexpr char kCheckMark = static_cast<char>(251);

constexpr long kHeadingWidth = 79;
constexpr std::size_t kRecordLength = kTextRecordLength;

struct Place {
    int row = 0;
    int column = 0;
};

std::array<Place, kPlaces + 1> readPlaces() {
    std::array<Place, kPlaces + 1> places{};
    std::string_view rest = kPlaceNumbers;
    auto nextNumber = [&rest] {
        const auto comma = rest.find(',');
        const long n = readNumber(rest.substr(0, comma));
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        return static_cast<int>(n);
    };
    for (int k = 1; k <= kPlaces; ++k) {
        places[static_cast<std::size_t>(k)].row = nextNumber();
        places[static_cast<std::size_t>(k)].column = nextNumber();
    }
    return places;
}

// A record runs on into the next one when its last character is not a blank.
bool continues(const std::string& record) { return record[kRecordLength - 1] != ' '; }

struct CheckList {
    Machine& machine;
    CourseState& state;
    Display& d = machine.display;
    std::array<Place, kPlaces + 1> places = readPlaces();

    void run() {
        Frame frame(machine, state);
        frame.promptWaitOrQuit();

        const long f = whole(state.textFirstRecord);
        // The list's colours come first, so the new screen is cleared in them.
        setColours(state.palette2);
        d.setTextMode(80);
        // The two heading records are always joined.
        static_assert(checklist::kHeadingRecords == 2);
        const std::string heading = read(f) + read(f + 1);
        d.setCursorVisible(false);
        d.locate(1, 1);
        d.print(columns(heading, 1, kHeadingWidth));

        setColours(state.palette4);
        const long list = f + checklist::kHeadingRecords;
        long row = checklist::kFirstListRow;
        for (long i = list; i < list + checklist::kListRecords; ++i, ++row) {
            const long at = i;
            std::string line = read(i);
            if (continues(line)) {
                // The first record's last character gives way to the join.
                line = line.substr(0, kRecordLength - 1) + read(++i);
            }
            d.setCursorVisible(false);
            d.locate(checkedRow(machine, row, at), 1);
            d.print(line);
        }

        setColours(state.palette6);
        long j = list + checklist::kListRecords;
        for (int k = 1; k <= kPlaces; ++k) {
            std::string mark;
            if (std::find(kCheckMarkPlaces.begin(), kCheckMarkPlaces.end(), k) != kCheckMarkPlaces.end()) {
                mark = std::string(1, kCheckMark);
            } else {
                const long at = j;
                std::string item = read(j++);
                if (continues(item)) item += read(j++);
                const auto end = item.find('>');
                if (end == std::string::npos) {
                    throw CourseError("the check list's item text for place " + std::to_string(k) +
                                          " has no \">\" to end it",
                                      machine.files.name(kTextFile), at);
                }
                mark = item.substr(0, end);
            }
            const Place& place = places[static_cast<std::size_t>(k)];
            d.setCursorVisible(false);
            d.locate(place.row, place.column);
            d.print(mark);
        }

        frame.endLineAtRow(1);
        frame.handBack(checklist::kHandBack.place, handBackCode(checklist::kHandBack, state));
    }

    std::string read(long record) const { return machine.files.read(kTextFile, record); }

    // Foreground from a palette slot on black, black border.
    void setColours(Number slot) {
        d.setColours(static_cast<int>(whole(slot)), 0);
        d.setBorder(0);
    }
};

}  // namespace

void runChecklist(Machine& machine, CourseState& state) { CheckList{machine, state}.run(); }

}  // namespace sc
