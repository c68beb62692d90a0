// Small A8R8G8B8 images for the software filter forms, built and read pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/filter/soft_pixels.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna::test {

// Red, green, blue, alpha.
using Rgba = std::array<int, 4>;

// An image that frees itself.
class TestImage {
  public:
    // A failed creation is recorded as a test failure without stopping the test.
    TestImage(int width, int height) { EXPECT_EQ(CreatePixelImageARGB8(width, height, &image_), 0); }
    TestImage(int width, int height, const Rgba& fill) : TestImage(width, height) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) Set(x, y, fill);
        }
    }
    // Frees the pixels. Copying is deleted so that each image is freed exactly once.
    ~TestImage() { FreePixelImage(&image_); }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    // Each channel goes to its kRed, kGreen, kBlue or kAlpha byte, so callers give colours in red,
    // green, blue, alpha order whatever the memory layout. Values outside 0..255 wrap modulo 256.
    void Set(int x, int y, const Rgba& c) {
        std::uint8_t* p = PixelAt(image_, x, y);
        p[kRed] = static_cast<std::uint8_t>(c[0]);
        p[kGreen] = static_cast<std::uint8_t>(c[1]);
        p[kBlue] = static_cast<std::uint8_t>(c[2]);
        p[kAlpha] = static_cast<std::uint8_t>(c[3]);
    }
    Rgba Get(int x, int y) const {
        const std::uint8_t* p = PixelAt(image_, x, y);
        return Rgba{p[kRed], p[kGreen], p[kBlue], p[kAlpha]};
    }
    // Hands the image to functions that take a PIXELIMAGE by const reference.
    const PIXELIMAGE& operator*() const { return image_; }
    PIXELIMAGE* get() { return &image_; }

  private:
    PIXELIMAGE image_{};
};

}  // namespace vorna::test
