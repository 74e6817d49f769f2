/*
 * Translates a help box between its binary memory image and editable text art. On the way to text,
 * parseHelpFile slices the file into cells, extra and tail, then the attribute bytes get
 * one-character keys and the cells are printed as two grids. On the way back, the lines are first
 * gathered by section; sizes are compared and bytes built after the last line, so sections and
 * settings may come in a free order. What the grids cannot show travels in lines of its own. The
 * problem check shares the same parser but adds the display limits, which the converters do not
 * apply.
 */
#include "authoring/helpbox_converter.hpp"

#include <map>
#include <optional>

#include "authoring/authoring_error.hpp"
#include "authoring/file_bytes.hpp"
#include "authoring/source_lines.hpp"
#include "platform/cp437.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

// Both directions share this default: the text leaves out a segment equal to it, and the reader
// starts from it when there is no segment line. Changing it alters what existing texts without
// that line produce.
constexpr std::uint16_t kScreenSegment = 0xB800;
constexpr char32_t kNulGlyph = 0x2400;    // ␀ stands for byte 0, which shows as a blank
constexpr char32_t kNoBreakSpace = 0xA0;  // byte 255, also a blank on the screen
// Keys are handed out in this order, 90 at most. The bar, '#' and '=' are absent: the parser
// refuses a bar as a key, and the other two have a meaning of their own in a colour line.
const std::u32string kKeys =
    U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+-./:;<>?@^_~()[]{},'`\\";

// Indexed by half an attribute byte. The names appear just in the remark after '#', which the
// reader cuts off, so rewording them changes no converted file.
const char* const kColourNames[16] = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

// The lead byte's top bits tell how many continuation bytes follow, and each of those adds six
// bits. For E2 90 80 the lead gives 2, then 2 << 6 | 0x10 is 0x90, then 0x90 << 6 | 0 is 0x2400. A
// stray continuation byte, a sequence cut off by the end or a wrong following byte gives nullopt
// for the whole string.
std::optional<std::u32string> decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more = 0;
        char32_t c = b;
        if (b >= 0x80) {
            if ((b >> 5) == 6) {
                more = 1, c = b & 0x1F;
            } else if ((b >> 4) == 14) {
                more = 2, c = b & 0x0F;
            } else if ((b >> 3) == 30) {
                more = 3, c = b & 0x07;
            } else {
                return std::nullopt;
            }
        }
        for (int k = 1; k <= more; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return std::nullopt;
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (n & 0x3F);
        }
        out += c;
        i += static_cast<std::size_t>(more) + 1;
    }
    return out;
}

std::string utf8(char32_t c) {
    std::string out;
    cp437::appendUtf8(out, c);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The spans point into the file given to parseHelpFile, so its bytes must outlive the box. The
// three spans follow one another: cells and extra make up the payload after its two size words,
// tail is what follows the payload.
struct Box {
    unsigned segment = kScreenSegment, offset = 0;
    long rows = 0, columns = 0;
    std::span<const std::uint8_t> cells, extra, tail;
};

// The parts of a help file; nullopt (with the reason) when it is no whole help box.
std::optional<Box> parseHelpFile(std::span<const std::uint8_t> file, std::string* why) {
    // The size test stands first so that an empty file is not indexed; it also makes the header
    // words below and the subtraction from the file's size valid.
    if (file.size() < kMemoryImageHeader || file[0] != kMemoryImageMark) {
        *why = "is not a memory image (it does not begin with the mark byte 253)";
        return std::nullopt;
    }
    const std::size_t length = word(file, 5);
    // A longer file is accepted, and its surplus becomes the tail.
    if (file.size() - kMemoryImageHeader < length) {
        *why = "is shorter than its header's length of " + std::to_string(length) + " bytes";
        return std::nullopt;
    }
    const auto payload = file.subspan(kMemoryImageHeader, length);
    if (payload.size() < 4) {
        *why = "holds no box size (its payload is " + std::to_string(payload.size()) + " bytes)";
        return std::nullopt;
    }
    Box box;
    box.segment = word(file, 1);
    box.offset = word(file, 3);
    box.rows = word(payload, 0);
    box.columns = word(payload, 2);
    // Two bytes a cell: 3 rows of 20 columns need 120 bytes, so the payload must hold at least 124
    // with its size words. The comparison below subtracts those 4 bytes, which is valid because of
    // the check above.
    const std::size_t cellBytes = 2 * static_cast<std::size_t>(box.rows) * static_cast<std::size_t>(box.columns);
    if (payload.size() - 4 < cellBytes) {
        *why = "is a box of " + std::to_string(box.rows) + " rows and " + std::to_string(box.columns) +
               " columns, which needs " + std::to_string(4 + cellBytes) + " bytes, but it holds " +
               std::to_string(payload.size());
        return std::nullopt;
    }
    box.cells = payload.subspan(4, cellBytes);
    box.extra = payload.subspan(4 + cellBytes);
    box.tail = file.subspan(kMemoryImageHeader + length);
    return box;
}

}  // namespace

