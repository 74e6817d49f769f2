#pragma once
// The words a course gives for a picture (course.toml's imageTexts), told to the
// screen where the picture is put, so that a listener hears what it shows.

#include <string>
#include <string_view>

#include "platform/display.hpp"
#include "state/program_texts.hpp"

namespace sc {

// The image's name as imageTexts keys it: the file's name without ".SCR" and
// trailing blanks, in capitals ("LOGO" for "logo.scr").
std::string imageName(std::string_view fileName);

// Tells the display the words for the image `fileName` put with its top at pixel
// row `y` of the graphics screen; nothing when the course gives none.
void describePicture(Display& display, const ProgramTexts& texts, std::string_view fileName, int y);

}  // namespace sc
