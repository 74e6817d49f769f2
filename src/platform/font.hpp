#pragma once
// The character glyphs of the PC screen: the 256 characters of code page 437,
// 8 pixels wide and 8 rows (the CGA graphics text) or 16 rows (the pictures of
// text screens) high. They are read at run time from Debian's console fonts.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace sc {

class Font {
public:
    static constexpr int kWidth = 8;
    static constexpr int kMaxHeight = 16;

    // How the glyphs of a font file without a Unicode table are ordered: glyph n
    // is the character of byte n in that code page.
    enum class GlyphOrder { CodePage437, CodePage865 };

    // One font file of a composed font. Its Unicode table, when it has one, says
    // which glyph shows which character; otherwise `order` does.
    struct Source {
        std::filesystem::path path;
        GlyphOrder order = GlyphOrder::CodePage437;
        // The file's bytes when they are already in memory (a built-in font); `path`
        // then only names them in messages.
        std::span<const std::uint8_t> bytes{};
    };

    // Reads a console font (PSF1 or PSF2, plain or gzip-compressed). Every byte gets
    // the glyph of its code page 437 character; a font that lacks one, is not 8
    // pixels wide or not 8 or 16 rows high, or cannot be read is std::runtime_error.
    static Font load(const std::filesystem::path& path);
    // A font composed of several files of one size: each byte's glyph comes from the
    // first file that has its character.
    static Font load(const std::vector<Source>& sources);

    // The installed 8x8 and 8x16 fonts, loaded on first use. A missing font is
    // std::runtime_error naming the package to install.
    static const Font& font8x8();
    static const Font& font8x16();

    int height() const { return height_; }
    // Row `row` (0 at the top) of the glyph of byte `ch`; the highest bit is the leftmost pixel.
    std::uint8_t glyphRow(std::uint8_t ch, int row) const { return glyphs_[ch][static_cast<std::size_t>(row)]; }
    // The lowest byte whose glyph is exactly these rows (height() of them), if any.
    std::optional<std::uint8_t> characterOf(std::span<const std::uint8_t> rows) const;

private:
    Font() = default;
    int height_ = 0;
    std::array<std::array<std::uint8_t, kMaxHeight>, 256> glyphs_{};
};

}  // namespace sc
