#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

using Glyph = std::vector<std::uint8_t>;

Glyph glyphOf(const Font& font, int ch) {
    Glyph g;
    for (int r = 0; r < font.height(); ++r) g.push_back(font.glyphRow(static_cast<std::uint8_t>(ch), r));
    return g;
}

int setPixels(const Glyph& g, std::uint8_t mask = 0xFF) {
    int n = 0;
    for (auto row : g) n += std::popcount(static_cast<unsigned>(row & mask));
    return n;
}

bool blank(const Glyph& g) { return setPixels(g) == 0; }

// The characters whose glyphs tell a code page 437 font from its near relatives.
const int kTelling[] = {'A', 0x10, 0x11, 0xFB, 0xB0, 0xB1, 0xB2, 0xDB, 0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xC9, 0x9B, 0xE1};

void checkCodePage437(const Font& font) {
    SCOPED_TRACE("font of height " + std::to_string(font.height()));
    for (int ch : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(glyphOf(font, ch))) << ch;
    // Every other character has a glyph of its own.
    std::set<Glyph> seen;
    for (int ch = 0; ch < 256; ++ch) {
        if (ch == 0x00 || ch == 0x20 || ch == 0xFF) continue;
        const Glyph g = glyphOf(font, ch);
        EXPECT_FALSE(blank(g)) << "character " << ch;
        EXPECT_TRUE(seen.insert(g).second) << "character " << ch << " repeats another glyph";
    }
    const int h = font.height();
    const int all = 8 * h;
    // Shapes: the full block, the shades in rising density, single and double lines.
    EXPECT_EQ(setPixels(glyphOf(font, 0xDB)), all);
    EXPECT_LT(setPixels(glyphOf(font, 0xB0)), setPixels(glyphOf(font, 0xB1)));
    EXPECT_LT(setPixels(glyphOf(font, 0xB1)), setPixels(glyphOf(font, 0xB2)));
    EXPECT_LT(setPixels(glyphOf(font, 0xB2)), all);
    // Box drawing 0xB3-0xDA: which edges each glyph's lines reach, single (1) or
    // double (2), in the order up, down, left, right. Near relatives of the code page
    // put letters here or draw double lines single.
    const char* kBoxEdges[] = {
        "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020", "2010", "1020", "0110",
        "1001", "1011", "0111", "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022", "0222", "2202",
        "0022", "2222", "1022", "2011", "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010",
        "0101",
    };
    auto runs = [](auto set, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += set(i) && (i == 0 || !set(i - 1));
        return n;
    };
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        const Glyph g = glyphOf(font, ch);
        const int up = runs([&](int i) { return (g.front() & (0x80 >> i)) != 0; }, 8);
        const int down = runs([&](int i) { return (g.back() & (0x80 >> i)) != 0; }, 8);
        const int left = runs([&](int r) { return (g[static_cast<std::size_t>(r)] & 0x80) != 0; }, h);
        const int right = runs([&](int r) { return (g[static_cast<std::size_t>(r)] & 0x01) != 0; }, h);
        const std::string edges = {char('0' + up), char('0' + down), char('0' + left), char('0' + right)};
        EXPECT_EQ(edges, kBoxEdges[ch - 0xB3]) << "box-drawing character " << ch;
    }
    // The markers point right (0x10) and left (0x11): more pixels on the side they point from.
    EXPECT_GT(setPixels(glyphOf(font, 0x10), 0xF0), setPixels(glyphOf(font, 0x10), 0x0F));
    EXPECT_GT(setPixels(glyphOf(font, 0x11), 0x0F), setPixels(glyphOf(font, 0x11), 0xF0));
    // The check mark rises to the right: its top row's pixels are right of its bottom row's.
    Glyph check = glyphOf(font, 0xFB);
    std::erase(check, 0);
    ASSERT_FALSE(check.empty());
    EXPECT_LT(check.front(), check.back());
}

TEST(Font, InstalledFontsHoldEveryCodePage437Glyph) {
    EXPECT_EQ(Font::font8x8().height(), 8);
    EXPECT_EQ(Font::font8x16().height(), 16);
    checkCodePage437(Font::font8x8());
    checkCodePage437(Font::font8x16());
    EXPECT_EQ(&Font::font8x8(), &Font::font8x8());  // loaded once
}

