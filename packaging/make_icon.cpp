// Makes the desktop icon from the course logo at build time:
//   salescourse_icon LOGO.png SIZE OUT.png
// The logo is scaled by the largest whole factor that fits SIZE x SIZE (each of its
// pixels a block of whole pixels, as the course draws it) and centred on a
// transparent square.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LOGO.png SIZE OUT.png\n", argv[0]);
        return 1;
    }
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "%s: the size must be 1 to 1024 pixels\n", argv[0]);
        return 1;
    }
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, argv[1])) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], in.message);
        return 1;
    }
    in.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> logo(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, logo.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], in.message);
        return 1;
    }
    const int w = static_cast<int>(in.width), h = static_cast<int>(in.height);
    const int factor = std::max(1, std::min(size / w, size / h));
    if (w * factor > size || h * factor > size) {
        std::fprintf(stderr, "%s: %s is larger than %d pixels\n", argv[0], argv[1], size);
        return 1;
    }
    std::vector<png_byte> icon(static_cast<std::size_t>(size) * size * 4, 0);
    const int left = (size - w * factor) / 2, top = (size - h * factor) / 2;
    for (int y = 0; y < h * factor; ++y) {
        for (int x = 0; x < w * factor; ++x) {
            const png_byte* from = &logo[(static_cast<std::size_t>(y / factor) * w + x / factor) * 4];
            std::copy_n(from, 4, &icon[(static_cast<std::size_t>(top + y) * size + left + x) * 4]);
        }
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(size);
    out.height = static_cast<png_uint_32>(size);
    out.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&out, argv[3], 0, icon.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], out.message);
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
