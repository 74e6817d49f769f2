#include "frontends/reading/screen_reading.hpp"

#include <algorithm>
#include <map>

#include "frontends/reading/spoken_text.hpp"
#include "platform/cp437.hpp"

namespace sc::reading {
namespace {

constexpr std::uint8_t kUnderscore = '_';
// The marks the course puts before items and headings (right- and left-pointing triangles).
constexpr std::uint8_t kRightMark = 0x10;
constexpr std::uint8_t kLeftMark = 0x11;
constexpr const char* kPieceGap = "   ";

bool sameCharacters(const ScreenText& a, int rowA, const ScreenText& b, int rowB, int first, int last) {
    for (int c = first; c <= last; ++c) {
        if (a.cell(rowA, c).ch != b.cell(rowB, c).ch) return false;
    }
    return true;
}

bool sameAttributes(const ScreenText& a, const ScreenText& b, const Piece& p) {
    for (int c = p.first; c <= p.last; ++c) {
        if (a.cell(p.row, c).attr != b.cell(p.row, c).attr) return false;
    }
    return true;
}

bool isTextCharacter(std::uint8_t ch) { return !isBlankCharacter(ch) && !isFrameCharacter(ch); }

// A typed character as a listener hears it: a blank has no sound of its own.
std::string spoken(const std::string& bytes) {
    bool allBlank = true;
    for (char ch : bytes) allBlank = allBlank && isBlankCharacter(static_cast<std::uint8_t>(ch));
    return allBlank ? "space" : cp437::toUtf8(bytes);
}

std::string bytesOf(const ScreenText& s, int row, int first, int last) {
    std::string out;
    for (int c = first; c <= last; ++c) out += static_cast<char>(s.cell(row, c).ch);
    return out;
}

// A key that only typed characters at the cursor, or erased them back to the
// field's underscores: the characters typed or erased.
std::optional<std::string> typedEcho(const ScreenText& before, const ScreenText& after) {
    if (!after.cursorVisible() || before.cursorRow() != after.cursorRow()) return std::nullopt;
    const int row = after.cursorRow();
    const int from = before.cursorColumn();
    const int to = after.cursorColumn();
    if (from == to) return std::nullopt;
    const int lo = std::min(from, to);
    const int hi = std::max(from, to) - 1;
    for (int r = 1; r <= ScreenText::kRows; ++r) {
        for (int c = 1; c <= after.columns(); ++c) {
            if (before.cell(r, c) == after.cell(r, c)) continue;
            if (r != row || c < lo || c > hi) return std::nullopt;
        }
    }
    // Typing fills underscores; erasing gives them back.
    const ScreenText& empty = to > from ? before : after;
    for (int c = lo; c <= hi; ++c) {
        const std::uint8_t ch = empty.cell(row, c).ch;
        if (ch != kUnderscore && !isBlankCharacter(ch)) return std::nullopt;
    }
    if (to > from) return spoken(bytesOf(after, row, lo, hi));
    return "erased " + spoken(bytesOf(before, row, lo, hi));
}

// Drops the course's marks, blanks and a label's colon from both ends of a label.
std::string trimmedLabel(std::string label) {
    static const std::string kMarks[] = {cp437::toUtf8(std::string(1, static_cast<char>(kRightMark))),
                                         cp437::toUtf8(std::string(1, static_cast<char>(kLeftMark))), " ", ":"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string& mark : kMarks) {
            if (mark != ":" && label.starts_with(mark)) {
                label.erase(0, mark.size());
                trimmed = true;
            }
            if (label.ends_with(mark)) {
                label.erase(label.size() - mark.size());
                trimmed = true;
            }
        }
    }
    return label;
}

// The heading of the box column a piece is in: the topmost text of the same columns
// as long as the frame on the piece's left goes up beside them.
std::string columnHeading(const ScreenText& s, const Piece& piece) {
    if (piece.first <= 1 || !isFrameCharacter(s.cell(piece.row, piece.first - 1).ch)) return {};
    std::string heading;
    for (int r = piece.row - 1; r >= 1 && isFrameCharacter(s.cell(r, piece.first - 1).ch); --r) {
        const std::string text = pieceText(s, {r, piece.first, piece.last});
        if (!text.empty()) heading = text;
    }
    return heading;
}

const Piece* pieceAt(const std::vector<Piece>& pieces, int column) {
    for (const Piece& p : pieces) {
        if (column >= p.first && column <= p.last) return &p;
    }
    return nullptr;
}

bool startsWithMark(const ScreenText& s, const Piece& p) {
    for (int c = p.first; c <= p.last; ++c) {
        const std::uint8_t ch = s.cell(p.row, c).ch;
        if (isBlankCharacter(ch)) continue;
        return ch == kRightMark;
    }
    return false;
}

// The same columns one row down: the next line of a chart's entry.
std::optional<Piece> pieceBelow(const ScreenText& s, const Piece& p) {
    if (p.row >= ScreenText::kRows) return std::nullopt;
    for (const Piece& below : piecesOfRow(s, p.row + 1)) {
        if (below.first == p.first && below.last == p.last) return below;
    }
    return std::nullopt;
}

// An entry of a box column that starts with the course's mark: its text with the
// lines under it up to the next mark or an empty line.
std::string wholeEntry(const ScreenText& s, const Piece& first) {
    std::string text = pieceText(s, first);
    for (auto next = pieceBelow(s, first); next && !startsWithMark(s, *next); next = pieceBelow(s, *next)) {
        const std::string more = pieceText(s, *next);
        if (more.empty()) break;
        text += " " + more;
    }
    return text;
}

// Whether the piece stands in a chart's row: two or more box columns under headings.
bool inChartRow(const ScreenText& s, const Piece& p) {
    int columns = 0;
    for (const Piece& other : piecesOfRow(s, p.row)) {
        if (!columnHeading(s, other).empty()) ++columns;
    }
    return columns >= 2;
}

// A sentence's end after an entry read in a run of entries.
std::string sentence(std::string text) {
    if (!text.empty() && std::string(".?!:").find(text.back()) == std::string::npos) text += '.';
    return text;
}

// The text of a whole row, its pieces three blanks apart.
std::string rowText(const ScreenText& s, int row) {
    std::string out;
    for (const Piece& p : piecesOfRow(s, row)) {
        const std::string text = pieceText(s, p);
        if (text.empty()) continue;
        if (!out.empty()) out += kPieceGap;
        out += text;
    }
    return out;
}

// The row whose text the cursor stands at the end of (on the last character of
// its piece or in the blanks after it): a prompt or a question waiting for its
// key. Nothing when the cursor is elsewhere.
std::optional<int> waitedOnRow(const ScreenText& s) {
    const int row = s.cursorRow();
    const int column = s.cursorColumn();
    const std::vector<Piece> pieces = piecesOfRow(s, row);
    const Piece* piece = pieceAt(pieces, column);
    if (!piece) return std::nullopt;
    int last = 0;
    for (int c = piece->first; c <= piece->last; ++c) {
        if (isTextCharacter(s.cell(row, c).ch)) last = c;
    }
    if (last == 0 || column < last) return std::nullopt;
    return row;
}

// How many cells of text on the screen have this attribute.
int cellsWithLook(const ScreenText& s, std::uint8_t attr) {
    int n = 0;
    for (int r = 1; r <= ScreenText::kRows; ++r) {
        for (int c = 1; c <= s.columns(); ++c) {
            const Cell cell = s.cell(r, c);
            if (cell.attr == attr && isTextCharacter(cell.ch)) ++n;
        }
    }
    return n;
}

// A piece whose text stayed and whose colours changed is the menu's choice when it
// took the rarer look: a highlight marks one item, the others share the plain one.
// On the graphics screen, a piece that a picture (the course's arrow) now stands
// right before is the choice.
bool highlightMovedOnto(const ScreenText& before, const ScreenText& after, const Piece& p) {
    // On the graphics screen the course points at the choice with a mark drawn in the cell before it.
    if (after.mode() == ScreenMode::Graphics) {
        return p.first > 1 && isFrameCharacter(after.cell(p.row, p.first - 1).ch) &&
               !isFrameCharacter(before.cell(p.row, p.first - 1).ch);
    }
    if (sameAttributes(before, after, p)) return false;
    for (int c = p.first; c <= p.last; ++c) {
        if (!isTextCharacter(after.cell(p.row, c).ch)) continue;
        const std::uint8_t now = after.cell(p.row, c).attr;
        const std::uint8_t then = before.cell(p.row, c).attr;
        return now != then && cellsWithLook(after, now) < cellsWithLook(after, then);
    }
    return false;
}

// A chart drawn anew: box columns under their headings, in at least two of them
// entries that start with the course's mark. It is read entry by entry, not row by
// row: each entry of the first column on a line of its own ("CUSTOMER OBJECTIVES:
// ..."), followed by the entries of the next column that start beside it, each
// followed by those of the column after it that start beside that one.
class ChartReading {
public:
    ChartReading(const ScreenText& screen, const std::vector<Piece>& pieces) {
        for (const Piece& p : pieces) {
            const std::string heading = columnHeading(screen, p);
            if (heading.empty()) continue;
            Column* column = nullptr;
            for (Column& c : columns_) {
                if (c.first == p.first && c.last == p.last) column = &c;
            }
            if (!column) column = &columns_.emplace_back(Column{p.first, p.last, heading, {}, false});
            const std::string text = pieceText(screen, p);
            const bool marked = startsWithMark(screen, p);
            if (marked || column->entries.empty()) {
                column->entries.push_back({p.row, text});
                column->marked = column->marked || marked;
            } else {
                column->entries.back().text += " " + text;
            }
            rows_.push_back(p);
        }
        std::sort(columns_.begin(), columns_.end(), [](const Column& a, const Column& b) { return a.first < b.first; });
        // A chart's columns all hold marked entries; a framed page's text has none.
        const bool allMarked =
            std::all_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.marked; });
        if (columns_.size() < 2 || !allMarked) {
            columns_.clear();
            rows_.clear();
        }
    }

    bool found() const { return !columns_.empty(); }
    // Whether the piece is read as part of the chart.
    bool holds(const Piece& p) const { return std::find(rows_.begin(), rows_.end(), p) != rows_.end(); }
    int firstRow() const {
        int row = ScreenText::kRows + 1;
        for (const Piece& p : rows_) row = std::min(row, p.row);
        return row;
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const Column& lead = columns_.front();
        const int firstLead = lead.entries.empty() ? ScreenText::kRows + 1 : lead.entries.front().row;
        // Entries beside the rows above the first one of the first column (a chart scrolled).
        if (std::string before = beside(1, 1, firstLead); !before.empty()) out.push_back(before);
        for (std::size_t i = 0; i < lead.entries.size(); ++i) {
            const Entry& e = lead.entries[i];
            const int next = i + 1 < lead.entries.size() ? lead.entries[i + 1].row : ScreenText::kRows + 1;
            std::string line = lead.heading + ": " + sentence(e.text);
            if (std::string more = beside(1, e.row, next); !more.empty()) line += " " + more;
            out.push_back(line);
        }
        return out;
    }

