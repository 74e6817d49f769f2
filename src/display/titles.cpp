// titles: a framed title page on the graphics screen - an optional logo, an
// optional two-line title and lines of text with bullet marks and fill-ins - in
// the look the launching command's parameters choose; then back to the driver.
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_programs.hpp"
#include "display/graphics_page.hpp"
#include "state/picture_words.hpp"
#include "display/text_row.hpp"
#include "frame/frame.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr int kTextColumn = 8;

// The first "&" of a line and the digit after it give way to that fill-in;
// later markers stay. An "&" without a digit is plain text, as on text pages
// (taking it for fill-in 0 would swallow the character after it).
std::string fillIn(const CourseState& state, const std::string& line) {
    const auto p = line.find('&');
    if (p == std::string::npos) return line;
    const char digit = p + 1 < line.size() ? line[p + 1] : ' ';
    if (digit < '0' || digit > '9') return line;
    return line.substr(0, p) + state.fillIns[digit - '0'] + std::string(columnsFrom(line, static_cast<long>(p) + 3));
}

// A line's one leading blank is dropped; the cursor stays after the text.
void printLine(Display& display, std::string_view line) {
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    display.print(line);
}

struct TitlePage {
    Machine& machine;
    CourseState& state;
    Display& d = machine.display;
    GraphicsScreen& g = d.graphics();

    void run() {
        Frame frame(machine, state);
        frame.promptWaitOrQuit();

        const std::string screenWord = state.params[1];
        const bool samePage = screenWord == "SAME" || screenWord == "NODRAW";
        if (samePage) {
            if (d.mode() != ScreenMode::Graphics) {
                throw CourseError("titles is to draw over the present page (\"" + screenWord +
                                  "\"), but the screen is a text screen, not a graphics page");
            }
            d.setGraphicsTextColour(3);
        } else {
            if (whole(state.graphicsMode) != 1) {
                throw CourseError("the course's graphicsMode " + std::to_string(whole(state.graphicsMode)) +
                                  " is not the 320x200 graphics screen (mode 1)");
            }
            d.clear();
            enterGraphicsScreen(d);
        }
        setColours();
        if (screenWord == "NODRAW") {
            // The frame and the logo in the top left corner stay.
            g.fillBox(56, 13, 319, 56, 0);
            g.fillBox(13, 56, 319, 199, 0);
        } else if (!samePage) {
            drawPageFrame(g, static_cast<int>(whole(state.palette2)));
            if (screenWord == titles::kLogoWord) {
                g.put(4, 1, logo(), kPutReplace);
                describePicture(d, state.programTexts, state.pictureImage, 1);
            }
        }

        long bodyRow = readNumber(state.params[3]);
        const Bullet bullet(machine, state);
        long next = whole(state.textFirstRecord);
        long cutColumn = 1;

        if (state.params[2] == titles::kTitleWord) {
            // Only this start shows the title: a later start that gives no new
            // title word finds "NOTITLE".
            state.params[2] = "NOTITLE";
            for (int row : titles::kTitleRows) {
                const std::string line = fillIn(state, machine.files.read(kTextFile, next++));
                d.setCursorVisible(false);
                d.locate(row, kTextColumn);
                printLine(d, columns(line, 1, titles::kTitleWidth));
            }
        }

        for (long r = next; r <= whole(state.textLastRecord); ++r) {
            const std::string record = machine.files.read(kTextFile, r);
            const auto star = record.find('*');
            if (star != std::string::npos) cutColumn = static_cast<long>(star) + 2;
            const std::string line = fillIn(state, record);
            const int row = checkedRow(machine, bodyRow, r);
            if (star != std::string::npos) bullet.put(g, row);
            d.locate(row, kTextColumn);
            printLine(d, columns(line, cutColumn, titles::kBodyWidth));
            ++bodyRow;
        }

        frame.handBack(titles::kHandBack.place, handBackCode(titles::kHandBack, state));
    }

    // With a display flag set the page's background is the course's own colour.
    void setColours() {
        const bool fixed = CourseState::isTrue(state.displayFlagA) || CourseState::isTrue(state.displayFlagB);
        const long background = fixed ? whole(state.palette7) : readNumber(state.params[4]);
        setGraphicsColours(g, background, readNumber(state.params[5]));
    }

    // The logo the driver loaded into the picture buffer, as the bytes of its words.
    std::vector<std::uint8_t> logo() const {
        std::vector<std::uint8_t> bytes;
        for (std::int16_t word : state.pictureBuffer) {
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
        }
        return bytes;
    }
};

}  // namespace

void runTitles(Machine& machine, CourseState& state) { TitlePage{machine, state}.run(); }

}  // namespace sc
