#pragma once
// What the display programs' graphics pages share: the 320x200 screen as a
// program switches to it, its colour setting, the word arrays that image files
// are loaded into, and the frame and bullet of the title and chunk pages.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/display_programs.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// Put codes: a picture replaces the pixels it covers; large letters are laid
// over the picture under them.
inline constexpr int kPutReplace = 0;
inline constexpr int kPutOver = -1;

// Switches to the 320x200 four-colour screen (screen mode 1, colour switch 0) as
// the adapter's mode switch leaves it: cleared, palette 1 on black, text in
// colour 3, page 0 active and shown.
void enterGraphicsScreen(Display& display);

// The graphics screen's colour setting: the colour that pixel value 0 shows
// (its low four bits, as the adapter keeps it), and the palette, an even number
// for palette 0 and an odd one for palette 1.
void setGraphicsColours(GraphicsScreen& graphics, long background, long palette);

// An array of 16-bit words that a memory-image file is loaded into: the file's
// bytes from the first word on, the words after them 0.
class WordArray {
public:
    explicit WordArray(std::size_t words) : bytes_(2 * words, 0) {}

    // Loads courseDir + `name`; a missing file, or one that holds more than the
    // array, is a course error naming it.
    void load(const Machine& machine, const CourseState& state, std::string_view name);

    // The array's bytes, low byte of each word first, as the put takes them.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Words first to first + count - 1.
    std::span<const std::uint8_t> words(std::size_t first, std::size_t count) const {
        return std::span<const std::uint8_t>(bytes_).subspan(2 * first, 2 * count);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// The frame of a title or chunk page: two lines along the top and two down the
// left side, two pixels apart.
void drawPageFrame(GraphicsScreen& graphics, int colour);

// The bullet mark of title and chunk pages, from kBulletImage (kBulletWords words).
class Bullet {
public:
    Bullet(const Machine& machine, const CourseState& state);
    // Puts the mark at x 35 on text row `row`.
    void put(GraphicsScreen& graphics, int row) const;

private:
    WordArray words_{kBulletWords};
};

}  // namespace sc
