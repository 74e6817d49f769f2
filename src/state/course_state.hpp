#pragma once
// The course state block: the one area that every program of the course shares.
// Its fields keep the course's names and its order; it lives for the whole run and
// is never cleared. Room that no program uses is kept as typed room, so the block
// stays the same shape as the course's own.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "state/learner_record.hpp"
#include "state/program_texts.hpp"
#include "state/state_array.hpp"

namespace sc {

using Number = float;      // every number of the block is single precision
using Text = std::string;  // code page 437 bytes

template <std::size_t N>
using Room = std::array<Number, N>;

// Room holds nothing a program uses; snapshots and dumps leave it out.
template <class T>
struct IsRoom : std::false_type {};
template <std::size_t N>
struct IsRoom<std::array<Number, N>> : std::true_type {};

// Flags hold these two values.
inline constexpr Number kTrue = -1;
inline constexpr Number kFalse = 0;

// A number of the block as a whole number, rounded as the course's arithmetic
// rounds; values beyond any screen or file range come out as 0.
inline long whole(Number n) {
    return std::isfinite(n) && std::fabs(n) < 1e9f ? std::lround(n) : 0;
}

// Elements of `answers` with a meaning of their own.
inline constexpr int kLastChoice = 1;
inline constexpr int kOutputMode = 10;
inline constexpr int kSituationFlag = 12;

class CourseState {
public:
    Room<1> roomAtStart{};
    StateArray<Text, 20> commandLayouts{"commandLayouts"};
    StateArray<Number, 20> commandLengths{"commandLengths"};
    Text imagePlace;
    Text imageMode;
    StateArray<Text, 20> menuItems{"menuItems"};
    Number promptColour = 0;
    Number promptCode = 0;
    Text promptText;
    Room<2> roomAfterPromptText{};
    Text programDrive;
    StateArray<Text, 9> promptTexts{"promptTexts"};
    Text promptPos;
    Room<2> roomAfterPromptPos{};
    Text placeText;
    Room<34> roomAfterPlaceText{};
    StateArray<Text, 10> answerInputs{"answerInputs"};
    Text placeKind;
    Number menuItemCount = 0;
    Text displayKind;
    Room<1> roomAfterDisplayKind{};
    Number textFirstRecord = 0;
    Number textLastRecord = 0;
    Number scriptRecord = 0;
    Number keyMode = 0;
    StateArray<Text, 30> params{"params"};
    Number trueValue = 0;
    Number falseValue = 0;
    StateArray<Number, 61> answers{"answers"};
    Text fileHeader1;
    Text fileHeader2;
    StateArray<std::int16_t, 500> pictureBuffer{"pictureBuffer"};
    Text courseDir;
    StateArray<Text, 30> fillIns{"fillIns"};
    Text nextProgram;
    Room<1> roomAfterNextProgram{};
    Number endPromptWide = 0;
    Room<1> roomAfterEndPromptWide{};
    Number endPromptBase = 0;
    Number endPromptNarrow = 0;
    Number palette0 = 0;
    Number palette1 = 0;  // unused slot
    Number palette2 = 0;
    Number palette3 = 0;
    Number palette4 = 0;
    Number palette5 = 0;
    Number palette6 = 0;
    Number palette7 = 0;
    Number palette8 = 0;
    Number palette9 = 0;  // unused slot
    Number palette10 = 0;
    Number palette11 = 0;
    Number palette12 = 0;  // unused slot
    Number palette13 = 0;  // unused slot
    Number palette14 = 0;
    Room<21> roomAfterPalettes{};
    Number attributeAddress = 0;
    Room<2> roomAfterAttributeAddress{};
    Number graphicsMode = 0;
    Room<1> roomAfterGraphicsMode{};
    Number endPromptKey = 0;
    Room<1> roomAfterEndPromptKey{};
    Number quitRequested = 0;
    Text textRecord;
    Number displayFlagA = 0;
    Number displayFlagB = 0;
    Room<4> roomAfterDisplayFlags{};
    Number lastKeyCode = 0;
    Room<132> roomAfterLastKeyCode{};
    Text contactFirstName;
    Text contactLastName;
    Text customerName;
    Text learnerFirstName;
    Text learnerLastName;
    Text companyName;
    Room<1> roomAfterCompanyName{};
    Text offeringName;
    Room<2> roomAfterOfferingName{};
    Text pressKeyText;
    Room<4> roomAfterPressKeyText{};
    Text featurePrompt;
    Text benefitPrompt;
    Text objectivePrompt;
    Room<8> roomAfterEntryPrompts{};
    Text enterSuffix;
    StateArray<Text, 4> chartObjectives{"chartObjectives"};
    StateArray<Text, 8> chartBenefits{"chartBenefits"};
    StateArray<Text, 16> chartFeatures{"chartFeatures"};
    Number chartRowCount = 0;
    Room<8> roomAtEnd{};

    // Not a field of the block: the course's texts for its programs, set from
    // the course settings at every start as the block's fixed fields are.
    ProgramTexts programTexts;
    // Not a field of the block either: what the learner entered that the block keeps
    // nowhere, noted by the programs for results.json (state/learner_record.hpp).
    LearnerRecord learnerRecord;
    // Nor this: the image the picture buffer holds, by its file's name, for the
    // words the course gives for it wherever a program puts it.
    std::string pictureImage;

