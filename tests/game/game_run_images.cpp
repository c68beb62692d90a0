// Kept apart from the sound fixtures: the image and sound test helpers each define their own byte writer.
#include "game_run_fixtures.h"
#include "graphics_image/image_fixtures.h"

namespace tambrix::test {

void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color) {
    vorna::test::PngLayout layout;
    layout.width = width;
    layout.height = height;
    vorna::test::Bytes row;
    for (int x = 0; x < width; ++x) {
        row.push_back(static_cast<std::uint8_t>(color >> 16));
        row.push_back(static_cast<std::uint8_t>(color >> 8));
        row.push_back(static_cast<std::uint8_t>(color));
    }
    vorna::test::WriteFile(path, vorna::test::MakePng(layout, std::vector<vorna::test::Bytes>(height, row)));
}

}  // namespace tambrix::test
