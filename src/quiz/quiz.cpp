// quiz: five true/false statements from the lesson text, each put on the quiz's
// own screen (a frame, the block letters T and F, an answer box). A right answer
// is acknowledged, a wrong one is answered with the statement's comment. Each
// answer, with the answer key's verdict, goes into the learner's record.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "quiz/quiz_programs.hpp"
#include "quiz/screen_lines.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {


constexpr std::string_view kAnswerPrompt = "Type T for True or F for False - ";
constexpr std::string_view kCorrect = "That is correct!";

// How long the typed letter stays in the box before the result replaces it. Keys typed
// meanwhile go with the typeahead that the space-bar wait empties: a space bar pressed
// before the result was on the screen does not pass over it.
constexpr Clock::Duration kAnswerShown = std::chrono::milliseconds(700);

constexpr int kBlack = 0;

// The characters of a box: its corners, its rows and its sides.
struct BoxLines {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, across, down;
};
constexpr BoxLines kSingleLines{218, 191, 192, 217, 196, 179};
constexpr BoxLines kDoubleLines{201, 187, 200, 188, 205, 186};

struct Box {
    int top, left, bottom, right;
    BoxLines lines;
    bool blankInside;
};
constexpr Box kScreenFrame{1, 2, 25, 79, kSingleLines, false};
constexpr Box kAnswerBox{17, 16, 23, 63, kDoubleLines, true};

// The block letters "T" and "F", drawn as runs of one character in a row.
constexpr std::uint8_t kFull = 219, kShade = 176;
struct Run {
    int row;
    std::uint8_t ch;
    int count;
    int column;
};
constexpr Run kLetterRuns[] = {
    {3, kFull, 17, 20},   {3, kFull, 15, 44},
    {4, kFull, 17, 20},   {4, kShade, 2, 37},  {4, kFull, 15, 44},  {4, kShade, 2, 59},
    {5, kShade, 3, 23},   {5, kFull, 5, 26},   {5, kShade, 8, 31},  {5, kFull, 6, 44},  {5, kShade, 11, 50},
    {6, kFull, 5, 26},    {6, kShade, 2, 31},  {6, kFull, 12, 44},
    {7, kFull, 5, 26},    {7, kShade, 2, 31},  {7, kFull, 12, 44},  {7, kShade, 2, 56},
    {8, kFull, 5, 26},    {8, kShade, 2, 31},  {8, kFull, 5, 44},   {8, kShade, 9, 49},
    {9, kFull, 5, 26},    {9, kShade, 2, 31},  {9, kFull, 5, 44},   {9, kShade, 2, 49},
    {10, kFull, 5, 26},   {10, kShade, 2, 31}, {10, kFull, 5, 44},  {10, kShade, 2, 49},
    {11, kShade, 5, 28},  {11, kShade, 5, 46},
};

// Where the statements and the comments are shown, as the quiz declares it.
using quiz::BlockPlace;
using quiz::kCommentPlace;
using quiz::kStatementPlace;

// Blanked before each statement: the statement rows, and the comment rows wide
// enough for a whole comment line (columns 23 to 62), so no end of the last
// comment stays standing in the box.
struct Blanking {
    int firstRow, lastRow, column, width;
};
constexpr Blanking kBlankBeforeStatement[] = {{13, 16, 25, 40}, {19, 22, 23, 40}};

class Quiz {
public:
    Quiz(Machine& machine, CourseState& state)
        : machine_(machine), state_(state), display_(machine.display), frame_(machine, state) {}

    [[noreturn]] void run() {
        frame_.promptWaitOrQuit();
        drawScreen();
        // Letter q of the course's answer key is the right answer to statement q.
        const int statements = static_cast<int>(answerKey().size());
        for (int q = 1; q <= statements; ++q) {
            putStatement(q);
            if (q < statements) waitForSpaceBar();
        }
        // The last statement and its result stay on the screen for the driver's prompt.
        frame_.endLineAtRow(1);
        frame_.handBack(quiz::kHandBack.place, handBackCode(quiz::kHandBack, state_));
    }

private:
    const std::string& answerKey() const { return state_.programTexts.quizAnswerKey; }

    void drawScreen() {
        display_.setTextMode(80);
        display_.setCursorVisible(false);
        display_.locate(1, 1);
        const int background = static_cast<int>(whole(state_.palette3));
        display_.setColours(kBlack, background);
        display_.setBorder(background);
        display_.clear();
        drawBox(kScreenFrame);
        for (const Run& run : kLetterRuns) {
            display_.locate(run.row, run.column);
            display_.print(std::string(static_cast<std::size_t>(run.count), static_cast<char>(run.ch)));
        }
        drawBox(kAnswerBox);
        display_.setColours(static_cast<int>(whole(state_.palette6)), background);
    }

