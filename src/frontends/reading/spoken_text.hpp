#pragma once
// A line of the screen as a listener should hear it. The screen shows things a
// speech synthesizer stumbles on: fields as runs of underscores, the course's
// pointer marks, a tick mark, titles spaced out letter by letter ("C U S T O M E R")
// and key names ("PgUp", "Y/N"). Each becomes words, and a long line can be broken
// at words for a braille display of a given width.

#include <string>
#include <vector>

namespace sc::reading {

// The line (UTF-8) in words: a run of two or more underscores is "blank, N
// characters"; the pointer marks are left out; the tick mark is "ticked" (a check
// list's "[√]" and "[ ]" are "ticked:" and "not ticked:"); a word
// spaced out letter by letter is the word; "PgUp" and "PgDn" are "Page Up" and
// "Page Down", "Y/N" is "Y or N".
std::string spokenText(const std::string& line);

// The lines broken at blanks so that none is longer than `width` characters
// (a word longer than that is cut). A width of 0 keeps the lines as they are.
std::vector<std::string> brokenForBraille(const std::vector<std::string>& lines, int width);

}  // namespace sc::reading