// Gathers as many problems as it can instead of stopping at the first, except where the file
// cannot be read further.
std::vector<std::string> helpBoxProblems(std::span<const std::uint8_t> file) {
    std::string why;
    if (file.size() < kMemoryImageHeader || file[0] != kMemoryImageMark)
        return {"is not a memory image (it does not begin with the mark byte 253)"};
    std::vector<std::string> out;
    const std::size_t length = word(file, 5);
    // Tested before parsing, so a file that is both too long for the buffer and cut short reports
    // both. The limit equals 4 size bytes plus 2 * 1539 cell bytes; extra bytes count against it
    // as well.
    if (length > kHelpBufferBytes) {
        out.push_back("holds " + std::to_string(length) + " bytes, more than the " + std::to_string(kHelpBufferBytes) +
                      " of the help buffer");
    }
    const auto box = parseHelpFile(file, &why);
    if (!box) {
        out.push_back(why);
        return out;
    }
    if (box->rows > kHelpBoxMostRows)
        out.push_back("has " + std::to_string(box->rows) + " rows; a help box has at most 25");
    if (box->columns > kHelpBoxMostColumns)
        out.push_back("has " + std::to_string(box->columns) + " columns; a help box has at most 80");
    // A separate limit, because rows and columns can each pass while their product does not: 25 by
    // 80 is 2000 cells. The product is small here, since parseHelpFile has shown that the cells
    // fit in a 16-bit length.
    if (box->rows * box->columns > kHelpBoxMostCells) {
        out.push_back("has " + std::to_string(box->rows * box->columns) + " cells; a help box has at most 1539");
    }
    return out;
}

