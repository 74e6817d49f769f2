#include "platform/font.hpp"

#ifdef SALESCOURSE_BUILT_IN_FONTS
#include "built_in_fonts.hpp"
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/cp437.hpp"

namespace sc {
namespace {

// Console fonts are a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Where Debian puts the console fonts (console-data, console-setup-linux, kbd).
const std::filesystem::path kFontFolders[] = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"};

std::string hexByte(int b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

std::string codePointName(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error("font file " + path.string() + ": " + what);
}

#ifdef SALESCOURSE_BUILT_IN_FONTS
// The file's bytes. This build has no zlib: its own fonts are built in, uncompressed.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fail(path, "cannot be opened");
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > kMaxFileSize) {
            std::fclose(file);
            fail(path, "is too large to be a console font");
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) fail(path, "cannot be read");
    return data;
}
#else
// The file's bytes; zlib reads gzip-compressed and plain files alike.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) fail(path, "cannot be opened");
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[16384];
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            const std::string message = gzerror(file, &code);
            gzclose(file);
            fail(path, "cannot be read: " + message);
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > kMaxFileSize) {
            gzclose(file);
            fail(path, "is too large to be a console font");
        }
    }
    gzclose(file);
    return data;
}
#endif

// The character at glyph position n of a font in code page order.
char32_t orderedCharacter(Font::GlyphOrder order, int n) {
    if (order == Font::GlyphOrder::CodePage865) {
        // The Nordic code page differs from 437 in three places only.
        if (n == 0x9B) return 0x00F8;  // o with stroke where 437 has the cent sign
        if (n == 0x9D) return 0x00D8;  // O with stroke where 437 has the yen sign
        if (n == 0xAF) return 0x00A4;  // currency sign where 437 has the right guillemet
    }
    return cp437::toUnicode(static_cast<std::uint8_t>(n));
}

// One parsed console font file: its glyphs (one byte a row, 8 pixels wide) and
// which glyph shows which character.
struct FontFile {
    std::filesystem::path path;
    int height = 0;
    int count = 0;
    std::vector<std::uint8_t> glyphs;
    std::unordered_map<char32_t, int> glyphOf;

    const std::uint8_t* glyph(int n) const { return glyphs.data() + static_cast<std::size_t>(n) * height; }

    void map(char32_t c, int n) { glyphOf.emplace(c, n); }  // the first glyph for a character wins
};

std::uint16_t le16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF1: a 4-byte header, the glyphs, then for each glyph 16-bit characters up to
// 0xFFFF; 0xFFFE starts the glyph's character sequences, which we do not need.
bool parsePsf1(const std::vector<std::uint8_t>& d, FontFile& font) {
    const std::uint8_t mode = d[2];
    font.height = d[3];
    font.count = (mode & 0x01) ? 512 : 256;
    const std::size_t glyphBytes = static_cast<std::size_t>(font.count) * font.height;
    if (d.size() < 4 + glyphBytes) fail(font.path, "is shorter than its glyphs");
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(glyphBytes));
    if (!(mode & 0x02)) return false;
    std::size_t at = 4 + glyphBytes;
    for (int n = 0; n < font.count; ++n) {
        bool sequences = false;
        for (;;) {
            if (at + 2 > d.size()) fail(font.path, "has a Unicode table that ends early");
            const std::uint16_t c = le16(d, at);
            at += 2;
            if (c == 0xFFFF) break;
            if (c == 0xFFFE) sequences = true;
            if (!sequences) font.map(c, n);
        }
    }
    return true;
}

// One UTF-8 character of a PSF2 Unicode table.
char32_t readUtf8(const std::vector<std::uint8_t>& d, std::size_t& at, const std::filesystem::path& path) {
    const std::uint8_t lead = d[at];
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    if (extra < 0 || at + 1 + static_cast<std::size_t>(extra) > d.size()) fail(path, "has a bad Unicode table");
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    ++at;
    for (int i = 0; i < extra; ++i, ++at) {
        if ((d[at] & 0xC0) != 0x80) fail(path, "has a bad Unicode table");
        c = c << 6 | (d[at] & 0x3F);
    }
    return c;
}

// PSF2: a header with the sizes, the glyphs, then for each glyph UTF-8 characters
// up to 0xFF; 0xFE starts the glyph's character sequences.
bool parsePsf2(const std::vector<std::uint8_t>& d, FontFile& font) {
    if (d.size() < 32) fail(font.path, "has a short header");
    const std::uint32_t headerSize = le32(d, 8);
    const std::uint32_t flags = le32(d, 12);
    const std::uint32_t count = le32(d, 16);
    const std::uint32_t charSize = le32(d, 20);
    const std::uint32_t height = le32(d, 24);
    const std::uint32_t width = le32(d, 28);
    if (width != Font::kWidth) fail(font.path, "is " + std::to_string(width) + " pixels wide, not 8");
    if (height > Font::kMaxHeight || charSize != height) fail(font.path, "has glyphs of an unexpected size");
    if (count == 0 || count > 4096) fail(font.path, "has " + std::to_string(count) + " glyphs");
    font.height = static_cast<int>(height);
    font.count = static_cast<int>(count);
    const std::size_t glyphBytes = static_cast<std::size_t>(count) * charSize;
    if (headerSize < 32 || d.size() < headerSize || d.size() - headerSize < glyphBytes) {
        fail(font.path, "is shorter than its glyphs");
    }
    font.glyphs.assign(d.begin() + headerSize, d.begin() + static_cast<std::ptrdiff_t>(headerSize + glyphBytes));
    if (!(flags & 0x01)) return false;
    std::size_t at = headerSize + glyphBytes;
    for (int n = 0; n < font.count; ++n) {
        bool sequences = false;
        for (;;) {
            if (at >= d.size()) fail(font.path, "has a Unicode table that ends early");
            if (d[at] == 0xFF) {
                ++at;
                break;
            }
            if (d[at] == 0xFE) {
                sequences = true;
                ++at;
                continue;
            }
            const char32_t c = readUtf8(d, at, font.path);
            if (!sequences) font.map(c, n);
        }
    }
    return true;
}

