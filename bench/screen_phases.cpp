/*
 * Builds named sequences of screens: a phase has a starting Display and the frames that follow it.
 * The walkthrough's frames come from playing the demo course; the other phases draw fixed text or
 * text from fixed seeds, so their content repeats from run to run. Typing and chart scrolling
 * change one Display step by step and store a copy after each step, so the order of drawing and
 * storing decides what a frame shows.
 */
#include "screen_phases.hpp"

#include <array>

#include "bench_support.hpp"

namespace sc::bench {
namespace {

// Lesson-like text: the words of a sales course, cut into lines of a width.
std::vector<std::string> lessonLines(int count, int width, unsigned seed) {
    static const std::array<const char*, 24> words = {
        "the",      "customer", "wants",   "objectives", "benefits", "features", "a",      "sale",
        "is",       "built",    "from",    "what",       "deliver",  "and",      "each",   "call",
        "planning", "reach",    "lower",   "costs",      "drivers",  "every",    "minute", "dispatch",
    };
    std::vector<std::string> lines;
    std::string line;
    // The generator depends on the seed alone, so a seed gives the same text on every call;
    // unsigned overflow simply wraps.
    unsigned state = seed;
    while (static_cast<int>(lines.size()) < count) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat in short cycles, so the word is picked from bit
        // 16 up.
        const std::string word = words[(state >> 16) % words.size()];
        // The 1 is the space before the word: at width 24, a line of 18 characters and "features"
        // make 27, so the line is stored and the word opens the next. The unfinished line left at
        // the end is dropped.
        if (static_cast<int>(line.size() + word.size() + 1) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return lines;
}

void printAt(Display& d, int row, int column, const std::string& text) {
    d.locate(row, column);
    d.print(text);
}

// A full page of lesson text: a heading bar, 21 lines of text, the prompt row.
Display lessonPage(int textColour, int background, int headingColour, int headingBackground, unsigned seed) {
    Display d;
    d.setTextMode(80);
    d.setCursorVisible(false);
    d.setColours(textColour, background);
    d.clear();
    d.setColours(headingColour, headingBackground);
    std::string heading = seed % 2 ? "  SELLING WITH OBJECTIVES" : "  THE CUSTOMER'S POINT OF VIEW";
    heading.resize(80, ' ');
    printAt(d, 1, 1, heading);
    d.setColours(textColour, background);
    const auto lines = lessonLines(21, 74, seed);
    // Rows 3 to 23; with at most 74 characters from column 4, a line ends by column 77.
    for (int i = 0; i < 21; ++i) printAt(d, 3 + i, 4, lines[static_cast<std::size_t>(i)]);
    d.setColours(14, background);
    printAt(d, 25, 48, "Press the SPACE BAR to continue.");
    return d;
}

}  // namespace

ScreenPhase walkthroughPhase() {
    ScreenPhase phase{"walkthrough", Display{}, demoScreens()};
    return phase;
}

ScreenPhase typingPhase() {
    Display d;
    d.setTextMode(80);
    d.setColours(15, 1);
    d.clear();
    d.setColours(14, 1);
    printAt(d, 2, 30, "CUSTOMER PROFILE");
    struct Field {
        int row;
        const char* label;
        const char* typed;
    };
    const Field fields[] = {
        {6, "Customer's company  ", "Harbor Freight Lines"},
        {8, "Contact's first name", "Dana"},
        {10, "Contact's last name ", "Reyes"},
        {12, "Their main objective", "fewer late deliveries"},
    };
    constexpr int kFieldColumn = 30;
    for (const Field& f : fields) {
        d.setColours(11, 1);
        printAt(d, f.row, 6, f.label);
        d.setColours(0, 3);
        // Blanks paint the field over columns 30 to 59, wide enough for the longest answer of 21
        // characters.
        printAt(d, f.row, kFieldColumn, std::string(30, ' '));
    }
    d.setColours(7, 1);
    printAt(d, 24, 6, "Type each answer, then press ENTER.");
    d.setCursorVisible(true);
    d.locate(fields[0].row, kFieldColumn);

    ScreenPhase phase{"typing", d, {}};
    for (const Field& f : fields) {
        d.locate(f.row, kFieldColumn);
        phase.frames.push_back(d);  // Enter: the cursor goes to the field
        d.setColours(0, 3);
        // One frame a character: 20 + 4 + 5 + 21 characters and the four cursor frames give 54.
        for (const char* c = f.typed; *c; ++c) {
            d.print(std::string(1, *c));
            phase.frames.push_back(d);
        }
    }
    return phase;
}

ScreenPhase pageFlipPhase() {
    const Display a = lessonPage(15, 1, 14, 4, 1);
    const Display b = lessonPage(11, 0, 15, 2, 2);
    ScreenPhase phase{"page_flips", a, {}};
    // The phase starts on a and flips to b first, so each of the 20 frames replaces a different
    // page and the last is the starting one.
    for (int i = 0; i < 10; ++i) {
        phase.frames.push_back(b);
        phase.frames.push_back(a);
    }
    return phase;
}

ScreenPhase chartScrollPhase() {
    // The scrolled body is rows 6 to 21, 16 lines, and columns 2 to 78; the outer borders in
    // columns 1 and 79 lie outside it and stay put.
    constexpr int kTop = 6, kLeft = 2, kBottom = 21, kRight = 78;
    constexpr char kVertical = '\xBA', kHorizontal = '\xCD';
    const std::string run(25, kHorizontal);
    Display d;
    d.setTextMode(80);
    d.setCursorVisible(false);
    d.setColours(0, 0);
    d.clear();
    d.setColours(15, 0);
    printAt(d, 1, 27, "OBF CHART FOR HARBOR FREIGHT LINES");
    printAt(d, 3, 2, "Product: FleetTrack");
    d.setColours(14, 0);
    printAt(d, 4, 1, "\xC9" + run + "\xCB" + run + "\xCB" + run + "\xBB");
    printAt(d, 22, 1, "\xC8" + run + "\xCA" + run + "\xCA" + run + "\xBC");
    for (int row = 5; row < 22; ++row) {
        printAt(d, row, 1, std::string(1, kVertical));
        printAt(d, row, 79, std::string(1, kVertical));
    }
    d.setColours(15, 4);
    printAt(d, 5, 2, "   CUSTOMER OBJECTIVES   ");
    printAt(d, 5, 28, "        BENEFITS         ");
    printAt(d, 5, 54, "        FEATURES         ");
    d.setColours(14, 0);
    printAt(d, 5, 27, std::string(1, kVertical));
    printAt(d, 5, 53, std::string(1, kVertical));
    d.setColours(7, 0);
    printAt(d, 23, 1, "The chart shows the objectives, benefits and features you typed.");
    printAt(d, 24, 1, "to record your results.  Use the PgUp/PgDn keys to scroll the chart.");

    // Five objectives of four line pairs: a line is three cells of 25 and the two inner borders.
    constexpr int kObjectives = 5;
    const auto words = lessonLines(kObjectives * 8 * 3, 24, 7);
    auto chartLine = [&](int n) {
        std::string line;
        for (int cell = 0; cell < 3; ++cell) {
            std::string text = " " + words[static_cast<std::size_t>(n * 3 + cell)];
            text.resize(25, ' ');
            line += (cell ? std::string(1, kVertical) : "") + text;
        }
        return line;
    };
    auto colour = [](int n) { return (n / 8) % 2 ? 2 : 3; };  // the objective's colour
    auto show = [&](int row, int n) {
        d.setColours(0, colour(n));
        printAt(d, row, kLeft, chartLine(n));
    };
    for (int i = 0; i < 16; ++i) show(kTop + i, i);

    ScreenPhase phase{"chart_scrolls", d, {}};
    int first = 0;  // the chart line at the top of the body
    for (int objective = 0; objective < 3; ++objective) {
        for (int step = 0; step < 8; ++step) {
            d.scrollUp(1, kTop, kLeft, kBottom, kRight, 0x00);
            ++first;
            show(kBottom, first + 15);
            phase.frames.push_back(d);
        }
    }
    for (int objective = 0; objective < 3; ++objective) {
        for (int step = 0; step < 8; ++step) {
            d.scrollDown(1, kTop, kLeft, kBottom, kRight, 0x00);
            --first;
            // Going back, first falls from 24 to 0, so the last frame shows the starting lines
            // again.
            show(kTop, first);
            phase.frames.push_back(d);
        }
    }
    return phase;
}

std::vector<ScreenPhase> allPhases() {
    std::vector<ScreenPhase> phases;
    phases.push_back(walkthroughPhase());
    phases.push_back(typingPhase());
    phases.push_back(pageFlipPhase());
    phases.push_back(chartScrollPhase());
    return phases;
}

}  // namespace sc::bench
