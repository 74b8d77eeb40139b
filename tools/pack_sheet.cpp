// Packs rasterised art into one 24-bit BMP sheet at build time.
//
//   pack_sheet OUT.bmp SHEET_W SHEET_H CELL_W CELL_H MARGIN PICTURE...
//
// The n-th PICTURE (a PNG of exactly one cell) goes into cell n; "-" leaves a cell black, which is
// transparent in the game. MARGIN black pixels are kept along every cell border.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pack_sheet.hpp"

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s OUT.bmp SHEET_W SHEET_H CELL_W CELL_H MARGIN PICTURE...\n", argv[0]);
        return 2;
    }
    const std::string out_path = argv[1];
    const int sheet_w = std::atoi(argv[2]);
    const int sheet_h = std::atoi(argv[3]);
    const int cell_w = std::atoi(argv[4]);
    const int cell_h = std::atoi(argv[5]);
    const int margin = std::atoi(argv[6]);
    if (sheet_w <= 0 || sheet_h <= 0) {
        std::fprintf(stderr, "pack_sheet: bad sheet size\n");
        return 2;
    }

    RgbImage sheet(sheet_w, sheet_h);
    for (int i = 7; i < argc; ++i) {
        const std::string path = argv[i];
        if (path == "-") continue;
        RgbaImage png;
        if (!read_png_rgba(path, png)) {
            std::fprintf(stderr, "pack_sheet: cannot read %s\n", path.c_str());
            return 1;
        }
        if (!place_in_cell(sheet, flatten_over_black(png), i - 7, cell_w, cell_h, margin)) {
            std::fprintf(stderr, "pack_sheet: %s (%dx%d) does not fit cell %d of %dx%d in %dx%d\n",
                         path.c_str(), png.width, png.height, i - 7, cell_w, cell_h, sheet_w, sheet_h);
            return 1;
        }
    }
    if (!write_bmp24(out_path, sheet)) {
        std::fprintf(stderr, "pack_sheet: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}