private:
    struct Entry {
        int row;
        std::string text;
    };
    struct Column {
        int first;
        int last;
        std::string heading;
        std::vector<Entry> entries;
        bool marked = false;  // an entry starts with the course's mark
    };

    // The entries of column `index` that start in rows from..to-1, each with those beside it.
    std::string beside(std::size_t index, int from, int to) const {
        if (index >= columns_.size()) return {};
        const std::vector<Entry>& entries = columns_[index].entries;
        std::string out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.row < from || e.row >= to) continue;
            const int next = i + 1 < entries.size() ? std::min(entries[i + 1].row, to) : to;
            if (!out.empty()) out += " ";
            out += columns_[index].heading + ": " + sentence(e.text);
            if (std::string more = beside(index + 1, e.row, next); !more.empty()) out += " " + more;
        }
        return out;
    }

    std::vector<Column> columns_;
    std::vector<Piece> rows_;
};

// What is new on `after`, the line waited on last (see screen_reading.hpp).
std::vector<std::string> readNew(const ScreenText& before, const ScreenText& after) {
    struct Changed {
        Piece piece;
        std::string text;
    };
    std::vector<Changed> changed;
    std::vector<std::string> chosen;
    bool chosenEntry = false;  // the chosen piece is an entry of a chart
    for (int r = 1; r <= ScreenText::kRows; ++r) {
        for (const Piece& p : piecesOfRow(after, r)) {
            std::string text = pieceText(after, p);
            if (text.empty()) continue;
            // Only the text counts: a frame or a picture drawn or taken away beside it is not read.
            if (pieceText(before, p) != text) {
                // A mark alone (an empty entry's pointer) says nothing to a listener.
                if (!trimmedLabel(text).empty()) changed.push_back({p, std::move(text)});
            } else if (highlightMovedOnto(before, after, p)) {
                // An entry of a chart is read whole; an empty one (its mark alone) by name.
                if (trimmedLabel(text).empty()) {
                    chosen.push_back("chosen: an empty entry");
                } else {
                    const bool entry = startsWithMark(after, p);
                    chosenEntry = entry && inChartRow(after, p);
                    chosen.push_back("chosen: " + (entry ? wholeEntry(after, p) : text));
                }
            }
        }
    }

    // A screen that scrolled: the shift most changed pieces are the pieces of the
    // screen before at; those pieces were read already.
    std::map<int, int> votes;
    for (const Changed& c : changed) {
        for (int shift = -(ScreenText::kRows - 1); shift < ScreenText::kRows; ++shift) {
            const int from = c.piece.row + shift;
            if (shift == 0 || from < 1 || from > ScreenText::kRows) continue;
            if (sameCharacters(before, from, after, c.piece.row, c.piece.first, c.piece.last)) ++votes[shift];
        }
    }
    int scrolled = 0;
    int most = 1;  // one piece found elsewhere is a coincidence, not a scroll
    for (const auto& [shift, count] : votes) {
        if (count > most) {
            most = count;
            scrolled = shift;
        }
    }

    const std::optional<int> waitRow = waitedOnRow(after);
    const std::optional<TypingField> field = typingField(after);
    std::vector<Changed> kept;
    bool waitRowChanged = false;
    for (const Changed& c : changed) {
        const int row = c.piece.row;
        if (scrolled != 0 &&
            sameCharacters(before, row + scrolled, after, row, c.piece.first, c.piece.last)) {
            continue;
        }
        if (!field && waitRow == row) {
            waitRowChanged = true;
            continue;
        }
        kept.push_back(c);
    }
    std::vector<Piece> keptPieces;
    for (const Changed& c : kept) keptPieces.push_back(c.piece);
    const ChartReading chart(after, keptPieces);
    std::vector<std::string> lines;
    int lineRow = 0;
    bool chartRead = false;
    // The words for each picture new on the screen, read in its place among the rows.
    std::vector<Display::PictureText> pictures;
    for (const Display::PictureText& p : after.pictures()) {
        if (std::find(before.pictures().begin(), before.pictures().end(), p) == before.pictures().end()) {
            pictures.push_back(p);
        }
    }
    std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    std::size_t picturesRead = 0;
    const auto readPicturesUpTo = [&](int row) {
        for (; picturesRead < pictures.size() && pictures[picturesRead].row <= row; ++picturesRead) {
            lines.push_back("Picture: " + cp437::toUtf8(pictures[picturesRead].text));
            lineRow = 0;
        }
    };
    for (const Changed& c : kept) {
        const int row = c.piece.row;
        readPicturesUpTo(row);
        if (chart.found() && !chartRead && row >= chart.firstRow()) {
            for (std::string& line : chart.lines()) lines.push_back(std::move(line));
            chartRead = true;
            lineRow = 0;
        }
        if (chart.found() && chart.holds(c.piece)) continue;
        if (row == lineRow) {
            lines.back() += kPieceGap + c.text;
        } else {
            lines.push_back(c.text);
            lineRow = row;
        }
    }
    readPicturesUpTo(ScreenText::kRows);
    // A highlight is read alone where it is all that changed. With new text, colours
    // change for other reasons (the next field of a form, a new page), but one entry
    // of a chart that took the highlight is where a change mode starts: it is named.
    if (lines.empty() && !waitRowChanged) {
        lines = chosen;
    } else if (chosen.size() == 1 && chosenEntry && !field) {
        lines.push_back(chosen.front());
    }
    // The line waited on ends a reading of anything new; a moved highlight alone is its own answer.
    if (!chosen.empty() && lines == chosen) return lines;
    // Typing moved on to another line or field though no text changed (a full line, then ENTER).
    const bool fieldMoved = field && (!before.cursorVisible() || before.cursorRow() != after.cursorRow());
    if (lines.empty() && !waitRowChanged && !fieldMoved) return lines;
    if (field) {
        std::string typing = "typing";
        if (!field->label.empty()) typing += ": " + field->label;
        lines.push_back(typing + ", " + std::to_string(field->width) + " characters");
    } else if (waitRow) {
        lines.push_back(rowText(after, *waitRow));
    }
    return lines;
}

}  // namespace

