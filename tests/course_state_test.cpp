// The course state block keeps the course's field order and sizes, and checks
// every index that course data can reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/course_error.hpp"
#include "state/course_state.hpp"
#include "state/state_json.hpp"

namespace sc {
namespace {

// These tests hold the course state block to a written table of its fields, then check its index
// errors and its JSON form. CourseState::forEachField hands over each field with its name, shapeOf
// turns it into a FieldShape, and the resulting list is compared with the table. The addresses of
// the fields are collected in the same pass, which ties the visiting order to the layout in
// memory. A change to the block's fields therefore needs the same change in the table.
struct FieldShape {
    std::string name;
    std::string kind;  // number, text, int16, room
    std::size_t count;
    friend bool operator==(const FieldShape&, const FieldShape&) = default;
};

// GoogleTest prints values through this operator, so a mismatch shows names and counts instead of
// raw bytes. It has to stay in the namespace of FieldShape to be found.
std::ostream& operator<<(std::ostream& os, const FieldShape& f) {
    return os << f.name << " " << f.kind << "[" << f.count << "]";
}

// The kind and count come from the field's type alone, and the value is not read. The order of the
// branches matters: Number is a plain float without a value_type, so it must be dealt with before
// the branches that name T::value_type. What no earlier branch takes is reported as int16, as
// pictureBuffer is.
template <class T>
FieldShape shapeOf(const char* name, const T&) {
    if constexpr (std::is_same_v<T, Number>) return {name, "number", 1};
    else if constexpr (std::is_same_v<T, Text>) return {name, "text", 1};
    else if constexpr (IsRoom<T>::value) return {name, "room", T{}.size()};
    else if constexpr (std::is_same_v<typename T::value_type, Number>) return {name, "number", T::size()};
    else if constexpr (std::is_same_v<typename T::value_type, Text>) return {name, "text", T::size()};
    else return {name, "int16", T::size()};
}

TEST(CourseState, KeepsTheFieldsOfTheBlockInTheirOrderAndSizes) {
    // Counts are numbers of elements including index 0, so params with 31 runs from params[0] to
    // params[30]. The room entries count too: resizing one fails the comparison just as a changed
    // field does.
    const std::vector<FieldShape> expected = {
        {"roomAtStart", "room", 1},         {"commandLayouts", "text", 21},     {"commandLengths", "number", 21},
        {"imagePlace", "text", 1},          {"imageMode", "text", 1},           {"menuItems", "text", 21},
        {"promptColour", "number", 1},      {"promptCode", "number", 1},        {"promptText", "text", 1},
        {"roomAfterPromptText", "room", 2}, {"programDrive", "text", 1},        {"promptTexts", "text", 10},
        {"promptPos", "text", 1},           {"roomAfterPromptPos", "room", 2},  {"placeText", "text", 1},
        {"roomAfterPlaceText", "room", 34}, {"answerInputs", "text", 11},       {"placeKind", "text", 1},
        {"menuItemCount", "number", 1},     {"displayKind", "text", 1},         {"roomAfterDisplayKind", "room", 1},
        {"textFirstRecord", "number", 1},   {"textLastRecord", "number", 1},    {"scriptRecord", "number", 1},
        {"keyMode", "number", 1},           {"params", "text", 31},             {"trueValue", "number", 1},
        {"falseValue", "number", 1},        {"answers", "number", 62},          {"fileHeader1", "text", 1},
        {"fileHeader2", "text", 1},         {"pictureBuffer", "int16", 501},    {"courseDir", "text", 1},
        {"fillIns", "text", 31},            {"nextProgram", "text", 1},         {"roomAfterNextProgram", "room", 1},
        {"endPromptWide", "number", 1},     {"roomAfterEndPromptWide", "room", 1},
        {"endPromptBase", "number", 1},     {"endPromptNarrow", "number", 1},
        {"palette0", "number", 1},          {"palette1", "number", 1},          {"palette2", "number", 1},
        {"palette3", "number", 1},          {"palette4", "number", 1},          {"palette5", "number", 1},
        {"palette6", "number", 1},          {"palette7", "number", 1},          {"palette8", "number", 1},
        {"palette9", "number", 1},          {"palette10", "number", 1},         {"palette11", "number", 1},
        {"palette12", "number", 1},         {"palette13", "number", 1},         {"palette14", "number", 1},
        {"roomAfterPalettes", "room", 21},  {"attributeAddress", "number", 1},
        {"roomAfterAttributeAddress", "room", 2},                               {"graphicsMode", "number", 1},
        {"roomAfterGraphicsMode", "room", 1},                                   {"endPromptKey", "number", 1},
        {"roomAfterEndPromptKey", "room", 1},                                   {"quitRequested", "number", 1},
        {"textRecord", "text", 1},          {"displayFlagA", "number", 1},      {"displayFlagB", "number", 1},
        {"roomAfterDisplayFlags", "room", 4},                                   {"lastKeyCode", "number", 1},
        {"roomAfterLastKeyCode", "room", 132},                                  {"contactFirstName", "text", 1},
        {"contactLastName", "text", 1},     {"customerName", "text", 1},        {"learnerFirstName", "text", 1},
        {"learnerLastName", "text", 1},     {"companyName", "text", 1},         {"roomAfterCompanyName", "room", 1},
        {"offeringName", "text", 1},        {"roomAfterOfferingName", "room", 2},
        {"pressKeyText", "text", 1},        {"roomAfterPressKeyText", "room", 4},
        {"featurePrompt", "text", 1},       {"benefitPrompt", "text", 1},       {"objectivePrompt", "text", 1},
        {"roomAfterEntryPrompts", "room", 8},                                   {"enterSuffix", "text", 1},
        {"chartObjectives", "text", 5},     {"chartBenefits", "text", 9},       {"chartFeatures", "text", 17},
        {"chartRowCount", "number", 1},     {"roomAtEnd", "room", 8},
    };

    CourseState state;
    std::vector<FieldShape> actual;
    std::vector<const void*> addresses;
    // The fields have different types, so the visitor is a generic lambda. It takes them by
    // reference because the address of a copy would say nothing about the block.
    CourseState::forEachField(state, [&](const char* name, auto& field) {
        actual.push_back(shapeOf(name, field));
        addresses.push_back(&field);
    });
    EXPECT_EQ(actual, expected);
    // The visiting order is the declaration order of the block itself.
    for (std::size_t i = 1; i < addresses.size(); ++i) {
        // The table is compared only with the visiting order. A field moved in the block but not
        // in forEachField would pass that comparison, and shows up here as an address that does
        // not grow.
        EXPECT_LT(addresses[i - 1], addresses[i]) << "field " << actual[i].name << " is declared out of order";
    }
    // shapeOf reports "number" whatever type Number stands for, so the table could not notice a
    // change to double. This stops the build instead.
    static_assert(std::is_same_v<Number, float>, "the block's numbers are single precision");
}

TEST(CourseState, AnIndexOutsideAnArrayIsACourseErrorNamingTheArray) {
    CourseState state;
    // The highest valid index is one below the count: 30 for the 31 elements of params.
    state.params[30] = "last";
    EXPECT_EQ(state.params[30], "last");
    EXPECT_NO_THROW(state.answers[0]);
    // The error is caught by hand because its text matters too: it has to give both the array's
    // name and the index.
    try {
        state.params[31] = "x";
        FAIL() << "no error for params(31)";
    } catch (const CourseError& e) {
        EXPECT_NE(std::string(e.what()).find("params"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("31"), std::string::npos) << e.what();
    }
    // A negative index must be refused as well, and not wrap round to a large unsigned one.
    EXPECT_THROW(state.answers[-1], CourseError);
    // 501 elements end at index 500, so this is the first index past the end.
    EXPECT_THROW(state.pictureBuffer[501], CourseError);
    EXPECT_THROW(state.promptTexts[10], CourseError);
    // Course numbers round to the nearest element, as the course's arithmetic does.
    state.fillIns.at(2.6) = "three";
    // 2.6 rounds up to 3, whereas cutting off the fraction would have stored the text in element
    // 2.
    EXPECT_EQ(state.fillIns[3], "three");
    // The range check applies to the rounded index: 30.6 becomes 31, one past the end, although
    // 30.6 cut to 30 would be valid.
    EXPECT_THROW(state.fillIns.at(30.6), CourseError);
}

TEST(CourseState, SnapshotJsonNamesEveryFieldButRoomAndShowsTextsAsUnicode) {
    CourseState state;
    state.promptText = "\x10 Go";  // the marker character
    state.answers[kOutputMode] = 2;
    const auto json = stateToJson(state);
    // The block holds the marker as the single byte 0x10, and the JSON must show it as the Unicode
    // character U+25BA.
    EXPECT_EQ(json["promptText"], "\u25BA Go");
    EXPECT_EQ(json["answers"].size(), 62u);
    // The value was stored through kOutputMode and is read here by plain position, which pins that
    // constant to index 10.
    EXPECT_EQ(json["answers"][10], 2);
    EXPECT_EQ(json["pictureBuffer"].size(), 501u);
    EXPECT_FALSE(json.contains("roomAtStart"));
    EXPECT_TRUE(json.contains("chartRowCount"));
    // roomAtStart is left out, so the block's second field comes first. This also shows that the
    // keys keep the block's order, since sorted keys would begin with answerInputs.
    EXPECT_EQ(json.begin().key(), "commandLayouts");
}

}  // namespace
}  // namespace sc