    void drawBox(const Box& box) {
        const auto inner = static_cast<std::size_t>(box.right - box.left - 1);
        auto across = [&](std::uint8_t left, std::uint8_t right) {
            std::string row(1, static_cast<char>(left));
            row.append(inner, static_cast<char>(box.lines.across));
            row += static_cast<char>(right);
            return row;
        };
        const std::string side(1, static_cast<char>(box.lines.down));
        display_.locate(box.top, box.left);
        display_.print(across(box.lines.topLeft, box.lines.topRight));
        for (int row = box.top + 1; row < box.bottom; ++row) {
            display_.locate(row, box.left);
            display_.print(side);
            if (box.blankInside) display_.print(std::string(inner, ' '));
            display_.locate(row, box.right);
            display_.print(side);
        }
        display_.locate(box.bottom, box.left);
        display_.print(across(box.lines.bottomLeft, box.lines.bottomRight));
    }

    void putStatement(int q) {
        for (const Blanking& b : kBlankBeforeStatement) {
            for (int row = b.firstRow; row <= b.lastRow; ++row) {
                display_.locate(row, b.column);
                display_.print(std::string(static_cast<std::size_t>(b.width), ' '));
            }
        }
        const std::vector<RecordLine> statement = showBlock(kStatementPlace, q);

        display_.locate(20, 23);
        display_.setCursorVisible(true);
        display_.print(kAnswerPrompt);
        discardKeys();
        const char letter = readAnswer();
        display_.setCursorVisible(false);
        display_.print(std::string(1, letter));
        machine_.clock.sleep(kAnswerShown);
        display_.locate(20, 23);
        display_.print(std::string(36, ' '));

        const char key = answerKey()[static_cast<std::size_t>(q - 1)];
        state_.learnerRecord.noteQuizAnswer(q, static_cast<int>(answerKey().size()), joined(statement), letter, key);
        if (letter != key) {
            showBlock(kCommentPlace, q);
        } else {
            display_.locate(20, 32);
            display_.print(kCorrect);
            readBlock(kCommentPlace);  // passed over unseen
        }
    }

    // The records of the next block of the text: from the record offset up to the
    // next record, other than the block's first, that holds ">"; the offset moves
    // past them, so it stands at the first record of the block after.
    std::vector<RecordLine> readBlock(const BlockPlace& place) {
        std::vector<RecordLine> lines;
        for (;;) {
            const long record = whole(state_.textFirstRecord) + offset_;
            const std::string text = machine_.files.read(kTextFile, record);
            if (!lines.empty() && text.find('>') != std::string::npos) return lines;
            lines.push_back({record, std::string(columns(text, place.fromChar, place.width))});
            ++offset_;
        }
    }

    std::vector<RecordLine> showBlock(const BlockPlace& place, int q) {
        const std::string what = std::string(place.name) + " " + std::to_string(q) + " of the quiz";
        std::vector<RecordLine> lines = readBlock(place);
        showLines(display_, lines, place.firstRow, place.lastRow, place.column, machine_.files.name(kTextFile), what);
        return lines;
    }

    // A statement's lines as one text, for the learner's record.
    static std::string joined(const std::vector<RecordLine>& lines) {
        std::string text;
        for (const RecordLine& line : lines) {
            const std::string part = withoutOuterBlanks(line.text);
            if (part.empty()) continue;
            if (!text.empty()) text += ' ';
            text += part;
        }
        return text;
    }

    // The answer is read a character at a time: lower-case letters count as
    // capitals, and only T and F are taken; every other character beeps.
    char readAnswer() {
        for (;;) {
            auto c = static_cast<unsigned char>(nextCharacter());
            if (c > 96) c = static_cast<unsigned char>(c - 32);
            if (c == 'T' || c == 'F') return static_cast<char>(c);
            machine_.keyboard.beep();
        }
    }

    void waitForSpaceBar() {
        display_.locate(24, 39);
        discardKeys();
        display_.print(state_.pressKeyText);
        while (nextCharacter() != ' ') machine_.keyboard.beep();
        display_.locate(24, 3);
        display_.print(std::string(75, ' '));
    }

    // One character from the keyboard: an extended key comes as two, its zero
    // first and then its scan code.
    char nextCharacter() {
        if (pending_.empty()) pending_ = waitForKey(machine_.keyboard);
        const char c = pending_.front();
        pending_.erase(0, 1);
        return c;
    }

    void discardKeys() {
        machine_.keyboard.discardTypeahead();
        pending_.clear();
    }

    Machine& machine_;
    CourseState& state_;
    Display& display_;
    Frame frame_;
    long offset_ = 0;      // the next record to read, counted from textFirstRecord; never goes back
    std::string pending_;  // characters of a key read but not yet taken
};

}  // namespace

void runQuiz(Machine& machine, CourseState& state) { Quiz(machine, state).run(); }

}  // namespace sc
