#include "frontends/terminal/terminal_symbols.hpp"

#include <algorithm>
#include <span>

namespace sc {
namespace {

constexpr int kCellWidth = GraphicsScreen::kWidth / TerminalScreen::kPictureColumns;   // 4
constexpr int kCellHeight = GraphicsScreen::kHeight / TerminalScreen::kPictureRows;    // 8
// A pixel row is three units high, so the sextants' thirds of a cell are whole units.
constexpr int kUnits = 3;

// A way of cutting the cell into blocks, columns x rows, each block on or off,
// and the symbol of every set of blocks on (bit k: block k, row by row).
struct Grid {
    int columns;
    int rows;
    char32_t (*symbolOf)(unsigned mask);
};

char32_t upperLower(unsigned mask) { return U"\u0020\u2580\u2584\u2588"[mask]; }
char32_t leftRight(unsigned mask) { return U"\u0020\u258C\u2590\u2588"[mask]; }
char32_t quadrant(unsigned mask) {
    return U"\u0020\u2598\u259D\u2580\u2596\u258C\u259E\u259B\u2597\u259A\u2590\u259C\u2584\u2599\u259F\u2588"[mask];
}
// Unicode's sextants in the order of their masks, without the four the older
// blocks already are: blank, the left and right halves, full.
char32_t sextant(unsigned mask) {
    if (mask == 0) return U' ';
    if (mask == 21) return U'\u258C';
    if (mask == 42) return U'\u2590';
    if (mask == 63) return U'\u2588';
    return static_cast<char32_t>(0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0));
}

constexpr Grid kUpperLower{1, 2, upperLower};
constexpr Grid kLeftRight{2, 1, leftRight};
constexpr Grid kQuadrants{2, 2, quadrant};
constexpr Grid kSextants{2, 3, sextant};

// The grids a choice of symbols draws with, the coarser first (a tie keeps it).
std::span<const Grid> gridsOf(PictureSymbols symbols) {
    static constexpr Grid kHalves[] = {kUpperLower, kLeftRight};
    static constexpr Grid kQuadrantGrids[] = {kQuadrants};
    static constexpr Grid kSextantGrids[] = {kQuadrants, kSextants};
    switch (symbols) {
        case PictureSymbols::Halves: return kHalves;
        case PictureSymbols::Quadrants: return kQuadrantGrids;
        case PictureSymbols::Sextants: return kSextantGrids;
    }
    return kQuadrantGrids;
}

// How much of the block (column c, row r) of a grid a pixel (x, y) of the cell covers, in units.
int overlap(const Grid& grid, int c, int r, int x, int y) {
    const int width = kCellWidth / grid.columns;
    if (x / width != c) return 0;
    const int height = kCellHeight * kUnits / grid.rows;
    const int top = std::max(y * kUnits, r * height), bottom = std::min((y + 1) * kUnits, (r + 1) * height);
    return std::max(0, bottom - top);
}

// The best set of blocks of one grid for the cell's pixels of the second colour
// (`on`, 32 of them row by row): each block is worth its share of that colour
// less its share of the rest, so the symbol loses as little of either, each by
// its own measure. At least one block is on. Returns the worth (in units of
// onTotal x offTotal) and the mask.
std::pair<long, unsigned> bestBlocks(const Grid& grid, const std::array<bool, kCellWidth * kCellHeight>& on,
                                     long onTotal, long offTotal) {
    long worth = 0, bestWorth = 0;
    unsigned mask = 0, bestBlock = 0;
    bool any = false;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            long onUnits = 0, offUnits = 0;
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    const int units = overlap(grid, c, r, x, y);
                    (on[static_cast<std::size_t>(y * kCellWidth + x)] ? onUnits : offUnits) += units;
                }
            }
            const long blockWorth = onUnits * offTotal - offUnits * onTotal;
            const unsigned bit = 1u << (r * grid.columns + c);
            if (blockWorth > 0) mask |= bit, worth += blockWorth;
            if (!any || blockWorth > bestWorth) bestWorth = blockWorth, bestBlock = bit, any = true;
        }
    }
    // A second colour spread evenly over the cell: the block where most of it lies.
    if (mask == 0) return {bestWorth, bestBlock};
    return {worth, mask};
}

SymbolCell cellAt(const GraphicsScreen& g, int column, int row, std::span<const Grid> grids) {
    std::array<int, 4> counts{};
    std::array<std::uint8_t, kCellWidth * kCellHeight> values{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const auto value = static_cast<std::uint8_t>(g.pixel(column * kCellWidth + x, row * kCellHeight + y) & 3);
            values[static_cast<std::size_t>(y * kCellWidth + x)] = value;
            ++counts[value];
        }
    }
    // The two commonest colours, the lower value first where they tie.
    std::array<std::uint8_t, 4> order = {0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    SymbolCell cell;
    cell.background = cell.foreground = order[0];
    if (counts[order[1]] == 0) return cell;
    cell.foreground = order[1];
    std::array<bool, kCellWidth * kCellHeight> on{};
    for (std::size_t i = 0; i < values.size(); ++i) on[i] = values[i] == cell.foreground;
    const long onTotal = static_cast<long>(counts[cell.foreground]) * kUnits;
    const long offTotal = static_cast<long>(kCellWidth * kCellHeight) * kUnits - onTotal;
    long best = 0;
    bool chosen = false;
    for (const Grid& grid : grids) {
        const auto [worth, mask] = bestBlocks(grid, on, onTotal, offTotal);
        if (chosen && worth <= best) continue;
        best = worth;
        chosen = true;
        const unsigned all = (1u << (grid.columns * grid.rows)) - 1;
        cell.symbol = grid.symbolOf(mask);
        cell.inverse = grid.symbolOf(all & ~mask);
    }
    return cell;
}

}  // namespace

SymbolCells symbolCells(const GraphicsScreen& screen, PictureSymbols symbols) {
    const std::span<const Grid> grids = gridsOf(symbols);
    SymbolCells cells;
    for (int row = 0; row < TerminalScreen::kPictureRows; ++row) {
        for (int column = 0; column < TerminalScreen::kPictureColumns; ++column) {
            cells[static_cast<std::size_t>(row * TerminalScreen::kPictureColumns + column)] =
                cellAt(screen, column, row, grids);
        }
    }
    return cells;
}

}  // namespace sc