    // A flag of the block is true when it is not zero (the exercises' test).
    static bool isTrue(Number flag) { return flag != 0; }
    Number flag(bool value) const { return value ? trueValue : falseValue; }

    // Visits every field in the order of the block: v(name, field). Room is
    // visited too, under its room name.
    template <class Self, class Visitor>
    static void forEachField(Self& s, Visitor&& v);
};

template <class Self, class Visitor>
void CourseState::forEachField(Self& s, Visitor&& v) {
    v("roomAtStart", s.roomAtStart);
    v("commandLayouts", s.commandLayouts);
    v("commandLengths", s.commandLengths);
    v("imagePlace", s.imagePlace);
    v("imageMode", s.imageMode);
    v("menuItems", s.menuItems);
    v("promptColour", s.promptColour);
    v("promptCode", s.promptCode);
    v("promptText", s.promptText);
    v("roomAfterPromptText", s.roomAfterPromptText);
    v("programDrive", s.programDrive);
    v("promptTexts", s.promptTexts);
    v("promptPos", s.promptPos);
    v("roomAfterPromptPos", s.roomAfterPromptPos);
    v("placeText", s.placeText);
    v("roomAfterPlaceText", s.roomAfterPlaceText);
    v("answerInputs", s.answerInputs);
    v("placeKind", s.placeKind);
    v("menuItemCount", s.menuItemCount);
    v("displayKind", s.displayKind);
    v("roomAfterDisplayKind", s.roomAfterDisplayKind);
    v("textFirstRecord", s.textFirstRecord);
    v("textLastRecord", s.textLastRecord);
    v("scriptRecord", s.scriptRecord);
    v("keyMode", s.keyMode);
    v("params", s.params);
    v("trueValue", s.trueValue);
    v("falseValue", s.falseValue);
    v("answers", s.answers);
    v("fileHeader1", s.fileHeader1);
    v("fileHeader2", s.fileHeader2);
    v("pictureBuffer", s.pictureBuffer);
    v("courseDir", s.courseDir);
    v("fillIns", s.fillIns);
    v("nextProgram", s.nextProgram);
    v("roomAfterNextProgram", s.roomAfterNextProgram);
    v("endPromptWide", s.endPromptWide);
    v("roomAfterEndPromptWide", s.roomAfterEndPromptWide);
    v("endPromptBase", s.endPromptBase);
    v("endPromptNarrow", s.endPromptNarrow);
    v("palette0", s.palette0);
    v("palette1", s.palette1);
    v("palette2", s.palette2);
    v("palette3", s.palette3);
    v("palette4", s.palette4);
    v("palette5", s.palette5);
    v("palette6", s.palette6);
    v("palette7", s.palette7);
    v("palette8", s.palette8);
    v("palette9", s.palette9);
    v("palette10", s.palette10);
    v("palette11", s.palette11);
    v("palette12", s.palette12);
    v("palette13", s.palette13);
    v("palette14", s.palette14);
    v("roomAfterPalettes", s.roomAfterPalettes);
    v("attributeAddress", s.attributeAddress);
    v("roomAfterAttributeAddress", s.roomAfterAttributeAddress);
    v("graphicsMode", s.graphicsMode);
    v("roomAfterGraphicsMode", s.roomAfterGraphicsMode);
    v("endPromptKey", s.endPromptKey);
    v("roomAfterEndPromptKey", s.roomAfterEndPromptKey);
    v("quitRequested", s.quitRequested);
    v("textRecord", s.textRecord);
    v("displayFlagA", s.displayFlagA);
    v("displayFlagB", s.displayFlagB);
    v("roomAfterDisplayFlags", s.roomAfterDisplayFlags);
    v("lastKeyCode", s.lastKeyCode);
    v("roomAfterLastKeyCode", s.roomAfterLastKeyCode);
    v("contactFirstName", s.contactFirstName);
    v("contactLastName", s.contactLastName);
    v("customerName", s.customerName);
    v("learnerFirstName", s.learnerFirstName);
    v("learnerLastName", s.learnerLastName);
    v("companyName", s.companyName);
    v("roomAfterCompanyName", s.roomAfterCompanyName);
    v("offeringName", s.offeringName);
    v("roomAfterOfferingName", s.roomAfterOfferingName);
    v("pressKeyText", s.pressKeyText);
    v("roomAfterPressKeyText", s.roomAfterPressKeyText);
    v("featurePrompt", s.featurePrompt);
    v("benefitPrompt", s.benefitPrompt);
    v("objectivePrompt", s.objectivePrompt);
    v("roomAfterEntryPrompts", s.roomAfterEntryPrompts);
    v("enterSuffix", s.enterSuffix);
    v("chartObjectives", s.chartObjectives);
    v("chartBenefits", s.chartBenefits);
    v("chartFeatures", s.chartFeatures);
    v("chartRowCount", s.chartRowCount);
    v("roomAtEnd", s.roomAtEnd);
}


}  // namespace sc
