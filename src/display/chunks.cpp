// chunks: a framed page of lesson text in a fixed layout on the graphics screen -
// seven lines, a skipped row, five bulleted lines, then the rest; then back to
// the driver.
#include <string>

#include "display/display_programs.hpp"
#include "display/graphics_page.hpp"
#include "display/text_row.hpp"
#include "frame/frame.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr int kTextColumn = 5;
constexpr int kBulletTextColumn = 7;

struct ChunkPage {
    Machine& machine;
    CourseState& state;
    Display& d = machine.display;
    GraphicsScreen& g = d.graphics();

    void run() {
        Frame frame(machine, state);
        frame.promptWaitOrQuit();

        enterGraphicsScreen(d);
        // The colour setting's third value has no meaning on the graphics screen.
        setGraphicsColours(g, whole(state.palette8), whole(state.palette6));
        d.clear();
        drawPageFrame(g, static_cast<int>(whole(state.palette2)));
        const Bullet bullet(machine, state);

        const long first = whole(state.textFirstRecord);
        long row = chunks::kFirstRow;
        for (long r = first; r <= whole(state.textLastRecord); ++r) {
            if (r == first + chunks::kLinesBeforeBullets) {
                // A blank row, then the five bulleted lines, read whatever the
                // text's last record is.
                d.locate(checkedRow(machine, row, r), kTextColumn);
                d.newLine();
                ++row;
                for (int i = 0; i < chunks::kBulletLines; ++i, ++r, ++row) {
                    const std::string record = machine.files.read(kTextFile, r);
                    const int at = checkedRow(machine, row, r);
                    bullet.put(g, at);
                    d.locate(at, kBulletTextColumn);
                    d.print(columns(record, chunks::kBulletFirstCharacter, chunks::kLineWidth));
                }
            }
            const std::string record = machine.files.read(kTextFile, r);
            d.locate(checkedRow(machine, row, r), kTextColumn);
            d.print(columns(record, 1, chunks::kLineWidth));
            ++row;
        }

        frame.endLineAtRow(1);
        frame.handBack(chunks::kHandBack.place, handBackCode(chunks::kHandBack, state));
    }
};

}  // namespace

void runChunks(Machine& machine, CourseState& state) { ChunkPage{machine, state}.run(); }

}  // namespace sc
