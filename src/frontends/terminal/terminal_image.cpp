#include "frontends/terminal/terminal_image.hpp"

#include <chafa.h>

#include <stdexcept>

namespace sc {
namespace {

constexpr int kColumns = TerminalScreen::kPictureColumns;
constexpr int kRows = TerminalScreen::kPictureRows;

// The symbols chafa may choose: always the blank, whose cell is its background,
// and no full block, so an area of one colour is blanks in it.
ChafaSymbolTags tagsOf(PictureSymbols symbols) {
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_HALF;
    if (symbols != PictureSymbols::Halves) tags |= CHAFA_SYMBOL_TAG_QUAD;
    if (symbols == PictureSymbols::Sextants) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
    return static_cast<ChafaSymbolTags>(tags);
}

// A canvas config of 80x25 cells in 24-bit colour, as chafa takes the screen's
// flat colours best: no dithering, no contrast stretching.
ChafaCanvasConfig* newConfig() {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, kColumns, kRows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    // A cell's colours as the median of its pixels': colours the screen has, where averages would mix them.
    chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
    return config;
}

void draw(ChafaCanvas* canvas, const RgbImage& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
        throw std::invalid_argument("a picture for the terminal needs pixels");
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, picture.rgb.data(), picture.width, picture.height,
                                 picture.width * 3);
}

}  // namespace

struct ChafaCanvasHandle {
    ChafaCanvas* canvas = nullptr;
    ~ChafaCanvasHandle() {
        if (canvas) chafa_canvas_unref(canvas);
    }
};

SymbolConverter::SymbolConverter(PictureSymbols symbols)
    : symbols_(symbols), canvas_(std::make_unique<ChafaCanvasHandle>()) {
    ChafaSymbolMap* map = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(map, tagsOf(symbols));
    ChafaCanvasConfig* config = newConfig();
    chafa_canvas_config_set_symbol_map(config, map);
    canvas_->canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(map);
    if (!canvas_->canvas) throw std::runtime_error("chafa made no canvas for the graphics screen");
}

SymbolConverter::~SymbolConverter() = default;

const std::vector<SymbolCell>& SymbolConverter::convert(const RgbImage& picture) {
    if (!cells_.empty() && picture.rgb == converted_) return cells_;
    draw(canvas_->canvas, picture);
    ++conversions_;
    cells_.resize(static_cast<std::size_t>(kColumns * kRows));
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            SymbolCell& cell = cells_[static_cast<std::size_t>(y * kColumns + x)];
            gint foreground = 0, background = 0;
            chafa_canvas_get_raw_colors_at(canvas_->canvas, x, y, &foreground, &background);
            cell.symbol = chafa_canvas_get_char_at(canvas_->canvas, x, y);
            cell.foreground = static_cast<std::uint32_t>(foreground) & 0xFFFFFF;
            cell.background = static_cast<std::uint32_t>(background) & 0xFFFFFF;
        }
    }
    converted_ = picture.rgb;
    return cells_;
}

ImageConverter::ImageConverter(GraphicsOutput output, PixelSize cell) : output_(output) {
    if (output == GraphicsOutput::Blocks) throw std::invalid_argument("an image converter makes sixel or kitty images");
    setCellPixels(cell);
}

ImageConverter::~ImageConverter() = default;

void ImageConverter::setCellPixels(PixelSize cell) {
    // Kitty's image keeps the screen's own 4x8 pixels a cell: the terminal scales it.
    if (output_ == GraphicsOutput::Kitty) cell = {4, 8};
    if (canvas_ && cell == cell_) return;
    cell_ = cell;
    ChafaCanvasConfig* config = newConfig();
    chafa_canvas_config_set_pixel_mode(
        config, output_ == GraphicsOutput::Kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
    auto canvas = std::make_unique<ChafaCanvasHandle>();
    canvas->canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    if (!canvas->canvas) throw std::runtime_error("chafa made no canvas for the graphics screen's image");
    canvas_ = std::move(canvas);
}

std::string ImageConverter::convert(const RgbImage& picture) {
    draw(canvas_->canvas, picture);
    GString* printed = chafa_canvas_print(canvas_->canvas, nullptr);
    std::string out(printed->str, printed->len);
    g_string_free(printed, TRUE);
    if (output_ == GraphicsOutput::Kitty) {
        // chafa's transmission is for a viewer that prints and moves on: ours has an
        // id (so the next one replaces it and it can be deleted), answers nothing and
        // leaves the cursor where it is (an image on the last row would scroll the screen).
        const std::string_view start = "\x1b_Ga=T,";
        const std::size_t at = out.find(start);
        if (at == std::string::npos) throw std::runtime_error("chafa's kitty image has no transmission");
        out.insert(at + start.size(), "i=" + std::to_string(kKittyImageId) + ",q=2,C=1,");
        // Each chunk silences its own answer: the terminal does not carry q= over from the first.
        for (std::size_t chunk = out.find("\x1b_Gm="); chunk != std::string::npos; chunk = out.find("\x1b_Gm=", chunk)) {
            out.insert(chunk + 3, "q=2,");
        }
    }
    return out;
}

}  // namespace sc
