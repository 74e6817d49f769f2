/*
 * Parses a TOML file into a table and hands out its values by key, each checked for type and, for
 * numbers and most texts, for range or length. A getter returns an empty optional when its key is
 * absent and throws SettingsError when the value does not fit. Each lookup goes through node(),
 * which notes the key as asked for, and rejectUnknownKeys() compares the table with those notes,
 * so it has to run after the getters. Sub-tables get a reader of their own, with a longer prefix
 * and separate notes.
 */
#include "state/settings_reader.hpp"

#include <fstream>
#include <sstream>

#include "platform/cp437.hpp"

namespace sc {
namespace {

// Quoted text in a message is cut to this many characters.
constexpr std::size_t kLongestQuote = 60;

// A NUL byte in a key would end the message where what() is read as C text: it shows as \0.
std::string shortened(std::string text) {
    // The cut comes before the NUL replacement, so an escape is not split; each NUL then adds one
    // character to the result.
    if (text.size() > kLongestQuote) text = text.substr(0, kLongestQuote) + "...";
    std::string out;
    for (char c : text) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

// A carriage return is dropped at the end only, which lets lines ending in CR LF compare like
// lines ending in LF.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The key that line `lineNumber` of the file sets, with the table it is in, as
// the other messages name keys ("learner.learnerFirstName"); empty when the
// line sets none. A parse error knows its line only.
std::string keyOnLine(const std::filesystem::path& path, std::size_t lineNumber) {
    std::ifstream in(path, std::ios::binary);
    std::string line, table;
    for (std::size_t n = 1; n <= lineNumber && std::getline(in, line); ++n) {
        const std::string text = trimmed(line);
        if (!text.empty() && text[0] == '[') {
            // "[name]" or "[[name]]"; a header the parser found broken gives what it can.
            std::string_view inner(text);
            while (!inner.empty() && inner.front() == '[') inner.remove_prefix(1);
            inner = inner.substr(0, inner.find(']'));
            const std::string header = trimmed(inner);
            if (n == lineNumber) return header.empty() ? std::string() : "[" + shortened(header) + "]";
            // An empty header clears the table name, so later keys are not reported under the
            // table before it.
            table = header.empty() ? std::string() : header + ".";
            continue;
        }
        if (n < lineNumber) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos || equals == 0) return {};
        std::string key = trimmed(text.substr(0, equals));
        // A quoted key loses its quotes, to read like a bare one; the size test keeps a lone quote
        // character from matching itself.
        if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front()) {
            key = key.substr(1, key.size() - 2);
        }
        return "'" + shortened(table + key) + "'";
    }
    return {};
}

}  // namespace

// The kind of file is checked first so that a missing file, a folder or a device gets a message of
// its own instead of a parse error. Links are followed: a link to a regular file is accepted.
toml::table SettingsReader::parseFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec).type();
    if (kind == std::filesystem::file_type::not_found) throw SettingsError(path.string() + ": no such settings file");
    if (kind == std::filesystem::file_type::directory) {
        throw SettingsError(path.string() + ": a folder, not a settings file");
    }
    if (kind != std::filesystem::file_type::regular) {
        throw SettingsError(path.string() + ": not a regular file (a settings file is a text file)" +
                            (ec ? " (" + ec.message() + ")" : std::string()));
    }
    try {
        return toml::parse_file(path.string());
    } catch (const toml::parse_error& e) {
        // The parser counts lines from 1, as keyOnLine() does.
        const std::size_t line = e.source().begin.line;
        const std::string key = keyOnLine(path, line);
        std::ostringstream msg;
        msg << path.string() << ", line " << line;
        if (!key.empty()) msg << ", key " << key;
        std::string description(e.description());
        if (description.size() > 200) description = description.substr(0, 200) + "...";
        msg << ": " << description;
        throw SettingsError(msg.str());
    }
}

// Only the address of the table is kept: the parsed table must outlive this reader and the readers
// that table() makes from it.
SettingsReader::SettingsReader(const toml::table& table, std::string file, std::string prefix)
    : table_(&table), file_(std::move(file)), prefix_(std::move(prefix)) {}

void SettingsReader::fail(const std::string& key, const std::string& expected) const {
    throw SettingsError(file_ + ": key '" + shortened(prefix_ + key) + "': expected " + expected);
}

