#pragma once
// A course program as its folder declares it: its card (the name, the launch code
// and what it reads that the checker needs to know) and its run function. The
// program folders' declaration headers (driver/driver_programs.hpp,
// obf/obf_programs.hpp, forms/form_programs.hpp, quiz/quiz_programs.hpp,
// display/display_programs.hpp) each declare their programs with it, and
// programs/program_table.hpp joins them into the one table of the course's programs.
//
// This header is layer-neutral: it includes the standard library and
// platform/program_start.hpp only, so every layer may include it. state/ reads the
// table through programCards() (the default [programs] table), which holds the
// cards alone: no run function, so no reference to any program's code.

#include <span>
#include <string_view>

#include "platform/program_start.hpp"

namespace sc {

struct ProgramCard {
    std::string_view name;        // the program's name: the registry's, the [programs] table's and the checker's
    std::string_view launchCode;  // its launch name in the default [programs] table (four characters, upper case)
    bool readsText = true;        // it reads the text file the script opened
    bool chartColours = false;    // it takes palette slots 2 and 5 as the OBF chart's block colours
};

struct CourseProgram {
    ProgramCard card;
    ProgramFunction run = nullptr;
};

// The prompt a program leaves pending as it hands back: where it stands (as the
// script's prompt places write it, row and column) and which of the course's
// end-prompt parts its prompt code adds up.
enum class EndPromptCode {
    Narrow,   // endPromptNarrow + endPromptBase + endPromptKey: a 40-column screen's
    Wide,     // endPromptWide + endPromptBase + endPromptKey: an 80-column screen's
    KeyOnly,  // endPromptKey alone
};
struct HandBackPrompt {
    std::string_view place;
    EndPromptCode code;
};

// The prompt code of such a prompt from the course's end-prompt parts: the course
// state block's when the program hands back, the settings' when the checker looks.
template <class EndPromptParts>
constexpr auto handBackCode(const HandBackPrompt& prompt, const EndPromptParts& parts) {
    switch (prompt.code) {
        case EndPromptCode::Narrow: return parts.endPromptNarrow + parts.endPromptBase + parts.endPromptKey;
        case EndPromptCode::Wide: return parts.endPromptWide + parts.endPromptBase + parts.endPromptKey;
        case EndPromptCode::KeyOnly: break;
    }
    return parts.endPromptKey + 0;
}

// The cards of the course's programs, in the table's order (programs/program_table.hpp).
std::span<const ProgramCard> programCards();

// The card of the program of that name (exact, lower case), or nullptr.
const ProgramCard* findProgramCard(std::string_view name);

}  // namespace sc
