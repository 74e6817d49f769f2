#pragma once
// Reading the course's records: fixed columns counted from 1, and numbers read
// leniently (leading blanks skipped, reading stops at the first character that
// cannot continue the number, no digits read as 0).

#include <string>
#include <string_view>

namespace sc {

// The `width` characters of `text` that begin at column `first`; fewer when the
// text ends first, none when it ends before the column.
std::string_view columns(std::string_view text, long first, long width);

// The characters of `text` from column `first` to its end.
std::string_view columnsFrom(std::string_view text, long first);

// The number at the start of `field`: an optional sign and decimal digits.
long readNumber(std::string_view field);

// The number in `width` columns from column `first`.
inline long numberAt(std::string_view text, long first, long width) {
    return readNumber(columns(text, first, width));
}

// The text with every trailing character removed that is a blank or a colour
// code (code 228 and above).
std::string_view trimBlanksAndColourCodes(std::string_view text);

}  // namespace sc
