/*
 * Visits the state's fields through forEachField, converts each by the value() overload for its
 * type, and keeps the visiting order in the JSON object.
 */
#include "state/state_json.hpp"

#include <type_traits>

#include "platform/cp437.hpp"

namespace sc {
namespace {

nlohmann::ordered_json value(const Text& t) { return cp437::toUtf8(t); }
nlohmann::ordered_json value(Number n) { return n; }
nlohmann::ordered_json value(std::int16_t n) { return n; }

// Must stay below the scalar overloads: for a built-in element type, value(e) finds only those
// declared above.
template <class T, int Last>
nlohmann::ordered_json value(const StateArray<T, Last>& a) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& e : a) out.push_back(value(e));
    return out;
}

}  // namespace

nlohmann::ordered_json stateToJson(const CourseState& state) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    CourseState::forEachField(state, [&](const char* name, const auto& field) {
        using F = std::decay_t<decltype(field)>;
        // Decided at compile time, so room fields need no value() overload.
        if constexpr (!IsRoom<F>::value) {
            out[name] = value(field);
        }
    });
    return out;
}

}  // namespace sc
