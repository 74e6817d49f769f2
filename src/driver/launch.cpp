// The launch command: the learner goes to an exercise program, which finds its
// arguments in `params` and hands back to the driver at its end.
#include "driver/driver.hpp"
#include "platform/program_start.hpp"
#include "state/record_text.hpp"

namespace sc {

// The argument list: "(" arguments ")" with anything after it ignored, or a
// plain text without its trailing blanks and colour codes; arguments are
// separated by commas and keep their blanks.
std::vector<std::string> Driver::launchArguments(std::string_view list) {
    std::string text;
    if (!list.empty() && list.front() == '(') {
        const auto close = list.find(')', 1);
        text = std::string(list.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
        text = std::string(trimBlanksAndColourCodes(list));
    }
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        if (comma == std::string::npos) break;
        arguments.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    arguments.push_back(start <= text.size() ? text.substr(start) : std::string());
    return arguments;
}

void Driver::launchCommand() {
    const std::string name(columns(command_.text, 20, 4));
    const std::string flag(columns(command_.text, 24, 1));
    const auto arguments = launchArguments(columnsFrom(command_.text, 25));
    for (std::size_t i = 0; i < arguments.size(); ++i) state_.params[static_cast<long>(i) + 1] = arguments[i];
    startProgram(flag == "U" ? state_.programDrive + ":" + name + ".EXE" : state_.courseDir + name + ".exe");
}

}  // namespace sc
