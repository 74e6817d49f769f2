// Layout screens drawn by the driver, compared with pictures that were checked
// by eye against the layout rules: the backdrop, the boxes cleared to the
// background, the shadow ten pixels right and below with slanted starts on the
// graphics screen, and one full-block column (two on 80 columns) and one
// full-block row of black on a text screen.
#include <gtest/gtest.h>

#include "display_images.hpp"
#include "screen_script.hpp"

namespace sc {
namespace {

using namespace sc::test;

class GoldenScreens : public CourseFixture {
protected:
    void draw(const std::vector<std::string>& commands) {
        writeText("LESN.DAT", {"H1", "H2", "Our &1 helps your", "team sell more."});
        std::vector<std::string> all = {openText("LESN")};
        all.insert(all.end(), commands.begin(), commands.end());
        all.push_back(stop());
        writeScript(lesson(all));
        const RunResult r = run();
        ASSERT_NE(r.error.find("record 9999"), std::string::npos) << r.error;
    }
    void expectGolden(const std::string& name) { expectGoldenScreen(machine->display, name); }
    std::uint32_t rgbAt(int x, int y) const { return machine->display.graphics().rgb(machine->display.graphics().pixel(x, y)); }
};

TEST_F(GoldenScreens, TwoShadowBoxesOnTheGraphicsScreen) {
    // Backdrop, two boxes (rows 3-9 columns 3-18; rows 12-20 columns 16-36), no picture.
    const std::string layout = std::string("0") + "2" + "D" + "03030918" + "12162036" + "000000" + "000000" + "H" +
                               "000000";
    Page p;
    p.kind = "A";
    p.palette = "F";
    p.background = "01";
    p.slot = "1";
    p.records = "00030004";
    p.textArea = "13172035";
    p.format = "0119";
    draw({defineLayout(1, layout), textPage(p)});
    const GraphicsScreen& g = machine->display.graphics();
    EXPECT_EQ(g.pixel(0, 0), 1) << "backdrop colour 1";
    EXPECT_EQ(g.pixel(16, 16), 0) << "box 1 cleared to colour 0";
    // Box 1 ends at x 143, y 71: shadow column i is x 143 + i from y 16 + i down to y 81.
    EXPECT_EQ(g.pixel(144, 17), 2) << "shadow column 1 starts one pixel down";
    EXPECT_EQ(g.pixel(144, 16), 1);
    EXPECT_EQ(g.pixel(153, 25), 1) << "shadow column 10 starts ten pixels down";
    EXPECT_EQ(g.pixel(153, 26), 2);
    EXPECT_EQ(g.pixel(153, 81), 2) << "the shadow's corner";
    EXPECT_EQ(g.pixel(153, 82), 1);
    EXPECT_EQ(g.pixel(16, 72), 1) << "the bottom shadow starts one pixel right";
    EXPECT_EQ(rgbAt(0, 195), 0x0000AAu) << "row 25 shows the blue background";
    expectGolden("layout-graphics.png");
}

TEST_F(GoldenScreens, AShadowBoxOnTheEightyColumnScreen) {
    const std::string layout = std::string("1") + "1" + "D" + "05101570" + "00000000" + "000000" + "000000" + "H" +
                               "000000";
    Page p;
    p.kind = "C";
    p.colours = "140315";  // entry 1 yellow, entry 2 cyan, entry 3 white
    p.background = "01";
    p.slot = "1";
    p.records = "00030004";
    p.textArea = "07121468";
    p.format = "0156";
    draw({defineLayout(1, layout), textPage(p)});
    EXPECT_EQ(machine->display.charAt(1, 1), 176) << "backdrop pattern 1";
    EXPECT_EQ(machine->display.charAt(6, 71), 219);
    EXPECT_EQ(machine->display.charAt(6, 72), 219) << "two shadow columns on 80 columns";
    EXPECT_EQ(machine->display.charAt(16, 11), 219);
    EXPECT_EQ(machine->display.charAt(16, 10), 176) << "the bottom shadow starts one column right";
    expectGolden("layout-text80.png");
}

}  // namespace
}  // namespace sc