// The key is noted even when it is absent, which does no harm: rejectUnknownKeys() looks only at
// keys the table has.
const toml::node* SettingsReader::node(const std::string& key) {
    used_.insert(key);
    return table_->get(key);
}

std::string SettingsReader::toCp437(const std::string& key, const std::string& utf8, std::size_t longest) const {
    char32_t bad = 0;
    auto bytes = cp437::fromUtf8(utf8, &bad);
    if (!bytes) {
        std::ostringstream msg;
        msg << "a text in code page 437 characters (U+" << std::hex << std::uppercase << static_cast<unsigned>(bad)
            << " has none)";
        fail(key, msg.str());
    }
    // The length is measured after the conversion, one byte per character: an "é" takes two bytes
    // in UTF-8 but counts as one here.
    if (bytes->size() > longest) fail(key, "a text of at most " + std::to_string(longest) + " characters");
    // The course's texts end at a NUL byte: one inside would cut the text short.
    if (bytes->find('\0') != std::string::npos) fail(key, "a text without NUL characters (\\u0000)");
    return *bytes;
}

std::optional<std::string> SettingsReader::text(const std::string& key, std::size_t longest) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_string()) fail(key, "a text");
    return toCp437(key, n->as_string()->get(), longest);
}

// Both bounds are allowed values. A number written as 3.0 is a float in TOML and is refused.
std::optional<long> SettingsReader::integer(const std::string& key, long min, long max) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!n->is_integer()) fail(key, range);
    const auto v = n->as_integer()->get();
    // The range is tested on the parser's 64-bit value, before the cast to long, which may be
    // narrower.
    if (v < min || v > max) fail(key, range);
    return static_cast<long>(v);
}

std::optional<bool> SettingsReader::boolean(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_boolean()) fail(key, "true or false");
    return n->as_boolean()->get();
}

std::optional<std::vector<std::string>> SettingsReader::texts(const std::string& key, std::size_t count) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    const std::string expected = "an array of " + std::to_string(count) + " texts";
    // as_array() gives null for any other type, so the null test must come before size(). A
    // shorter or longer array is refused, not padded or cut.
    const toml::array* a = n->as_array();
    if (!a || a->size() != count) fail(key, expected);
    std::vector<std::string> out;
    for (const auto& e : *a) {
        // A bad element is reported under the key of the whole array, without its position.
        if (!e.is_string()) fail(key, expected);
        out.push_back(toCp437(key, e.as_string()->get()));
    }
    return out;
}

std::optional<std::vector<long>> SettingsReader::integers(const std::string& key, std::size_t count, long min,
                                                          long max) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    const std::string expected = "an array of " + std::to_string(count) + " whole numbers from " +
                                 std::to_string(min) + " to " + std::to_string(max);
    const toml::array* a = n->as_array();
    if (!a || a->size() != count) fail(key, expected);
    std::vector<long> out;
    for (const auto& e : *a) {
        // Each element has to pass the same type and range tests as integer(), so one bad number
        // rejects the whole array.
        if (!e.is_integer()) fail(key, expected);
        const auto v = e.as_integer()->get();
        if (v < min || v > max) fail(key, expected);
        out.push_back(static_cast<long>(v));
    }
    return out;
}

std::optional<SettingsReader> SettingsReader::table(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_table()) fail(key, "a table");
    // The prefix grows with each level: table("a") and then table("b") reports its key c as
    // "a.b.c".
    return SettingsReader(*n->as_table(), file_, prefix_ + key + ".");
}

std::optional<std::map<std::string, std::string>> SettingsReader::textMap(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_table()) fail(key, "a table of texts");
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : *n->as_table()) {
        const std::string name(k.str());
        // The short-lived reader serves only to put the sub-table's name before the bad key in the
        // message.
        if (!v.is_string()) SettingsReader(*n->as_table(), file_, prefix_ + key + ".").fail(name, "a text");
        // These texts stay UTF-8 and have no length limit, unlike those of text() and texts().
        out[name] = v.as_string()->get();
    }
    return out;
}

// Stops at the first unknown key. A sub-table counts here as one key; its contents are checked
// only when rejectUnknownKeys() is called on its own reader.
void SettingsReader::rejectUnknownKeys() const {
    for (const auto& [k, v] : *table_) {
        const std::string name(k.str());
        if (!used_.count(name)) throw SettingsError(file_ + ": unknown key '" + shortened(prefix_ + name) + "'");
    }
}

}  // namespace sc
