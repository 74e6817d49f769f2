#pragma once
// The learner's settings (--learner FILE, TOML): names, the kind of offering,
// print or screen, and the printer. A course may give defaults for all of them.

#include <filesystem>
#include <string>

namespace sc {

class SettingsReader;

struct LearnerSettings {
    std::string learnerFirstName;
    std::string learnerLastName;
    std::string companyName;
    std::string customerName;
    std::string contactFirstName;
    std::string contactLastName;
    std::string offeringName;
    std::string offeringKind = "product";  // lower-case letters only
    long outputMode = 1;                   // 1 on the screen with the guide reminder, 2 printed
    std::string printer;  // a printer target; empty: none named
};

// Reads the learner keys that the table holds into `into`; unknown keys are left
// for the caller to reject.
void readLearnerKeys(SettingsReader& reader, LearnerSettings& into);

// The learner file over the given defaults.
LearnerSettings loadLearnerSettings(const std::filesystem::path& file, LearnerSettings defaults);

}  // namespace sc