FontFile readFont(const Font::Source& source) {
    FontFile font;
    font.path = source.path;
    const std::vector<std::uint8_t> d =
        source.bytes.empty() ? readFile(source.path) : std::vector<std::uint8_t>(source.bytes.begin(), source.bytes.end());
    bool hasTable = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        hasTable = parsePsf1(d, font);
    } else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        hasTable = parsePsf2(d, font);
    } else {
        fail(source.path, "is not a PSF console font");
    }
    if (font.height != 8 && font.height != 16) {
        fail(source.path, "has glyphs " + std::to_string(font.height) + " rows high, not 8 or 16");
    }
    if (!hasTable) {
        for (int n = 0; n < std::min(font.count, 256); ++n) font.map(orderedCharacter(source.order, n), n);
    }
    return font;
}

bool isBlank(int b) { return b == 0x00 || b == 0x20 || b == 0xFF; }

// The first folder that holds every one of the files, as full paths.
std::optional<std::vector<Font::Source>> findInstalled(const std::vector<Font::Source>& names) {
    for (const auto& folder : kFontFolders) {
        std::vector<Font::Source> found;
        for (const auto& name : names) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(folder / name.path, ec)) break;
            found.push_back({folder / name.path, name.order});
        }
        if (found.size() == names.size()) return found;
    }
    return std::nullopt;
}

// The first installed one of the candidate fonts (each a list of files).
[[maybe_unused]] Font loadInstalled(const char* size, const std::vector<std::vector<Font::Source>>& candidates) {
    for (const auto& files : candidates) {
        if (auto found = findInstalled(files)) return Font::load(*found);
    }
    std::string wanted;
    for (const auto& files : candidates) {
        for (const auto& file : files) wanted += (wanted.empty() ? "" : ", ") + file.path.string();
    }
    throw std::runtime_error(std::string("the ") + size + " code page 437 screen font is not installed (looked for " +
                             wanted + " in /usr/share/consolefonts and /usr/share/kbd/consolefonts); "
                             "install the Debian package console-data");
}

}  // namespace

Font Font::load(const std::filesystem::path& path) { return load(std::vector<Source>{{path}}); }

Font Font::load(const std::vector<Source>& sources) {
    if (sources.empty()) throw std::runtime_error("no font file given");
    std::vector<FontFile> files;
    for (const auto& source : sources) {
        files.push_back(readFont(source));
        if (files.back().height != files.front().height) {
            fail(source.path, "has glyphs of another height than " + sources.front().path.string());
        }
    }
    Font font;
    font.height_ = files.front().height;
    std::string missing;
    for (int b = 0; b < 256; ++b) {
        if (isBlank(b)) continue;  // the null byte, the space and byte 255 show nothing
        const char32_t c = cp437::toUnicode(static_cast<std::uint8_t>(b));
        bool found = false;
        for (const auto& file : files) {
            auto it = file.glyphOf.find(c);
            if (it == file.glyphOf.end()) continue;
            std::copy_n(file.glyph(it->second), font.height_, font.glyphs_[static_cast<std::size_t>(b)].begin());
            found = true;
            break;
        }
        if (!found) missing += " " + hexByte(b) + " (" + codePointName(c) + ")";
    }
    if (!missing.empty()) {
        std::string names;
        for (const auto& source : sources) names += (names.empty() ? "" : " + ") + source.path.string();
        throw std::runtime_error("font " + names + " has no glyph for the code page 437 characters" + missing);
    }
    return font;
}

std::optional<std::uint8_t> Font::characterOf(std::span<const std::uint8_t> rows) const {
    if (rows.size() != static_cast<std::size_t>(height_)) return std::nullopt;
    for (int b = 0; b < 256; ++b) {
        if (std::equal(rows.begin(), rows.end(), glyphs_[static_cast<std::size_t>(b)].begin())) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return std::nullopt;
}

#ifdef SALESCOURSE_BUILT_IN_FONTS
namespace {

// The same files as the installed fonts below, built into the program.
Font loadBuiltIn(const std::vector<Font::Source>& names) {
    std::vector<Font::Source> sources;
    for (const auto& name : names) sources.push_back({name.path, name.order, builtInFontFile(name.path.string())});
    return Font::load(sources);
}

}  // namespace

const Font& Font::font8x8() {
    static const Font font =
        loadBuiltIn({{"cp865-8x8.psf.gz", GlyphOrder::CodePage865}, {"cp857-8x8.psf.gz", GlyphOrder::CodePage437}});
    return font;
}

const Font& Font::font8x16() {
    static const Font font = loadBuiltIn({{"default8x16.psf.gz", GlyphOrder::CodePage437}});
    return font;
}
#else
const Font& Font::font8x8() {
    // Debian has no 8x8 font in code page 437 itself: the IBM 8x8 glyphs in the Nordic
    // order lack three characters, which the Turkish font of the same design supplies.
    static const Font font = loadInstalled(
        "8x8", {{{"cp865-8x8.psf.gz", GlyphOrder::CodePage865}, {"cp857-8x8.psf.gz", GlyphOrder::CodePage437}}});
    return font;
}

const Font& Font::font8x16() {
    static const Font font = loadInstalled("8x16", {{{"default8x16.psf.gz", GlyphOrder::CodePage437}}});
    return font;
}
#endif

}  // namespace sc
