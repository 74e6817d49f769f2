#pragma once
// Key scripts of headless runs: characters stand for themselves, braces name the
// other keys ({Enter}, {F1}, {PgDn}, ...), "{{" is a brace, and {snap:NAME}
// asks for a snapshot at the next key wait.

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.hpp"

namespace sc {

struct SnapRequest {
    std::string name;
    friend bool operator==(const SnapRequest&, const SnapRequest&) = default;
};

using ScriptItem = std::variant<Key, SnapRequest>;

// A key file larger than this is refused before it is read.
inline constexpr std::size_t kLargestKeyScript = 4u << 20;
// The longest name of a {snap:NAME} snapshot.
inline constexpr std::size_t kLongestSnapName = 64;

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key file's bytes: a regular file, or a pipe read to its end (--keys-file
// <(...)). KeyScriptError naming the file and the reason when it cannot be read,
// is a folder or is larger than kLargestKeyScript.
std::string readKeyFile(const std::string& path);

// Parses a key script given as UTF-8; characters are typed as their code page 437
// bytes. Line breaks are skipped when `skipLineBreaks` is set (key files).
std::vector<ScriptItem> parseKeyScript(std::string_view script, bool skipLineBreaks = false);

}  // namespace sc