TEST(Font, CharacterOfFindsTheLowestCharacterShowingAGlyph) {
    const Font& font = Font::font8x8();
    for (int ch : kTelling) {
        const Glyph g = glyphOf(font, ch);
        EXPECT_EQ(font.characterOf(g), ch);
    }
    EXPECT_EQ(font.characterOf(Glyph(8, 0)), 0x00);  // blank is the null byte's glyph, lowest
    EXPECT_EQ(font.characterOf(Glyph{1, 0, 0, 0, 0, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(font.characterOf(Glyph(16, 0xFF)), std::nullopt);  // wrong height
}

// Small console-font files made by the test, to check the reader on both formats.
class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("font_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes, bool gzip) {
        const fs::path path = dir_ / name;
        if (gzip) {
            gzFile f = gzopen(path.c_str(), "wb");
            EXPECT_NE(f, nullptr);
            EXPECT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
            gzclose(f);
        } else {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
        }
        return path;
    }

    fs::path dir_;
};

// Glyph n of the test fonts: row r is n + r, so every glyph differs from every other.
std::uint8_t testRow(int n, int r) { return static_cast<std::uint8_t>(n + r + 1); }

void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PSF2 font of 8x8 glyphs whose Unicode table puts the characters in a shuffled
// order: glyph n shows the code page 437 character of byte (7n + 3) mod 256.
std::vector<std::uint8_t> shuffledPsf2(int width = 8) {
    std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
    for (std::uint32_t v : {0u, 32u, 1u, 256u, 8u, 8u, static_cast<std::uint32_t>(width)}) appendLe32(out, v);
    for (int n = 0; n < 256; ++n) {
        for (int r = 0; r < 8; ++r) out.push_back(testRow(n, r));
    }
    for (int n = 0; n < 256; ++n) {
        std::string utf8;
        cp437::appendUtf8(utf8, cp437::toUnicode(static_cast<std::uint8_t>((7 * n + 3) % 256)));
        if (n == 5) {
            // A character sequence (A and a combining acute): it does not make glyph 5 an A.
            utf8 += '\xFE';
            utf8 += "A\xCC\x81";
        }
        out.insert(out.end(), utf8.begin(), utf8.end());
        out.push_back(0xFF);
    }
    return out;
}

int shuffledGlyph(int byte) {
    for (int n = 0; n < 256; ++n) {
        if ((7 * n + 3) % 256 == byte) return n;
    }
    return -1;
}

TEST_F(FontFileTest, Psf2UnicodeTablePlacesEachGlyph) {
    const Font font = Font::load(write("shuffled.psf.gz", shuffledPsf2(), true));
    ASSERT_EQ(font.height(), 8);
    for (int b : {0x01, 0x41, 0x10, 0xB1, 0xC9, 0xFB, 0xFE}) {
        const int n = shuffledGlyph(b);
        for (int r = 0; r < 8; ++r) ASSERT_EQ(font.glyphRow(static_cast<std::uint8_t>(b), r), testRow(n, r)) << b;
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(font.glyphRow(0x20, r), 0);
}

TEST_F(FontFileTest, Psf1WithoutTableIsInCodePageOrder) {
    std::vector<std::uint8_t> psf1 = {0x36, 0x04, 0x00, 16};
    for (int n = 0; n < 256; ++n) {
        for (int r = 0; r < 16; ++r) psf1.push_back(testRow(n, r));
    }
    const Font font = Font::load(write("plain.psf", psf1, false));
    ASSERT_EQ(font.height(), 16);
    for (int b : {0x01, 0x41, 0x9B, 0xDB, 0xFE}) {
        for (int r = 0; r < 16; ++r) ASSERT_EQ(font.glyphRow(static_cast<std::uint8_t>(b), r), testRow(b, r)) << b;
    }
    for (int b : {0x00, 0x20, 0xFF}) EXPECT_EQ(font.glyphRow(static_cast<std::uint8_t>(b), 3), 0) << b;

    // The same glyphs read in the Nordic order lack the cent sign, the yen sign and
    // the right guillemet, which a second font must supply.
    const fs::path nordic = write("nordic.psf.gz", psf1, true);
    EXPECT_THROW(Font::load(std::vector<Font::Source>{{nordic, Font::GlyphOrder::CodePage865}}), std::runtime_error);
}

TEST_F(FontFileTest, MissingGlyphsAndBadFilesAreErrors) {
    // A PSF1 table that gives no glyph the letter A.
    std::vector<std::uint8_t> psf1 = {0x36, 0x04, 0x02, 8};
    for (int n = 0; n < 256; ++n) {
        for (int r = 0; r < 8; ++r) psf1.push_back(testRow(n, r));
    }
    for (int n = 0; n < 256; ++n) {
        const char32_t c = n == 'A' ? U'\u0416' : cp437::toUnicode(static_cast<std::uint8_t>(n));
        psf1.push_back(static_cast<std::uint8_t>(c & 0xFF));
        psf1.push_back(static_cast<std::uint8_t>(c >> 8));
        psf1.push_back(0xFF);
        psf1.push_back(0xFF);
    }
    try {
        (void)Font::load(write("noA.psf", psf1, false));
        ADD_FAILURE() << "a font without A loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("0x41 (U+0041)"), std::string::npos) << e.what();
    }

    EXPECT_THROW((void)Font::load(write("wide.psf", shuffledPsf2(9), false)), std::runtime_error);
    EXPECT_THROW((void)Font::load(write("text.psf", {'h', 'e', 'l', 'l', 'o'}, false)), std::runtime_error);
    std::vector<std::uint8_t> cut = shuffledPsf2();
    cut.resize(1000);
    EXPECT_THROW((void)Font::load(write("cut.psf", cut, true)), std::runtime_error);
    EXPECT_THROW((void)Font::load(dir_ / "absent.psf.gz"), std::runtime_error);
}

}  // namespace
}  // namespace sc
