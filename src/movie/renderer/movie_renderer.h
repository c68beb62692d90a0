// MovieRenderer: the engine's own video renderer at the end of every media graph. It accepts uncompressed
// video in eight layouts, turns each sample into a top-down block of 24-bit or X8R8G8B8 pixels in its
// frame buffer and raises the frame-ready flag; the main thread takes the frame on its next
// AdvanceMovieFrame. It never touches the device and never waits for the main thread longer than the
// copy of one frame: the frame buffer is read and written only under the renderer's frame lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/codec/media_graph.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

// Subtype indices, in the renderer's numbering.
inline constexpr int RENDERSUBTYPE_RGB24 = 0;
inline constexpr int RENDERSUBTYPE_RGB32 = 1;
inline constexpr int RENDERSUBTYPE_YV12 = 2;
inline constexpr int RENDERSUBTYPE_NV12 = 3;
inline constexpr int RENDERSUBTYPE_YUY2 = 4;
inline constexpr int RENDERSUBTYPE_UYVY = 5;
inline constexpr int RENDERSUBTYPE_YVYU = 6;
inline constexpr int RENDERSUBTYPE_NV11 = 7;

class MovieRenderer final : public plat::VideoRendererSink {
  public:
    ~MovieRenderer() override;

    int CheckMediaType(const plat::VideoMediaType* type) override;
    int SetMediaType(const plat::VideoMediaType* type) override;
    int DoRenderSample(const std::uint8_t* data, std::size_t bytes) override;

    // Held by the main thread while it reads the frame buffer, by the streaming thread while it writes it
    // and by a change of media type while it replaces it.
    std::mutex frameLock;
    PIXELIMAGE* conversionImage = nullptr;  // X8R8G8B8 for YUV subtypes, null for RGB
    int subtypeIndex = RENDERSUBTYPE_RGB24;
    std::uint8_t* frameBuffer = nullptr;  // pitch x height bytes, top-down
    std::atomic<std::int32_t> frameReady{0};
    int bottomUp = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// The new renderer, or null when memory runs out; result receives 0.
MovieRenderer* CreateMovieRendererFilter(int* result);
void DeleteMovieRenderer(MovieRenderer* renderer);

}  // namespace vorna