std::optional<TypingField> typingField(const ScreenText& s) {
    if (!s.cursorVisible()) return std::nullopt;
    const int row = s.cursorRow();
    const int column = s.cursorColumn();
    if (s.cell(row, column).ch != kUnderscore) return std::nullopt;
    int end = column;
    while (end < s.columns() && s.cell(row, end + 1).ch == kUnderscore) ++end;
    // What is typed so far runs left from the cursor up to two blanks, a colon, a
    // mark or a frame: the field's start.
    auto stops = [](std::uint8_t ch) {
        return isFrameCharacter(ch) || ch == ':' || ch == kRightMark || ch == kLeftMark;
    };
    int start = column;
    while (start > 1) {
        const std::uint8_t left = s.cell(row, start - 1).ch;
        if (stops(left)) break;
        if (isBlankCharacter(left)) {
            const std::uint8_t further = start > 2 ? s.cell(row, start - 2).ch : ' ';
            if (isBlankCharacter(further) || stops(further)) break;
        }
        --start;
    }
    const std::vector<Piece> pieces = piecesOfRow(s, row);
    const Piece* piece = pieceAt(pieces, column);
    TypingField field;
    field.width = end - start + 1;
    if (piece && start > piece->first) field.label = trimmedLabel(pieceText(s, {row, piece->first, start - 1}));
    if (field.label.empty() && piece) field.label = columnHeading(s, *piece);
    // A field's later lines, or a field under its label: the label of the rows just
    // above, passing over the field's own earlier lines (text inside its columns only).
    for (int r = row - 1; field.label.empty() && piece && r >= std::max(1, row - 3); --r) {
        const bool crossesStart =
            start > 1 && isTextCharacter(s.cell(r, start - 1).ch) && isTextCharacter(s.cell(r, start).ch);
        if (crossesStart) {
            field.label = trimmedLabel(pieceText(s, {r, piece->first, piece->last}));
            break;
        }
        if (start > piece->first) field.label = trimmedLabel(pieceText(s, {r, piece->first, start - 1}));
    }
    return field;
}

