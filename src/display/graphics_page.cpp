/*
 * Sets up the 320x200 graphics screen and gives its pages their colours, frame and pictures, which
 * are read from files into arrays of fixed size.
 */
#include "display/graphics_page.hpp"

#include <algorithm>
#include <string>

#include "platform/memory_image.hpp"

namespace sc {

void enterGraphicsScreen(Display& display) {
    display.setActivePage(0);
    display.setVisiblePage(0);
    display.setGraphicsMode();
    GraphicsScreen& g = display.graphics();
    g.setPalette(GraphicsPalette::Palette1);
    g.setBackground(0);
    display.setGraphicsTextColour(3);
}

void setGraphicsColours(GraphicsScreen& graphics, long background, long palette) {
    graphics.setBackground(static_cast<int>(background & 15));
    // Odd negative numbers leave a remainder of -1, so the test is for 0 and not for 1.
    graphics.setPalette(palette % 2 == 0 ? GraphicsPalette::Palette0 : GraphicsPalette::Palette1);
}

void WordArray::load(const Machine& machine, const CourseState& state, std::string_view name) {
    const std::string courseName = state.courseDir + std::string(name);
    const auto path = machine.folder.require(courseName);
    const auto payload = loadMemoryImage(path, machine.folder.localName(courseName), bytes_.size());
    // Clearing first means a shorter picture leaves nothing of an earlier one behind it; a load
    // that throws above leaves the old bytes.
    std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
    std::copy(payload.begin(), payload.end(), bytes_.begin());
}

void drawPageFrame(GraphicsScreen& graphics, int colour) {
    graphics.line(10, 10, 319, 10, colour);
    graphics.line(10, 10, 10, 199, colour);
    graphics.line(12, 12, 319, 12, colour);
    graphics.line(12, 12, 12, 199, colour);
}

Bullet::Bullet(const Machine& machine, const CourseState& state) { words_.load(machine, state, kBulletImage); }

void Bullet::put(GraphicsScreen& graphics, int row) const {
    // Text rows are 8 pixels high and numbered from 1, so row 4 starts at y 24.
    graphics.put(35, 8 * row - 8, words_.bytes(), kPutReplace);
}

}  // namespace sc
