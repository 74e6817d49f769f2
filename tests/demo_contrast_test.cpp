// Every screen of the demo course is readable: on every snapshot of both
// walkthroughs, each cell that shows a character has a WCAG 2 contrast ratio of
// its foreground and background colours (relative luminance of the CGA colours)
// of at least 4.5:1 on text screens and 3:1 on graphics screens, the rule of
// platform/colour_contrast.hpp that `salescourse check` applies too. Lines, blocks and
// shades are shapes, not text: they are held to the 3:1 of graphical objects. A
// full block shows no background, so it has no contrast of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "demo_walkthrough.hpp"
#include "display_images.hpp"
#include "platform/cga_colours.hpp"
#include "platform/colour_contrast.hpp"
#include "platform/cp437.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;
using namespace sc::test;

// The colour pairs that are meant to stand out less, on the snapshots whose names
// begin with `snapshots`, each with its reason. Colours are CGA numbers.
struct Exception {
    const char* snapshots;
    int fg, bg;
    const char* why;
    std::uint8_t only = 0;  // when not 0, the one character it excepts (the chart's marker, 16)
};
const Exception kExceptions[] = {
    {"obf", 0, 6, "chart text on the brown block: the chart programs paint the blocks in 6 and 3 before any "
                  "entry, so slot 5 (9 - slot 2) is 6, at 4.0:1"},
    {"obf", 1, 0, "the charts' frame lines: slot 0 is also the forms' ground under their light text, too dark "
                  "a colour for a line on black"},
    {"obf", 15, 3,
     "the entry markers in the plain-text colour (slot 6), which is white for the text on black, on the cyan block: "
     "the markers stand on the brown block too, and no colour reads well on both",
     16},
    {"obf", 14, 3,
     "the marker being typed (slot 11) and the example chart's markers (slot 14) on the cyan block, as on the brown",
     16},
    {"obfprod-list", 6, 1, "the typical list's box lines are in slot 5, the brown block, on the blue of slot 0"},
    {"profile", 14, 3,
     "the form's title is in its entry colour (slot 14) on the title bar of slot 2, the chart's cyan block; slot 14 "
     "is also the help line's colour on black, and no colour reads well on both (check leaves it out too)"},
    {"profile", 0, 1, "the title bar's shadow, black on the form's blue"},
    {"profile", 1, 1, "the title bar's shadow, blue on blue"},
    {"worksheet", 3, 7, "lines of the worksheet picture that the font reads as underscores"},
    {"worksheet", 5, 7, "lines of the worksheet picture that the font reads as underscores"},
};

double contrast(std::uint32_t a, std::uint32_t b) { return contrastRatio(a, b); }

bool isShape(std::uint8_t ch) { return ch >= 176 && ch <= 223; }
bool isBlank(std::uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255 || ch == 219; }

// One character cell as the learner sees it.
struct TextCell {
    int row, column;
    std::uint8_t ch;
    std::uint32_t fg, bg;
};

// Text screens: the characters and attributes of the snapshot.
std::vector<TextCell> textCells(const nlohmann::json& snap) {
    std::vector<TextCell> cells;
    for (int r = 0; r < 25; ++r) {
        const auto bytes = cp437::fromUtf8(snap["rows"][r].get<std::string>());
        const std::string attrs = snap["attrs"][r].get<std::string>();
        for (std::size_t c = 0; bytes && c < bytes->size(); ++c) {
            const auto ch = static_cast<std::uint8_t>((*bytes)[c]);
            const int attr = std::stoi(attrs.substr(2 * c, 2), nullptr, 16);
            cells.push_back({r + 1, static_cast<int>(c) + 1, ch, cgaColour(attr & 15), cgaColour((attr >> 4) & 7)});
        }
    }
    return cells;
}

// Graphics screens: in the picture, every 8x8 cell of exactly two colours in which
// the pixels of one of them draw a character of the 8x8 font (text printed on a
// plain ground or over a picture alike). Lines, blocks and shades there are the
// drawn pictures' own, not text.
std::vector<TextCell> graphicsCells(const RgbImage& image) {
    std::vector<TextCell> cells;
    auto at = [&](int x, int y) {
        const auto* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    };
    for (int r = 0; r < image.height / 8; ++r) {
        for (int c = 0; c < image.width / 8; ++c) {
            std::set<std::uint32_t> colours;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) colours.insert(at(8 * c + x, 8 * r + y));
            if (colours.size() != 2) continue;
            for (const std::uint32_t fg : colours) {
                std::uint8_t rows[8] = {};
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        if (at(8 * c + x, 8 * r + y) == fg) rows[y] = static_cast<std::uint8_t>(rows[y] | 0x80 >> x);
                const auto ch = Font::font8x8().characterOf(rows);
                if (!ch || isBlank(*ch) || isShape(*ch)) continue;  // lines and blocks there are drawn
                const std::uint32_t bg = fg == *colours.begin() ? *colours.rbegin() : *colours.begin();
                cells.push_back({r + 1, c + 1, *ch, fg, bg});
                break;
            }
        }
    }
    return cells;
}