namespace {

// The lines in words (spoken_text.hpp). A field of two lines is read once, as
// such; a line that says what the line before it said (a title spaced out letter by
// letter over the same title) is read once.
std::vector<std::string> inWords(const std::vector<std::string>& shown) {
    std::vector<std::string> lines;
    std::string previousShown;
    for (const std::string& s : shown) {
        std::string line = spokenText(s);
        if (line.empty()) continue;
        if (!lines.empty() && line == lines.back()) {
            if (line.starts_with("blank, ") && s != previousShown) {
                lines.back() = "blank, 2 lines of" + line.substr(line.find(',') + 1);
            } else if (!line.starts_with("blank, ")) {
                continue;
            } else {
                lines.push_back(std::move(line));
            }
        } else {
            lines.push_back(std::move(line));
        }
        previousShown = s;
    }
    return lines;
}

}  // namespace

std::vector<std::string> readChanges(const ScreenText& before, const ScreenText& after) {
    if (!before.sameShape(after)) return readWhole(after);
    if (auto echo = typedEcho(before, after)) return {*echo};
    return inWords(readNew(before, after));
}

std::vector<std::string> readWhole(const ScreenText& screen) {
    return inWords(readNew(ScreenText::blank(screen.mode()), screen));
}

std::vector<std::string> readAgain(const ScreenText& screen) {
    std::vector<std::string> lines = readWhole(screen);
    lines.insert(lines.begin(), "The screen again:");
    return lines;
}