std::string helpTextFromHelpFile(std::span<const std::uint8_t> file, const std::string& name) {
    std::string why;
    const auto box = parseHelpFile(file, &why);
    if (!box) throw AuthoringError(why, name);
    std::map<std::uint8_t, char32_t> keys;
    std::vector<std::uint8_t> order;
    // Starts at 1 and steps by 2 to visit the attribute bytes. Keys go out in order of first
    // appearance, so the top left cell's attribute becomes 'a'.
    for (std::size_t i = 1; i < box->cells.size(); i += 2) {
        if (keys.count(box->cells[i])) continue;
        // Must come before the lookup below, because the number of keys given so far is the index
        // of the next one.
        if (keys.size() == kKeys.size()) {
            throw AuthoringError("has more than " + std::to_string(kKeys.size()) +
                                     " different attributes, more than a colour map has keys for",
                                 name);
        }
        const char32_t key = kKeys[keys.size()];
        keys[box->cells[i]] = key;
        // Kept beside the map because the map would list the colours by byte value, not by first
        // appearance.
        order.push_back(box->cells[i]);
    }
    std::string out = "# " + name + ": a help box of " + std::to_string(box->rows) + " rows and " +
                      std::to_string(box->columns) + " columns\n";
    // Written even though the art shows the size: a box of 0 rows and 5 columns has no art row to
    // carry its width, and for other boxes the reader checks these numbers against the art.
    out += "rows " + std::to_string(box->rows) + "\ncolumns " + std::to_string(box->columns) + "\n";
    // This buffer hides the function word() for the rest of the method.
    char word[16];
    if (box->segment != kScreenSegment) {
        std::snprintf(word, sizeof word, "%04X", box->segment);
        out += std::string("segment ") + word + "\n";
    }
    if (box->offset != 0) {
        std::snprintf(word, sizeof word, "%04X", box->offset);
        out += std::string("offset ") + word + "\n";
    }
    if (!box->extra.empty()) out += "extra " + hex(box->extra) + "\n";
    if (!box->tail.empty()) out += "tail " + hex(box->tail) + "\n";
    out += "colours\n";
    for (std::uint8_t attribute : order) {
        const std::uint8_t a[1] = {attribute};
        // The low half is the foreground and the high half the background: 1E is 14 on 1, yellow
        // on blue.
        out += utf8(keys[attribute]) + " = " + hex(a) + "    # " + kColourNames[attribute & 15] + " on " +
               kColourNames[attribute >> 4] + "\n";
    }
    const auto columns = static_cast<std::size_t>(box->columns);
    out += "characters\n";
    for (long r = 0; r < box->rows; ++r) {
        out += "|";
        for (std::size_t c = 0; c < columns; ++c) {
            // With 20 columns, the cell at row 1, column 2 has its character at byte 2 * (20 + 2)
            // = 44 and its attribute at 45.
            const std::uint8_t ch = box->cells[2 * (static_cast<std::size_t>(r) * columns + c)];
            out += utf8(ch == 0 ? kNulGlyph : ch == 0xFF ? kNoBreakSpace : cp437::toUnicode(ch));
        }
        out += "|\n";
    }
    out += "attributes\n";
    for (long r = 0; r < box->rows; ++r) {
        out += "|";
        for (std::size_t c = 0; c < columns; ++c)
            out += utf8(keys[box->cells[2 * (static_cast<std::size_t>(r) * columns + c) + 1]]);
        out += "|\n";
    }
    return out;
}

