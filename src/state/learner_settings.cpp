/*
 * Reads the learner's keys from a TOML table over values that are already there.
 * loadLearnerSettings parses the file, lets readLearnerKeys overwrite the defaults key by key, and
 * rejects unknown keys last.
 */
#include "state/learner_settings.hpp"

#include <algorithm>

#include "platform/printer.hpp"
#include "state/settings_reader.hpp"

namespace sc {

void readLearnerKeys(SettingsReader& r, LearnerSettings& into) {
    auto take = [&](const char* key, std::string& field) {
        // An absent key leaves the field as it was, which is how a default survives; a key with an
        // empty text does replace it.
        if (auto v = r.text(key)) field = *v;
    };
    take("learnerFirstName", into.learnerFirstName);
    take("learnerLastName", into.learnerLastName);
    take("companyName", into.companyName);
    take("customerName", into.customerName);
    take("contactFirstName", into.contactFirstName);
    take("contactLastName", into.contactLastName);
    take("offeringName", into.offeringName);
    if (auto v = r.text("offeringKind")) {
        if (v->empty() || !std::all_of(v->begin(), v->end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            r.fail("offeringKind", "one word of lower-case letters (\"product\", \"service\")");
        }
        into.offeringKind = *v;
    }
    if (auto v = r.integer("outputMode", 1, 2)) into.outputMode = *v;
    if (auto v = r.text("printer")) {
        // printerTargetProblem answers with an empty text when the target is acceptable, otherwise
        // with the reason shown to the user.
        if (auto problem = printerTargetProblem(*v); !problem.empty()) r.fail("printer", "a printer target: " + problem);
        into.printer = *v;
    }
}

LearnerSettings loadLearnerSettings(const std::filesystem::path& file, LearnerSettings defaults) {
    const toml::table table = SettingsReader::parseFile(file);
    SettingsReader r(table, file.string());
    readLearnerKeys(r, defaults);
    r.rejectUnknownKeys();
    return defaults;
}

}  // namespace sc
