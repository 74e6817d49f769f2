#pragma once
// Help boxes (".HLP") and their text art. A help file is a memory image whose
// payload is the box's row count and column count (16-bit words) and then its
// cells, row after row, a character byte and an attribute byte each. The text art
// shows the characters as they appear and the attributes through a colour map:
//
//   # OBJE.HLP: a help box of 3 rows and 20 columns
//   rows 3
//   columns 20
//   colours
//   a = 1F        # white on blue
//   b = 1E        # yellow on blue
//   characters
//   |╔══════════════════╗|
//   |║ Objectives       ║|
//   |╚══════════════════╝|
//   attributes
//   |aaaaaaaaaaaaaaaaaaaa|
//   |abbbbbbbbbbbbbbbbbba|
//   |aaaaaaaaaaaaaaaaaaaa|
//
// Each art row stands between two bars; a cell is one character (␀ for byte 0,
// a no-break space for byte 255). The colour keys map one character to an
// attribute byte (two hex digits: background, then foreground). What the cells do
// not hold is kept by "segment HHHH", "offset HHHH" (the image header), "extra HEX"
// (payload bytes after the cells) and "tail HEX" (bytes after the payload).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

// The limits of the help buffer of the chart exercises.
inline constexpr std::size_t kHelpBufferBytes = 3082;
inline constexpr long kHelpBoxMostRows = 25;
inline constexpr long kHelpBoxMostColumns = 80;
inline constexpr long kHelpBoxMostCells = 1539;

// The text art of a help file; one that is not a whole help box (no memory image,
// fewer cells than its size says, more attributes than the art has keys for) is an
// AuthoringError naming `name`.
std::string helpTextFromHelpFile(std::span<const std::uint8_t> file, const std::string& name);

// The help file of a text art; a fault is an AuthoringError naming `name` and the line.
std::vector<std::uint8_t> helpFileFromHelpText(std::string_view text, const std::string& name);

// What keeps a help file from being shown (a header that is no memory image, a box
// over the help buffer's limits, fewer cells than its size); empty when it is sound.
std::vector<std::string> helpBoxProblems(std::span<const std::uint8_t> file);

}  // namespace sc