// Reads the lines with a small state machine, where the section decides how a line is understood,
// and then builds the image from what was gathered. Display limits are left to helpBoxProblems, so
// a box of 30 rows converts.
std::vector<std::uint8_t> helpFileFromHelpText(std::string_view text, const std::string& name) {
    enum class Section { None, Colours, Characters, Attributes } section = Section::None;
    std::map<char32_t, std::uint8_t> colours;
    // The line number is kept with the row because widths and characters are checked after
    // reading, when the current line no longer tells where a row came from.
    std::vector<std::pair<long, std::u32string>> characters, attributes;  // line, art row
    std::optional<long> rows, columns;
    unsigned segment = kScreenSegment, offset = 0;
    std::vector<std::uint8_t> extra, tail;
    const auto lines = sourceLines(text);
    long line = 0;
    // Does not return. Code after a call relies on that, for instance where an optional is
    // dereferenced right after its check. It captures line by reference, so the loop must set line
    // before anything can fail.
    auto fail = [&](const std::string& message) -> void { throw AuthoringError(message, name, line); };
    auto number = [&](std::string_view value, const char* what) {
        long v = 0;
        // Five digits at most keep v below 100000, so the sum cannot overflow before the range
        // test; leading zeros count towards the five.
        if (value.empty() || value.size() > 5) fail(std::string(what) + " needs a number from 0 to 65535");
        for (char c : value) {
            if (c < '0' || c > '9') fail(std::string(what) + " needs a number from 0 to 65535");
            v = v * 10 + (c - '0');
        }
        if (v > 0xFFFF) fail(std::string(what) + " needs a number from 0 to 65535");
        return v;
    };
    auto hexWord = [&](std::string_view value, const char* what) {
        auto b = unhex(value);
        if (!b || b->size() != 2) fail(std::string(what) + " needs four hex digits");
        // The text has the high byte first, so B800 reads as written, while putWord later stores
        // the low byte first.
        return static_cast<unsigned>((*b)[0] << 8 | (*b)[1]);
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        line = static_cast<long>(n) + 1;
        std::string_view l = lines[n];
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
        // Tested before comments and keywords so that art may contain '#' or any word. Only
        // trailing blanks were removed, so the opening bar must be the first character of the
        // line. Just the outer two bars are taken off: a bar inside the row is a cell, and "||" is
        // a row of no cells.
        if ((section == Section::Characters || section == Section::Attributes) && !l.empty() && l.front() == '|') {
            if (l.size() < 2 || l.back() != '|') fail("an art row stands between two bars: |...|");
            auto row = decodeUtf8(l.substr(1, l.size() - 2));
            if (!row) fail("the art row is not UTF-8");
            (section == Section::Characters ? characters : attributes).emplace_back(line, *row);
            continue;
        }
        const std::string_view t = trimmed(l);
        if (section == Section::Colours && !t.empty()) {
            // "K = HH", where the key K is any one character but a blank or a bar.
            auto chars = decodeUtf8(t);
            // A line that does not have '=' after its first character falls through to the
            // keywords below. That is how "characters" ends the colours: its first character is
            // 'c', but "haracters" follows.
            if (chars && chars->size() >= 2 && (*chars)[0] != U'|') {
                // Encoding the key again gives its length in bytes, so a key of several bytes is
                // skipped whole. The copy must live as long as value, which is a view into it.
                const std::string rest(trimmed(t.substr(utf8((*chars)[0]).size())));
                if (!rest.empty() && rest[0] == '=') {
                    std::string_view value = trimmed(std::string_view(rest).substr(1));
                    const auto hash = value.find('#');
                    value = trimmed(value.substr(0, hash));
                    auto b = unhex(value);
                    if (!b || b->size() != 1)
                        fail("a colour key's attribute is two hex digits (background, foreground): " +
                             utf8((*chars)[0]) + " = 1F");
                    // One key cannot have two attributes, but two keys may share one.
                    if (!colours.emplace((*chars)[0], (*b)[0]).second)
                        fail("the colour key " + utf8((*chars)[0]) + " is given twice");
                    continue;
                }
            }
        }
        // Blank lines and comments leave the section open; any other line that gets here closes
        // it, even a setting such as "rows 3".
        if (t.empty() || t[0] == '#') continue;
        section = Section::None;
        const auto blank = t.find_first_of(" \t");
        const std::string word(t.substr(0, blank));
        const std::string_view value = blank == std::string_view::npos ? std::string_view() : trimmed(t.substr(blank));
        if (word == "colours" || word == "characters" || word == "attributes") {
            if (!value.empty()) fail(word + " stands alone on its line");
            // Colours may be opened again and add to the same map, whereas a second art section is
            // refused once the first has rows.
            if (word != "colours" && !(word == "characters" ? characters : attributes).empty())
                fail(word + " is given twice");
            section = word == "colours"      ? Section::Colours
                      : word == "characters" ? Section::Characters
                                             : Section::Attributes;
        } else if (word == "rows") {
            rows = number(value, "rows");
        } else if (word == "columns") {
            columns = number(value, "columns");
        } else if (word == "segment") {
            segment = hexWord(value, "segment");
        } else if (word == "offset") {
            offset = hexWord(value, "offset");
        } else if (word == "extra" || word == "tail") {
            auto b = unhex(value);
            if (!b) fail(word + " needs hex digits, two a byte");
            (word == "extra" ? extra : tail) = *b;
        } else {
            fail("unknown line \"" + std::string(t.substr(0, 30)) +
                 "\" (a help box has rows, columns, segment, offset, extra, tail, colours, characters, attributes)");
        }
    }
    line = 0;
    // Rows of the two grids are paired by their index below, so the counts must agree first.
    if (characters.size() != attributes.size()) {
        throw AuthoringError("has " + std::to_string(characters.size()) + " rows of characters but " +
                                 std::to_string(attributes.size()) + " rows of attributes",
                             name);
    }
    const long artRows = static_cast<long>(characters.size());
    // The first character row sets the width, counted in characters and not bytes: a box-drawing
    // character takes three bytes of UTF-8 but fills one cell.
    const long artColumns = artRows > 0 ? static_cast<long>(characters[0].second.size()) : 0;
    // The art decides the size when there is some, and the rows and columns lines are then merely
    // compared with it; without art they supply the size, or 0 when absent.
    const long boxRows = artRows > 0 ? artRows : rows.value_or(0);
    const long boxColumns = artRows > 0 ? artColumns : columns.value_or(0);
    if (rows && *rows != boxRows) {
        throw AuthoringError("says rows " + std::to_string(*rows) + " but its art has " + std::to_string(artRows),
                             name);
    }
    if (columns && *columns != boxColumns) {
        throw AuthoringError(
            "says columns " + std::to_string(*columns) + " but its art is " + std::to_string(artColumns) + " wide",
            name);
    }
    if (artRows == 0 && boxRows * boxColumns != 0)
        throw AuthoringError("has a size but no art rows for its cells", name);
    std::vector<std::uint8_t> payload;
    putWord(payload, static_cast<unsigned>(boxRows));
    putWord(payload, static_cast<unsigned>(boxColumns));
    for (long r = 0; r < artRows; ++r) {
        const auto& [charLine, chars] = characters[static_cast<std::size_t>(r)];
        const auto& [attrLine, attrs] = attributes[static_cast<std::size_t>(r)];
        if (static_cast<long>(chars.size()) != artColumns) {
            throw AuthoringError("the art row is " + std::to_string(chars.size()) + " cells; the box is " +
                                     std::to_string(artColumns) + " wide",
                                 name, charLine);
        }
        if (attrs.size() != chars.size()) {
            throw AuthoringError("the attribute row is " + std::to_string(attrs.size()) + " cells; the box is " +
                                     std::to_string(artColumns) + " wide",
                                 name, attrLine);
        }
        for (std::size_t c = 0; c < chars.size(); ++c) {
            std::optional<std::uint8_t> byte =
                chars[c] == kNulGlyph ? std::optional<std::uint8_t>(0) : cp437::fromUnicode(chars[c]);
            if (!byte) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(chars[c]));
                throw AuthoringError("the character " + std::string(code) + " in cell " + std::to_string(c + 1) +
                                         " has no code page 437 byte",
                                     name, charLine);
            }
            auto key = colours.find(attrs[c]);
            if (key == colours.end()) {
                throw AuthoringError(
                    "the colour key " + utf8(attrs[c]) + " in cell " + std::to_string(c + 1) + " is not in the colours",
                    name, attrLine);
            }
            payload.push_back(*byte);
            payload.push_back(key->second);
        }
    }
    // Extra must be added before the payload is measured because the header's length covers it.
    // The limit below comes from that length being a 16-bit word; the tail is appended after the
    // payload and not counted.
    payload.insert(payload.end(), extra.begin(), extra.end());
    if (payload.size() > 0xFFFF)
        throw AuthoringError("makes " + std::to_string(payload.size()) + " bytes; a memory image holds at most 65535",
                             name);
    std::vector<std::uint8_t> out = {kMemoryImageMark};
    putWord(out, segment);
    putWord(out, offset);
    putWord(out, static_cast<unsigned>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace sc
