// Kept apart from the sound fixtures: the image and sound test helpers each define their own byte writer.
#include "game_run_fixtures.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/transform/transform.h"
#include "graphics_image/image_fixtures.h"

namespace tambrix::test {

void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color) {
    WriteCellsPng(path, width, height, 1, {color});
}

void WriteCellsPng(const std::string& path, int cellWidth, int cellHeight, int columns,
                   const std::vector<std::uint32_t>& colors) {
    const int cellRows = static_cast<int>((colors.size() + columns - 1) / columns);
    vorna::test::PngLayout layout;
    layout.width = cellWidth * columns;
    layout.height = cellHeight * cellRows;
    std::vector<vorna::test::Bytes> rows;
    for (int y = 0; y < layout.height; ++y) {
        vorna::test::Bytes row;
        for (int x = 0; x < layout.width; ++x) {
            // The cell is the cell row (y / cellHeight) times columns plus the cell column (x /
            // cellWidth): with 20 x 20 cells in 3 columns, pixel (45, 25) lies in cell 1 * 3 + 2 =
            // 5.
            const std::size_t cell = static_cast<std::size_t>(y / cellHeight * columns + x / cellWidth);
            const std::uint32_t color = cell < colors.size() ? colors[cell] : 0;
            // Writes red, green, then blue, taken from the 0xRRGGBB colour.
            row.push_back(static_cast<std::uint8_t>(color >> 16));
            row.push_back(static_cast<std::uint8_t>(color >> 8));
            row.push_back(static_cast<std::uint8_t>(color));
        }
        rows.push_back(row);
    }
    vorna::test::WriteFile(path, vorna::test::MakePng(layout, rows));
}

Picture ReadScreen() {
    Picture picture;
    vorna::PIXELIMAGE image{};
    // On a failed lock the picture comes back with taken false and no pixels, so a caller must
    // check taken before At.
    if (vorna::LockDrawScreenPixels(vorna::INTRECT{0, 0, kScreenWidth, kScreenHeight}, &image, -1, 1, 0) !=
        0) {
        return picture;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            picture.pixels.push_back(vorna::ReadPixelAsARGB8(&image, x, y) & 0xFFFFFF);
    }
    vorna::UnlockDrawScreenPixels();
    picture.taken = true;
    return picture;
}

}  // namespace tambrix::test
