// Graph loading tests: image files whose every pixel names its place, written by the test into its own
// directory, the graphics system on the recording device, and graphs read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/async/async_workers.h"
#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/file/file_system.h"
#include "core/lifecycle/run_state.h"
#include "graphics/draw/graph_read_back.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_restore.h"
#include "graphics/load/graph_load.h"
#include "graphics_graph/graph_test_support.h"
#include "graphics_image/image_fixtures.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"

namespace vorna::test {

inline constexpr std::uint32_t kRgb = 0x00FFFFFF;

// The colour of pixel (x, y) of every named image, 0xRRGGBB.
inline std::uint32_t NamedRgb(int x, int y) {
    const auto red = static_cast<std::uint32_t>((x * 3) & 0xFF);
    const auto green = static_cast<std::uint32_t>((y * 5) & 0xFF);
    const auto blue = static_cast<std::uint32_t>(0x40 + ((x + 2 * y) & 0x3F));
    return red << 16 | green << 8 | blue;
}

// The alpha an alpha file gives pixel (x, y) through its red channel.
inline std::uint8_t NamedAlpha(int x, int y) {
    return static_cast<std::uint8_t>(0x80 + ((x * 7 + y) & 0x7F));
}

inline std::uint32_t NamedAlphaAsRed(int x, int y) {
    return static_cast<std::uint32_t>(NamedAlpha(x, y)) << 16;
}

inline Bytes MakeRgbPng(int width, int height, std::uint32_t (*rgb)(int, int)) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb(x, y);
            row.insert(row.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c)});
        }
        rows.push_back(row);
    }
    return MakePng(layout, rows);
}

inline Bytes MakeNamedPng(int width, int height) {
    return MakeRgbPng(width, height, NamedRgb);
}

inline Bytes MakeAlphaPng(int width, int height) {
    return MakeRgbPng(width, height, NamedAlphaAsRed);
}

// A 24-bit bottom-up BMP.
inline Bytes MakeRgbBmp(int width, int height, std::uint32_t (*rgb)(int, int)) {
    Bytes pixels;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb(x, y);
            row.insert(row.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16)});
        }
        while (row.size() % 4 != 0) row.push_back(0);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return MakeBmp(width, height, 24, 0, {}, pixels);
}

inline Bytes MakeNamedBmp(int width, int height) {
    return MakeRgbBmp(width, height, NamedRgb);
}

inline Bytes MakeAlphaBmp(int width, int height) {
    return MakeRgbBmp(width, height, NamedAlphaAsRed);
}

// A graph's pixels as 0xAARRGGBB, row by row; empty when it cannot be read.
inline std::vector<std::uint32_t> ReadGraph(int graph) {
    PIXELIMAGE image{};
    if (ReadGraphToPixelImage(graph, &image, nullptr) != 0) return {};
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) pixels.push_back(PixelAt(image, x, y));
    }
    FreePixelImage(&image);
    return pixels;
}

inline std::uint32_t GraphPixel(int graph, int x, int y) {
    int width = 0;
    QueryGraphSize(graph, &width, nullptr);
    const std::vector<std::uint32_t> pixels = ReadGraph(graph);
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    return at < pixels.size() ? pixels[at] : 0xDEADBEEF;
}

// Every pixel of the graph is the named image's pixel at the given offset (colour only).
inline void ExpectNamedPixels(int graph, int offsetX, int offsetY) {
    int width = 0;
    int height = 0;
    ASSERT_EQ(QueryGraphSize(graph, &width, &height), 0);
    const std::vector<std::uint32_t> pixels = ReadGraph(graph);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(pixels[y * width + x] & kRgb, NamedRgb(x + offsetX, y + offsetY))
                << "graph pixel " << x << "," << y;
        }
    }
}

inline int LiveGraphs() {
    return g_screenState.graphTable.liveCount;
}

// The graphics system on the recording device, with a 32-bit screen, an active window and the background
// workers prepared but not started, so that a test decides when queued jobs may run.
class LoadFixture : public GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        g_windowState.active = 1;
        SetFileSystemOps(nullptr);
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    }

    void TearDown() override {
        StartWorkers();
        ServeUntilJobsEnd();
        StopAsyncLoadThreads();
        ShutDownAsyncLoad();
        SetBackgroundLoading(0);
        g_windowState.active = 0;
        GraphicsSystemFixture::TearDown();
    }

    void StartWorkers() {
        if (workersStarted_) return;
        ASSERT_EQ(StartAsyncLoadThreads(2), 0);
        workersStarted_ = true;
    }

    bool workersStarted_ = false;
};

}  // namespace vorna::test
