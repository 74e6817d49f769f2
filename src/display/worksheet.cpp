// worksheet: announces a worksheet of the Program Guide on the graphics screen -
// a background picture, "WORKSHEET" and the worksheet's name in large letters
// from the course's own font, and a few lines of the lesson text; then back to
// the driver.
#include <string>
#include <string_view>

#include "display/display_programs.hpp"
#include "display/graphics_page.hpp"
#include "state/picture_words.hpp"
#include "display/text_row.hpp"
#include "frame/frame.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

constexpr std::size_t kGlyphWords = 6;
constexpr unsigned kFirstGlyph = 32;
constexpr unsigned kLastGlyph = 131;
// Letters with a descender sit one pixel lower.
constexpr std::string_view kDescenders = ",gjpqy;";
constexpr int kLetterWidth = 5;
constexpr int kLetterHeight = 8;
constexpr int kTextColumn = 19;
// Of a record's characters shown, those above 128 are shown as blanks.
constexpr unsigned char kLastShownCode = 128;

struct WorksheetBanner {
    Machine& machine;
    CourseState& state;
    Display& d = machine.display;
    GraphicsScreen& g = d.graphics();
    WordArray font{worksheet::kFontWords};
    WordArray picture{worksheet::kPictureWords};
    int letterColumn = 7;
    int letterRow = 5;

    void run() {
        font.load(machine, state, worksheet::kFontImage);
        picture.load(machine, state, worksheet::kPictureImage);
        Frame frame(machine, state);
        frame.promptWaitOrQuit();

        d.clear();
        enterGraphicsScreen(d);
        // The single colour value 16: the adapter keeps four bits of it, black.
        g.setBackground(16 & 15);
        g.put(11, 21, picture.bytes(), kPutReplace);
        describePicture(d, state.programTexts, worksheet::kPictureImage, 21);

        drawLetters("WORKSHEET");
        ++letterColumn;
        drawLetters(state.params[1]);

        int row = worksheet::kFirstTextRow;
        for (long r = whole(state.textFirstRecord); r <= whole(state.textLastRecord); ++r, ++row) {
            const std::string record = machine.files.read(kTextFile, r);
            d.locate(checkedRow(machine, row, r), kTextColumn);
            for (long i = worksheet::kFirstShown; i <= worksheet::kLastShown; ++i) {
                const char c = record[static_cast<std::size_t>(i - 1)];
                d.print(std::string(1, static_cast<unsigned char>(c) > kLastShownCode ? ' ' : c));
            }
        }

        frame.handBack(worksheet::kHandBack.place, handBackCode(worksheet::kHandBack, state));
    }

    void drawLetters(std::string_view text) {
        for (char c : text) {
            drawLetter(c);
            ++letterColumn;
        }
    }

    // A character the font has no glyph for is drawn as the font's blank.
    void drawLetter(char c) {
        unsigned code = static_cast<unsigned char>(c);
        if (code < kFirstGlyph || code > kLastGlyph) code = ' ';
        const int x = kLetterWidth * letterColumn;
        int y = kLetterHeight * letterRow - kLetterHeight;
        if (kDescenders.find(c) != std::string_view::npos) ++y;
        g.put(x, y, font.words(kGlyphWords * (code - kFirstGlyph), kGlyphWords), kPutOver);
        g.noteLettering(x, y, kLetterWidth, kLetterHeight, static_cast<std::uint8_t>(code));
    }
};

}  // namespace

void runWorksheet(Machine& machine, CourseState& state) { WorksheetBanner{machine, state}.run(); }

}  // namespace sc
