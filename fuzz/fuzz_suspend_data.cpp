// Fuzzes the suspend data that a learning-management system hands back: what
// reads as our work is encoded again and must read back as the same work, so
// the next session can always start from what this one saved; what does not
// read is a clear error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "state/results_file.hpp"
#include "state/suspend_data.hpp"

namespace {

// Both the same work: the entry record, every result field and the learner's record
// as results.json keeps them, the digest, the completion's day and a newer player's sections.
bool sameWork(const sc::SavedWork& a, const sc::SavedWork& b) {
    return a.entryRecord == b.entryRecord && sc::resultsText(a.results) == sc::resultsText(b.results) &&
           a.scriptDigest == b.scriptDigest && a.completedOn == b.completedOn && a.otherSections == b.otherSections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sc::SavedWork first;
    try {
        first = sc::decodeSuspendData(text);
    } catch (const sc::SuspendDataError&) {
        return 0;
    }
    const std::string encoded = sc::encodeSuspendData(first);
    sc::SavedWork again;
    try {
        again = sc::decodeSuspendData(encoded);
    } catch (const sc::SuspendDataError&) {
        std::abort();  // the player wrote what it refuses to read
    }
    if (!sameWork(first, again) || sc::encodeSuspendData(again) != encoded) std::abort();
    // The restore puts the results into results.json, which the start-up must read back.
    sc::CourseState restored;
    if (!sc::restoreResultsText(sc::resultsText(first.results), "results.json", restored)) std::abort();
    return 0;
}
