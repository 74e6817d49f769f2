// profile: the learner writes down what they know about one customer - a page
// of customer characteristics and three pages about a key person there - and
// gets the "CUSTOMER CHARACTERISTICS" and "KEY PERSONNEL PROFILE" sheets for the
// Program Guide, or the pages on the screen when the printer fails. The entries
// live only while the program runs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "forms/form_engine.hpp"
#include "forms/form_layout.hpp"
#include "forms/form_programs.hpp"
#include "frame/frame.hpp"

namespace sc {
namespace {

constexpr std::string_view kTitle = " C  U  S  T  O  M  E  R     P  R  O  F  I  L  E  ";
static_assert(kTitle.size() == 49);

// The title box's colours: black, or a palette slot of the block.
enum class Ink { Black, Screen, Box, Title };

// A run of equal cells of the title box (or a text, when one is given).
struct TitleRun {
    int row, column, count;
    std::uint8_t ch;
    std::string_view text;
    Ink foreground, background;
};

constexpr std::uint8_t kLowerHalf = 220, kLeftHalf = 221, kRightHalf = 222, kUpperHalf = 223, kFullBlock = 219,
                       kRule = 196;

// Rows 1-4: the box with its black shadow on the right and below; row 21: the
// rule between the work area and the explanations.
constexpr std::array<TitleRun, 14> kTitleBox = {{
    {1, 1, 79, ' ', {}, Ink::Black, Ink::Box},
    {1, 80, 1, kLowerHalf, {}, Ink::Screen, Ink::Screen},
    {2, 1, 1, ' ', {}, Ink::Black, Ink::Box},
    {2, 2, 13, kLeftHalf, {}, Ink::Black, Ink::Box},
    {2, 15, 1, ' ', {}, Ink::Black, Ink::Box},
    {2, 16, 0, 0, kTitle, Ink::Title, Ink::Box},
    {2, 65, 1, ' ', {}, Ink::Black, Ink::Box},
    {2, 66, 13, kRightHalf, {}, Ink::Black, Ink::Box},
    {2, 79, 1, ' ', {}, Ink::Black, Ink::Box},
    {2, 80, 1, kFullBlock, {}, Ink::Black, Ink::Screen},
    {3, 1, 79, ' ', {}, Ink::Black, Ink::Box},
    {3, 80, 1, kFullBlock, {}, Ink::Black, Ink::Screen},
    {4, 2, 79, kUpperHalf, {}, Ink::Black, Ink::Screen},
    {21, 1, 80, kRule, {}, Ink::Black, Ink::Screen},
}};

constexpr std::string_view kCustomerLabels[] = {
    "> CUSTOMER NAME:       ",
    "> MARKET SEGMENT:      ",
    "> ADDRESS:             ",
    "> CHARACTERISTICS:     ",
};

// The key personnel sheet's items, one for each of fields 5 to 16.
constexpr std::string_view kKeyPersonnelLabels[] = {
    "> NAME:               ", "> GREET AS:           ", "> TELEPHONE:          ", "> POSITION:           ",
    "> TIME WITH COMPANY:  ", "> EXPERIENCE:         ", "> FAMILY STATUS:      ", "> AFFILIATIONS:       ",
    "> OTHER INTERESTS:    ", "> COMMUNICATION STYLE:", "> BEST APPROACH:      ", "> NOTES:              ",
};
constexpr std::size_t kCustomerLabelWidth = 23, kKeyPersonnelLabelWidth = 22;
static_assert(std::all_of(std::begin(kCustomerLabels), std::end(kCustomerLabels),
                          [](auto l) { return l.size() == kCustomerLabelWidth; }));
static_assert(std::all_of(std::begin(kKeyPersonnelLabels), std::end(kKeyPersonnelLabels),
                          [](auto l) { return l.size() == kKeyPersonnelLabelWidth; }));

constexpr int kEntryHeadingBlank = 40, kFallbackHeadingBlank = 70;
constexpr int kHandBackRow = 10;

// Characters from `first` (from 0) of a value, `count` of them or all the rest.
std::string part(const std::string& value, std::size_t first, std::size_t count = std::string::npos) {
    return first < value.size() ? value.substr(first, count) : std::string();
}

class Profile {
public:
    Profile(Machine& machine, CourseState& state) : machine_(machine), state_(state), form_(machine, state, kProfileStyle) {}

