/*
 * Keeps the course's completion as a one-line JSON object with a UTC timestamp, of which only the
 * day is read back. Anything that does not yield a well-formed day reads as no completion, and the
 * spoken form applies the same day check before it takes the text apart.
 */
#include "state/completion_record.hpp"

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace sc {
namespace {

constexpr std::size_t kLargestRecord = 4096;

}  // namespace

bool isCompletionDay(const std::string& day) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The tail catches text after the day: "2026-1-2xy" has ten characters, but x makes a fourth
    // conversion, so the result is 4 and not 3.
    return day.size() == 10 && std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && m >= 1 &&
           m <= 12 && d >= 1 && d <= 31;
}

void recordCompletion(StateFolder& folder, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    nlohmann::json record = {{"completed", stamp}};
    folder.replaceWith(kCompletionFile, record.dump() + "\n");
}

std::optional<std::string> completionDay(const StateFolder& folder) {
    const auto text = folder.read(kCompletionFile, kLargestRecord);
    if (!text) return std::nullopt;
    const auto record = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // A failed parse gives a value that is no object. The order matters: indexing a const JSON
    // object needs the key to be there.
    if (!record.is_object() || !record.contains("completed") || !record["completed"].is_string()) {
        return std::nullopt;
    }
    const std::string day = record["completed"].get<std::string>().substr(0, 10);
    if (!isCompletionDay(day)) return std::nullopt;
    return day;
}

void forgetCompletion(StateFolder& folder) { folder.remove(kCompletionFile); }

std::string spokenDay(const std::string& day) {
    static const std::array<const char*, 12> months = {"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};
    if (!isCompletionDay(day)) return day;
    const int month = std::stoi(day.substr(5, 2));
    return std::to_string(std::stoi(day.substr(8, 2))) + " " + months[static_cast<std::size_t>(month - 1)] + " " +
           day.substr(0, 4);
}

}  // namespace sc
