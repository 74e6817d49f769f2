#pragma once
// Reading the course's records: fixed columns counted from 1, and numbers read
// leniently (leading blanks skipped, reading stops at the first character that
// cannot continue the number, no digits read as 0).

#include <string>
#include <string_view>
#include <vector>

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

// A launch command's argument list as the driver puts it into params 1, 2, ...:
// "(" arguments ")" with anything after it ignored, or a plain text without its
// trailing blanks and colour codes; arguments are separated by commas and keep
// their blanks.
std::vector<std::string> launchArguments(std::string_view list);

}  // namespace sc
