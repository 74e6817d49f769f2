#pragma once
// Course bytes (code page 437) written readably in UTF-8 sources. Characters stand
// for their code page 437 byte; braces write what has no character of its own:
//   {c0} .. {c27}  the colour codes 228 .. 255 (colour k selects the next word's colour)
//   {marker}       byte 16, the marker of the chart cells
//   {xHH}          any byte by two hex digits
//   {{             a brace
// A closing brace stands for itself.

#include <string>
#include <string_view>

namespace sc {

// The bytes the readable text stands for. A character that code page 437 lacks,
// an unknown escape or text that is not UTF-8 is an AuthoringError without a file.
std::string bytesFromReadable(std::string_view text);

// The readable form of the bytes: colour codes as {cN}, byte 16 as {marker},
// byte 0 as {x00}, a brace as {{ and every other byte as its character.
std::string readableFromBytes(std::string_view bytes);

// The character a byte shows as, in UTF-8 (byte 0 a blank, 255 a no-break space).
std::string glyphOf(unsigned char byte);

}  // namespace sc
