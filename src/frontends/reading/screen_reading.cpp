#include "frontends/reading/screen_reading.hpp"

#include <map>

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

// What is new on `after`, the line waited on last (see screen_reading.hpp).
std::vector<std::string> readNew(const ScreenText& before, const ScreenText& after) {
    struct Changed {
        Piece piece;
        std::string text;
    };
    std::vector<Changed> changed;
    std::vector<std::string> chosen;
    for (int r = 1; r <= ScreenText::kRows; ++r) {
        for (const Piece& p : piecesOfRow(after, r)) {
            std::string text = pieceText(after, p);
            if (text.empty()) continue;
            // Only the text counts: a frame or a picture drawn or taken away beside it is not read.
            if (pieceText(before, p) != text) {
                // A mark alone (an empty entry's pointer) says nothing to a listener.
                if (!trimmedLabel(text).empty()) changed.push_back({p, std::move(text)});
            } else if (highlightMovedOnto(before, after, p)) {
                chosen.push_back("chosen: " + text);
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
    std::vector<std::string> lines;
    bool waitRowChanged = false;
    int lineRow = 0;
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
        if (row == lineRow) {
            lines.back() += kPieceGap + c.text;
        } else {
            lines.push_back(c.text);
            lineRow = row;
        }
    }
    // A highlight is read only where it is all that changed: with new text (the next
    // field of a form, a new page) colours change for other reasons.
    if (lines.empty() && !waitRowChanged) lines = chosen;
    // The line waited on ends a reading of anything new; a moved highlight alone is its own answer.
    if (!chosen.empty() && lines == chosen) return lines;
    if (lines.empty() && !waitRowChanged) return lines;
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

std::vector<std::string> readChanges(const ScreenText& before, const ScreenText& after) {
    if (!before.sameShape(after)) return readWhole(after);
    if (auto echo = typedEcho(before, after)) return {*echo};
    return readNew(before, after);
}

std::vector<std::string> readWhole(const ScreenText& screen) {
    return readNew(ScreenText::blank(screen.mode()), screen);
}

std::vector<std::string> Listener::readNext(const Display& display) {
    if (heardOnce_ && display.changeCount() == heardChanges_) return {};
    ScreenText now = ScreenText::of(display);
    std::vector<std::string> lines = heardOnce_ ? readChanges(heard_, now) : readWhole(now);
    heard_ = std::move(now);
    heardChanges_ = display.changeCount();
    heardOnce_ = true;
    return lines;
}

}  // namespace sc::reading