    void setUpScreen();
    void enterPages();
    bool printing() const { return form_.printing(); }
    void printOrShow();
    // The entries into the learner's record, under the labels of the sheets.
    void noteEntries() const;

private:
    int colour(Ink ink) const;
    std::span<const FormField> pageFields(const ProfilePageRow& page) const;
    std::span<FieldEntry> pageEntries(const ProfilePageRow& page);
    // The value a field keeps: a two-line field's first line padded to the width, then its second line.
    std::string value(int field) const;
    // The work area cleared for the next page, under that page's heading.
    void nextPage(const ProfilePageRow& page, int headingBlank);
    void showHeading(const ProfilePageRow& page);

    std::vector<std::string> customerSheet() const;
    std::vector<std::string> keyPersonnelSheet() const;
    void showOnScreen();

    Machine& machine_;
    CourseState& state_;
    FormEngine form_;
    const std::vector<FormField> fields_ = profileFields();
    std::vector<FieldEntry> entries_ = std::vector<FieldEntry>(kProfileFieldTable.size());
    std::array<bool, kProfilePageTable.size()> pageFlags_{};
    std::string_view standingHeading_;
};

int Profile::colour(Ink ink) const {
    switch (ink) {
        case Ink::Black:
            return 0;
        case Ink::Screen:
            return static_cast<int>(whole(state_.palette0));
        case Ink::Box:
            return static_cast<int>(whole(state_.palette2));
        case Ink::Title:
            return static_cast<int>(whole(state_.palette14));
    }
    return 0;
}

std::span<const FormField> Profile::pageFields(const ProfilePageRow& page) const {
    return std::span(fields_).subspan(static_cast<std::size_t>(page.firstField - 1),
                                      static_cast<std::size_t>(page.lastField - page.firstField + 1));
}

std::span<FieldEntry> Profile::pageEntries(const ProfilePageRow& page) {
    return std::span(entries_).subspan(static_cast<std::size_t>(page.firstField - 1),
                                       static_cast<std::size_t>(page.lastField - page.firstField + 1));
}

std::string Profile::value(int field) const {
    const FieldEntry& e = entries_[static_cast<std::size_t>(field - 1)];
    return e.line1 + e.line2;
}

void Profile::setUpScreen() {
    Display& d = machine_.display;
    d.setTextMode(80);
    d.setColours(0, colour(Ink::Screen));
    d.setBorder(colour(Ink::Screen));
    d.clear();
    d.setCursorVisible(false);
    state_.promptCode = state_.endPromptBase + state_.endPromptWide + state_.endPromptKey;
    for (const TitleRun& run : kTitleBox) {
        d.setColours(colour(run.foreground), colour(run.background));
        form_.printAt({run.row, run.column},
                      run.text.empty() ? std::string(static_cast<std::size_t>(run.count), static_cast<char>(run.ch))
                                       : std::string(run.text));
    }
    showHeading(kProfilePageTable.front());
}

void Profile::showHeading(const ProfilePageRow& page) {
    form_.normalColour();
    form_.showHeading(kProfileHeadingPlace, page.heading);
    standingHeading_ = page.heading;
}

void Profile::nextPage(const ProfilePageRow& page, int headingBlank) {
    const bool newHeading = page.heading != standingHeading_;
    if (newHeading) form_.blank(kProfileHeadingPlace, headingBlank);
    form_.clearWorkArea();
    if (newHeading) showHeading(page);
}

void Profile::enterPages() {
    for (std::size_t p = 0; p < kProfilePageTable.size(); ++p) {
        const ProfilePageRow& page = kProfilePageTable[p];
        pageFlags_[p] = form_.enterPage(pageFields(page), pageEntries(page));
        if (p + 1 < kProfilePageTable.size()) nextPage(kProfilePageTable[p + 1], kEntryHeadingBlank);
    }
}

std::vector<std::string> Profile::customerSheet() const {
    const std::size_t address = static_cast<std::size_t>(fields_[2].width);
    const std::size_t characteristics = static_cast<std::size_t>(fields_[3].width);
    const std::string indent(5, ' ');
    return {
        indent + std::string(kCustomerHeading),
        "",
        "",
        std::string(kCustomerLabels[0]) + value(1),
        "",
        "",
        "",
        std::string(kCustomerLabels[1]) + value(2),
        "",
        "",
        std::string(kCustomerLabels[2]) + part(value(3), 0, address),
        std::string(kCustomerLabelWidth, ' ') + part(value(3), address),
        "",
        "",
        std::string(kCustomerLabels[3]),
        indent + part(value(4), 0, characteristics),
        indent + part(value(4), characteristics) + "\f",
    };
}

std::vector<std::string> Profile::keyPersonnelSheet() const {
    std::vector<std::string> lines = {"", "      " + std::string(kKeyPersonnelHeading)};
    // Five line feeds without a carriage return lead into the first item.
    std::string lead(5, '\n');
    const int firstField = kProfilePageTable[1].firstField;
    const int items = static_cast<int>(std::size(kKeyPersonnelLabels));
    for (int item = 0; item < items; ++item) {
        const int field = firstField + item;
        const FormField& f = fields_[static_cast<std::size_t>(field - 1)];
        const std::string v = value(field);
        const std::string label(kKeyPersonnelLabels[item]);
        if (f.lines == 1) {
            lines.push_back(lead + label + v);
        } else {
            const auto width = static_cast<std::size_t>(f.width);
            lines.push_back(lead + label + part(v, 0, width));
            lines.push_back(std::string(kKeyPersonnelLabelWidth, ' ') + part(v, width));
        }
        lead.clear();
        if (item + 1 < items) {
            lines.insert(lines.end(), {"", ""});
        } else {
            lines.back() += "\f";
        }
    }
    return lines;
}

void Profile::noteEntries() const {
    std::vector<FormEntry>& noted = state_.learnerRecord.profile;
    noted.clear();
    const std::size_t customerFields = std::size(kCustomerLabels);
    for (std::size_t f = 0; f < entries_.size(); ++f) {
        const std::string_view label =
            f < customerFields ? kCustomerLabels[f] : kKeyPersonnelLabels[f - customerFields];
        noted.push_back(recordedEntry(label, entries_[f]));
    }
}

void Profile::printOrShow() {
    const bool customer = pageFlags_[0];
    const bool keyPersonnel = std::any_of(pageFlags_.begin() + 1, pageFlags_.end(), [](bool f) { return f; });
    auto send = [](Printer& printer, const std::vector<std::string>& sheet) {
        printer.beginSheet();
        for (const auto& line : sheet) printer.line(line);
        printer.endSheet();
    };
    const bool printed = form_.print([&](Printer& printer) {
        if (customer) send(printer, customerSheet());
        if (keyPersonnel) send(printer, keyPersonnelSheet());
    });
    if (!printed) showOnScreen();
}

// The printer failed: the fault text, then each page with entries on a screen
// of its own under its own heading.
void Profile::showOnScreen() {
    form_.showFaultText();
    std::vector<const ProfilePageRow*> shown;
    for (std::size_t p = 0; p < kProfilePageTable.size(); ++p) {
        if (pageFlags_[p]) shown.push_back(&kProfilePageTable[p]);
    }
    if (shown.empty()) return;  // a fault needs a sheet, and a sheet needs a page with entries
    form_.clearWorkArea();
    showHeading(*shown.front());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            form_.spaceBarWait({24, kProfileStyle.fallbackPromptColumn});
            nextPage(*shown[i], kFallbackHeadingBlank);
        }
        form_.showStoredPage(pageFields(*shown[i]), pageEntries(*shown[i]));
    }
}

}  // namespace

void runProfile(Machine& machine, CourseState& state) {
    Profile profile(machine, state);
    Frame frame(machine, state);
    frame.promptWaitOrQuit();

    profile.setUpScreen();
    profile.enterPages();
    profile.noteEntries();
    if (profile.printing()) profile.printOrShow();

    frame.endLineAtRow(kHandBackRow);
    frame.handBack("2579", state.promptCode);
}

}  // namespace sc
