#include "state/results_file.hpp"

#include <ctime>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace sc {
namespace {

// Texts are stored byte for byte: byte b is the character U+00bb, so every
// code page 437 byte survives (and plain text stays readable).
std::string bytesToJsonText(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

bool jsonTextToBytes(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += text[i];
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

template <class Array>
nlohmann::json texts(const Array& a) {
    auto out = nlohmann::json::array();
    for (const auto& t : a) out.push_back(bytesToJsonText(t));
    return out;
}

template <class Array>
nlohmann::json numbers(const Array& a) {
    auto out = nlohmann::json::array();
    for (const auto& n : a) out.push_back(n);
    return out;
}

template <class Array>
void restoreTexts(const nlohmann::json& j, Array& a) {
    if (!j.is_array() || j.size() != a.size()) throw std::runtime_error("an array of the wrong size");
    long i = 0;
    for (const auto& e : j) {
        std::string bytes;
        if (!e.is_string() || !jsonTextToBytes(e.get<std::string>(), bytes)) throw std::runtime_error("not a text");
        a[i++] = bytes;
    }
}

template <class Array>
void restoreNumbers(const nlohmann::json& j, Array& a) {
    if (!j.is_array() || j.size() != a.size()) throw std::runtime_error("an array of the wrong size");
    long i = 0;
    for (const auto& e : j) a[i++] = e.get<Number>();
}

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

std::string resultsText(const CourseState& s) {
    nlohmann::json j;
    j["fillIns"] = texts(s.fillIns);
    j["answers"] = numbers(s.answers);
    j["answerInputs"] = texts(s.answerInputs);
    j["chartObjectives"] = texts(s.chartObjectives);
    j["chartBenefits"] = texts(s.chartBenefits);
    j["chartFeatures"] = texts(s.chartFeatures);
    j["chartRowCount"] = s.chartRowCount;
    return j.dump(1) + "\n";
}

std::filesystem::path resultsPath(const std::filesystem::path& stateDir) { return stateDir / kResultsFile; }

void saveResults(StateFolder& folder, const CourseState& state) { folder.replaceWith(kResultsFile, resultsText(state)); }

bool saveResults(const std::filesystem::path& path, const CourseState& state, std::string* error) {
    try {
        StateFolder folder(path.parent_path());
        folder.replaceWith(path.filename().string(), resultsText(state));
    } catch (const std::exception& e) {
        return fail(error, e.what());
    }
    return true;
}

void ResultsKeeper::markSaved(const CourseState& state) { saved_ = resultsText(state); }

void ResultsKeeper::save(const CourseState& state) {
    std::string text = resultsText(state);
    if (text == saved_) return;
    folder_.replaceWith(kResultsFile, text);
    saved_ = std::move(text);
}

bool restoreResultsText(const std::string& text, const std::string& where, CourseState& s, std::string* error) {
    try {
        const auto j = nlohmann::json::parse(text);
        CourseState restored = s;
        restoreTexts(j.at("fillIns"), restored.fillIns);
        restoreNumbers(j.at("answers"), restored.answers);
        restoreTexts(j.at("answerInputs"), restored.answerInputs);
        restoreTexts(j.at("chartObjectives"), restored.chartObjectives);
        restoreTexts(j.at("chartBenefits"), restored.chartBenefits);
        restoreTexts(j.at("chartFeatures"), restored.chartFeatures);
        restored.chartRowCount = j.at("chartRowCount").get<Number>();
        s = restored;
    } catch (const std::exception& e) {
        return fail(error, where + ": the saved results cannot be read (" + e.what() + ")");
    }
    return true;
}

bool restoreResults(StateFolder& folder, CourseState& s, std::string* error) {
    const auto text = folder.read(kResultsFile, kLargestResultsFile);
    if (!text) return true;
    if (restoreResultsText(*text, folder.where(kResultsFile), s, error)) return true;
    keepDamagedResults(folder, error);
    return false;
}

// Results that cannot be read are never written over: the learner, or whoever
// helps them, may still get their answers out of the file.
void keepDamagedResults(StateFolder& folder, std::string* error, std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char mark[40];
    std::strftime(mark, sizeof mark, ".damaged-%Y%m%dT%H%M%SZ", &utc);
    const std::string kept = folder.keepAside(kResultsFile, mark);
    if (error) *error += "; kept as " + kept;
}

bool restoreResults(const std::filesystem::path& path, CourseState& s, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    return restoreResultsText(std::string((std::istreambuf_iterator<char>(in)), {}), path.string(), s, error);
}

}  // namespace sc
