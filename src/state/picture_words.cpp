/*
 * Looks up a picture's words by its normalised file name and passes them to the display with a
 * text row.
 */
#include "state/picture_words.hpp"

#include <cctype>

namespace sc {

std::string imageName(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() >= 4) {
        std::string tail = name.substr(name.size() - 4);
        // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
        // behaviour is undefined.
        for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (tail == ".SCR") name.resize(name.size() - 4);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void describePicture(Display& display, const ProgramTexts& texts, std::string_view fileName, int y) {
    const auto words = texts.imageTexts.find(imageName(fileName));
    // Rows are 8 pixels high and counted from 1, so y = 20 falls in row 3.
    if (words != texts.imageTexts.end()) display.describePicture(y / 8 + 1, words->second);
}

}  // namespace sc
