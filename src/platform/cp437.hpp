#pragma once
// Code page 437, the character set of every byte on the course's screens and in
// its files. Unicode appears only where a frontend or a file for people needs it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sc::cp437 {

// The Unicode code point of the glyph that a PC screen shows for the byte
// (0x01 a smiling face, 0x10 a right-pointing triangle, 0xDB a full block, ...).
// 0x00 and 0xFF show as a blank.
char32_t toUnicode(std::uint8_t byte);

// The byte whose glyph is the code point, if code page 437 has one. Besides the
// glyphs, plain ASCII control characters map to themselves.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Code page 437 bytes shown as UTF-8 text by their glyphs.
std::string toUtf8(std::string_view bytes);

// UTF-8 text turned into code page 437 bytes; nullopt when the text is not valid
// UTF-8 or holds a character that code page 437 lacks (its code point in *bad).
std::optional<std::string> fromUtf8(std::string_view text, char32_t* bad = nullptr);

}  // namespace sc::cp437
