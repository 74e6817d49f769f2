/*
 * Describes the visible screen page as JSON: its mode, text, colour attributes, cursor and border.
 * Text modes read the page's cells directly, while graphics mode asks the display to recognise the
 * character in each cell. The ordered JSON type keeps the fields in the order they are added.
 */
#include "frontends/headless/screen_json.hpp"

#include "platform/cp437.hpp"

namespace sc {

void addScreenJson(const Display& display, nlohmann::ordered_json& out) {
    const char* mode = display.mode() == ScreenMode::Text40   ? "text40"
                       : display.mode() == ScreenMode::Text80 ? "text80"
                                                              : "graphics";
    out["mode"] = mode;
    const auto& page = display.page(display.visiblePage());
    const int width = display.columns();
    auto rows = nlohmann::ordered_json::array();
    auto attrs = nlohmann::ordered_json::array();
    static const char* hex = "0123456789abcdef";
    for (int r = 0; r < Display::kRows; ++r) {
        std::string row;
        std::string attr;
        // The page is stored with kMaxColumns cells to a row even when fewer are shown, so the
        // index steps by that and not by width; cellAt counts from 1.
        for (int c = 0; c < width; ++c) {
            // On the graphics screen a cell shows a character only where it is a font glyph.
            const Cell cell = display.mode() == ScreenMode::Graphics
                                  ? display.cellAt(r + 1, c + 1)
                                  : page[static_cast<std::size_t>(r * Display::kMaxColumns + c)];
            cp437::appendUtf8(row, cp437::toUnicode(cell.ch));
            // Two hex digits per cell, high half first: 0x1F becomes "1f", and an 80-column row
            // gives 160 digits.
            attr += hex[cell.attr >> 4];
            attr += hex[cell.attr & 15];
        }
        rows.push_back(row);
        attrs.push_back(attr);
    }
    out["rows"] = rows;
    if (display.mode() != ScreenMode::Graphics) out["attrs"] = attrs;
    out["cursor"] = {{"row", display.cursorRow()}, {"col", display.cursorColumn()}, {"visible", display.cursorVisible()}};
    out["border"] = display.border();
    out["page"] = display.visiblePage();
}

}  // namespace sc