// Whether an exception covers the cell; `used` counts the cells of each exception.
bool excepted(const std::string& snapshot, const TextCell& cell, std::vector<int>& used) {
    for (std::size_t i = 0; i < std::size(kExceptions); ++i) {
        const auto& e = kExceptions[i];
        if (snapshot.rfind(e.snapshots, 0) == 0 && cgaColour(e.fg) == cell.fg && cgaColour(e.bg) == cell.bg &&
            (e.only == 0 || e.only == cell.ch)) {
            ++used[i];
            return true;
        }
    }
    return false;
}

std::string hex(std::uint32_t rgb) {
    char out[8];
    std::snprintf(out, sizeof out, "#%06X", rgb);
    return out;
}

TEST(WcagContrast, IsTheRatioOfTheRelativeLuminancesOfTheCgaColours) {
    EXPECT_NEAR(contrast(cgaColour(15), cgaColour(0)), 21.0, 0.01);
    EXPECT_NEAR(contrast(cgaColour(0), cgaColour(15)), 21.0, 0.01) << "either way round";
    EXPECT_NEAR(contrast(cgaColour(15), cgaColour(7)), 2.32, 0.01) << "white on light grey, the old quiz";
    EXPECT_NEAR(contrast(cgaColour(15), cgaColour(6)), 5.24, 0.01) << "white on brown, the quiz now";
    EXPECT_NEAR(contrast(cgaColour(5), cgaColour(1)), 2.08, 0.01) << "magenta on blue, the old graphics pages";
    EXPECT_NEAR(contrast(cgaColour(7), cgaColour(7)), 1.0, 1e-9);
}

class DemoContrast : public ::testing::TestWithParam<const char*> {
protected:
    const TemporaryFolder folder_{"salescourse-contrast", "for the test"};
    const fs::path root = folder_.path();
};

TEST_P(DemoContrast, EveryCharacterOnEveryScreenStandsOutFromItsGround) {
    const std::string output = GetParam();
    ASSERT_EQ(playDemoWalkthrough(root, demoKeys(output), output), 0) << readFile(root / "out.txt");
    int screens = 0;
    std::vector<int> used(std::size(kExceptions), 0);
    for (const auto& entry : fs::directory_iterator(root / "snaps")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const auto snap = nlohmann::json::parse(readFile(entry.path()));
        const bool graphics = snap["mode"] == "graphics";
        const auto cells = graphics ? graphicsCells(readPngImage(root / "snaps" / (name + ".png"))) : textCells(snap);
        ASSERT_FALSE(cells.empty()) << name << " shows no text";
        ++screens;
        // Failures are reported a run of cells of one row and one pair of colours at a time.
        std::map<std::tuple<int, std::uint32_t, std::uint32_t>, std::string> failures;
        for (const auto& cell : cells) {
            if (isBlank(cell.ch) || excepted(name, cell, used)) continue;
            const double least = isShape(cell.ch) || graphics ? kLeastGraphicsContrast : kLeastTextContrast;
            const double ratio = contrast(cell.fg, cell.bg);
            if (ratio >= least) continue;
            std::string& text = failures[{cell.row, cell.fg, cell.bg}];
            if (text.empty()) {
                std::ostringstream head;
                head.precision(2);
                head << std::fixed << "row " << cell.row << " from column " << cell.column << ", " << hex(cell.fg)
                     << " on " << hex(cell.bg) << " (" << ratio << ":1, at least " << least << "): ";
                text = head.str();
            }
            cp437::appendUtf8(text, cp437::toUnicode(cell.ch));
        }
        for (const auto& [where, text] : failures) ADD_FAILURE() << name << ": " << text;
    }
    EXPECT_GT(screens, 40) << "the walkthrough's snapshots";
    for (std::size_t i = 0; i < used.size(); ++i) {
        EXPECT_GT(used[i], 0) << "no cell needs the exception for " << kExceptions[i].snapshots << ": "
                              << kExceptions[i].why;
    }
}

INSTANTIATE_TEST_SUITE_P(BothOutputs, DemoContrast, ::testing::Values("screen", "print"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace sc
