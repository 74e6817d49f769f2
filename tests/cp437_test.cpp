// Code page 437: the glyphs a PC screen shows for each byte, and UTF-8 text in
// and out.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.hpp"

namespace sc {
namespace {

// Pins down the conversions between code page 437 bytes and Unicode in both directions. Bytes go
// out through toUnicode and toUtf8, first against a table of chosen glyphs and then in a round
// trip through fromUtf8. Typed text then comes in through fromUtf8 alone, which yields either the
// bytes or nullopt together with the code point that stopped it.
TEST(Cp437, BytesShowAsThePcGlyphs) {
    const std::vector<std::pair<std::uint8_t, char32_t>> cases = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x1C, U'\u221F'},
        {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'},
        {0x9E, U'\u20A7'}, {0xB1, U'\u2592'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
        {0xFB, U'\u221A'}, {0xFE, U'\u25A0'}, {0xFF, U' '},
    };
    for (const auto& [byte, glyph] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(cp437::toUnicode(byte)), static_cast<std::uint32_t>(glyph))
            << "byte " << int(byte);
    }
    EXPECT_EQ(cp437::toUtf8("\xC9\xCD\xBB\x01"), "\u2554\u2550\u2557\u263A");
}

TEST(Cp437, EveryByteFrom1To254HasItsOwnGlyphAndComesBack) {
    std::set<char32_t> glyphs;
    std::string all;
    // Starts at 1 because 0x00 shows the same space as 0x20, so its glyph could be neither unique
    // nor lead back to it.
    for (int b = 0x01; b <= 0xFE; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_TRUE(glyphs.insert(cp437::toUnicode(byte)).second) << "byte " << b << " shares its glyph";
        all += static_cast<char>(byte);
        const auto back = cp437::fromUtf8(cp437::toUtf8(std::string(1, static_cast<char>(byte))));
        // Asserted, not expected: the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, std::string(1, static_cast<char>(byte))) << "byte " << b;
    }
    // All 254 bytes in one string also check that neighbouring sequences of different lengths are
    // split in the right places.
    EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(all)), all);
}

TEST(Cp437, TextIsTypedAsItsCodePage437Bytes) {
    // "\x80" "a" is in two pieces because a hex escape takes every hex digit after it, and the a
    // would be read as one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hello", "Hello"},       {"\u00E9t\u00E9", "\x82t\x82"}, {"\u00C7a", "\x80" "a"},
        {"\u2302", "\x7F"},       {"\u00A0", "\xFF"},             {"\t\r", "\t\r"},
        {"\u2554\u2550", "\xC9\xCD"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(cp437::fromUtf8(text), bytes) << text;
}

TEST(Cp437, InvalidUtf8AndMissingCharactersAreRefused) {
    // The overlong forms carry a small value in too many bytes: C1 81 gives 1 * 64 + 1 = 0x41,
    // "A". ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const std::vector<std::string> invalid = {
        "\x80",              // a continuation byte alone
        "a\xC3",             // cut off
        "\xC3\x28",          // a bad continuation
        "\xE2\x94",          // cut off
        "\xF8\x88\x80\x80",  // no such lead byte
        "\xFF",
        "\xC0\x80",          // an overlong NUL
        "\xC1\x81",          // an overlong "A"
        "\xE0\x81\x81",      // an overlong "A" in three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
    };
    for (const std::string& text : invalid) {
        char32_t bad = 0;
        EXPECT_EQ(cp437::fromUtf8(text, &bad), std::nullopt) << "invalid text of " << text.size() << " bytes";
        EXPECT_EQ(static_cast<std::uint32_t>(bad), 0xFFFDu);
    }
    const std::vector<std::pair<std::string, char32_t>> missing = {
        {"\u20AC", U'\u20AC'}, {"ab\u0151", U'\u0151'}, {"\U0001F600", U'\U0001F600'}, {"\u00C0", U'\u00C0'},
    };
    for (const auto& [text, codePoint] : missing) {
        char32_t bad = 0;
        EXPECT_EQ(cp437::fromUtf8(text, &bad), std::nullopt) << text;
        EXPECT_EQ(static_cast<std::uint32_t>(bad), static_cast<std::uint32_t>(codePoint)) << text;
    }
}

}  // namespace
}  // namespace sc
