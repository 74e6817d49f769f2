#pragma once
// Strict reading of a TOML settings file: every key must be known and of the
// expected type, and a fault names the file, the key and what was expected.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <toml++/toml.h>

namespace sc {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsReader {
public:
    // Parses the file; a syntax error is a SettingsError with its line.
    static toml::table parseFile(const std::filesystem::path& path);

    SettingsReader(const toml::table& table, std::string file, std::string prefix = {});

    // The course's texts are at most 255 characters long.
    static constexpr std::size_t kLongestText = 255;

    // Texts are given as UTF-8 and come back as code page 437 bytes, of at most `longest`.
    std::optional<std::string> text(const std::string& key, std::size_t longest = kLongestText);
    std::optional<long> integer(const std::string& key, long min, long max);
    std::optional<bool> boolean(const std::string& key);
    std::optional<std::vector<std::string>> texts(const std::string& key, std::size_t count);
    std::optional<std::vector<long>> integers(const std::string& key, std::size_t count, long min, long max);
    // A sub-table; its keys are checked by the reader it returns.
    std::optional<SettingsReader> table(const std::string& key);
    // Every key of a sub-table with its text value (for maps such as [programs]).
    std::optional<std::map<std::string, std::string>> textMap(const std::string& key);

    // Rejects every key that no call above asked for.
    void rejectUnknownKeys() const;

    [[noreturn]] void fail(const std::string& key, const std::string& expected) const;

private:
    const toml::node* node(const std::string& key);
    std::string toCp437(const std::string& key, const std::string& utf8, std::size_t longest = kLongestText) const;

    const toml::table* table_;
    std::string file_;
    std::string prefix_;
    std::set<std::string> used_;
};

}  // namespace sc