namespace {

// The screen's heading: the text of its two topmost rows that hold text, in words.
std::vector<std::string> headingOf(const ScreenText& s) {
    std::vector<std::string> heading;
    for (int r = 1; r <= ScreenText::kRows && heading.size() < 2; ++r) {
        std::string text = spokenText(rowText(s, r));
        if (!text.empty()) heading.push_back(std::move(text));
    }
    return heading;
}

}  // namespace

std::vector<std::string> Listener::readNext(const Display& display) {
    const bool sameCells = heardOnce_ && display.changeCount() == heardChanges_;
    // Only the cursor can have moved (to the next line of a full field): cheap to see.
    if (sameCells && display.cursorRow() == heard_.cursorRow() && display.cursorColumn() == heard_.cursorColumn() &&
        display.cursorVisible() == heard_.cursorVisible()) {
        return {};
    }
    ScreenText now = ScreenText::of(display);
    std::vector<std::string> lines = heardOnce_ ? readChanges(heard_, now) : readWhole(now);
    // A heading read out again: the page is new but its heading is the one heard last.
    const std::vector<std::string> heading = headingOf(now);
    if (heading.size() == 2 && lines.size() > 2 && std::equal(heading.begin(), heading.end(), lines.begin())) {
        if (heading == heading_) lines.erase(lines.begin(), lines.begin() + 2);
        heading_ = heading;
    }
    heard_ = std::move(now);
    heardChanges_ = display.changeCount();
    heardOnce_ = true;
    return lines;
}

}  // namespace sc::reading
