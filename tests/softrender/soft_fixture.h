// Images for the software renderer tests, made by the test itself: destinations inside guard bands,
// sources and blend graphs in buffers of exactly their size (so that the sanitizers catch any read
// beyond them), and the draw state set from one place for both the engine and the reference model.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "soft_reference.h"
#include "softrender/memimg/memimg.h"
#include "softrender/memimg/memimg_extras.h"
#include "softrender/memimg/soft_draw_state.h"

namespace softtest {

inline constexpr std::uint8_t kGuardByte = 0xA7;
inline constexpr int kGuardBytes = 64;
inline constexpr int kRowPadding = 8;

inline int PixelBytes(int format, bool palette, bool alpha) {
    if (palette) return 1;
    if (format == vorna::MEMIMG_XRGB8888) return 4;
    if (format == vorna::MEMIMG_RGB565) return alpha ? 4 : 2;
    return format == vorna::MEMIMG_CHANNEL8 ? 1 : 2;
}

// A MEMIMG over a buffer the test owns. Guarded images keep kGuardBytes before and after the pixels and
// kRowPadding bytes at the end of every row, all filled with kGuardByte. Images made with extras have a
// run-table buffer, filled by BuildRuns.
class TestImage {
  public:
    TestImage(int width, int height, int format, bool palette, bool alpha, bool guarded,
              std::uint32_t transparent = 0, bool extras = false)
        : guarded_(guarded) {
        const int rowBytes = width * PixelBytes(format, palette, alpha);
        pitch_ = rowBytes + (guarded ? kRowPadding : 0);
        const std::size_t guard = guarded ? kGuardBytes : 0;
        buffer_.reset(new std::uint8_t[guard * 2 + static_cast<std::size_t>(pitch_) * height]);
        size_ = guard * 2 + static_cast<std::size_t>(pitch_) * height;
        std::memset(buffer_.get(), kGuardByte, size_);
        vorna::CreateMemImg(&view_, width, height, pitch_, transparent, format, palette, alpha,
                            extras ? 1 : 0, buffer_.get() + guard);
        if (palette) view_.base->paletteCount = 256;
    }
    ~TestImage() { vorna::ReleaseMemImg(&view_); }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    vorna::MEMIMG* view() { return &view_; }
    const vorna::MEMIMG& operator*() const { return view_; }
    std::uint8_t* bytes() { return buffer_.get(); }
    std::size_t size() const { return size_; }
    int pitch() const { return pitch_; }

    std::uint8_t* At(int x, int y) { return softref::PixelAt(view_, x, y); }
    std::uint32_t Get32(int x, int y) { return softref::Read32(At(x, y)); }
    std::uint32_t Get16(int x, int y) { return softref::Read16(At(x, y)); }
    void Set32(int x, int y, std::uint32_t v) { softref::Write32(At(x, y), v); }
    void Set16(int x, int y, std::uint32_t v) { softref::Write16(At(x, y), v); }
    // A colour with its alpha byte, for RGB565 images with alpha.
    void Set16A(int x, int y, std::uint32_t color, int alpha) {
        Set16(x, y, color);
        At(x, y)[2] = static_cast<std::uint8_t>(alpha);
    }
    void SetPalette32(int index, std::uint32_t color) {
        static_cast<std::uint32_t*>(view_.base->palette)[index] = color;
    }
    void SetPalette16(int index, std::uint32_t color) {
        static_cast<std::uint16_t*>(view_.base->palette)[index] = static_cast<std::uint16_t>(color);
    }
    void FillWith(std::uint32_t value) { vorna::FillMemImgPixels(&view_, nullptr, value); }
    // Records the present pixels in the run table, as a whole-image copy does.
    void BuildRuns() {
        vorna::BuildRunTable(view_);
        view_.base->runTableValid = 1;
    }

    // Same layout and bytes, guard bands included.
    void CopyBytesFrom(const TestImage& other) { std::memcpy(buffer_.get(), other.buffer_.get(), size_); }
    bool SameBytes(const TestImage& other) const {
        return std::memcmp(buffer_.get(), other.buffer_.get(), size_) == 0;
    }

  private:
    bool guarded_;
    int pitch_ = 0;
    std::size_t size_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    vorna::MEMIMG view_{};
};

// Sets the engine's draw state and MMX flag, and returns the same state for the reference model.
inline softref::State ApplyState(int mode, int param, std::uint32_t bright, vorna::INTRECT clip, bool mmx) {
    softref::State st;
    st.mode = mode;
    st.param = param;
    st.bright = bright;
    st.clip = clip;
    st.mmx = mmx;
    vorna::SetMemImgBlend(mode, param);
    vorna::SetMemImgBrightColor(bright);
    vorna::SetMemImgClipRect(&clip);
    vorna::SetMemImgMmx(mmx ? 1 : 0);
    std::memcpy(st.ramp, vorna::g_softDrawState.blendGraphRamp, sizeof st.ramp);
    return st;
}

using Pixels = std::vector<std::uint32_t>;

// One row of source pixels drawn onto one row of destination pixels, as the example tables give them.
struct RowCase {
    int family = vorna::MEMIMG_XRGB8888;
    int mode = 0;
    int param = 255;
    Pixels dst = {};
    Pixels src = {};              // colours, or indices with a palette
    std::vector<int> alpha = {};  // per source pixel; empty = no alpha
    Pixels palette = {};          // entries from index 0; empty = a direct source
    std::uint32_t key = 0;
    int trans = 0;
    std::uint32_t bright = 0xFFFFFF;
    std::vector<int> graph = {};  // blend-graph byte under each source pixel (identity ramp); empty = none
    bool mmx = false;
    int x = 0;  // where a blit places the row
    int clipLeft = 0;
    bool runs = false;  // the source has a run table built from its pixels
};

// The images of a RowCase, with the draw state set: the clip is the destination row from clipLeft on.
class RowImages {
  public:
    explicit RowImages(const RowCase& c)
        : family_(c.family),
          width_(static_cast<int>(c.dst.size())),
          hasGraph_(!c.graph.empty()),
          dest_(width_, 1, c.family, false, false, true),
          src_(static_cast<int>(c.src.size()), 1, c.family, !c.palette.empty(), !c.alpha.empty(), false,
               c.key, c.runs),
          graph_(static_cast<int>(c.src.size()), 1, vorna::MEMIMG_CHANNEL8, false, false, false) {
        for (std::size_t i = 0; i < c.graph.size(); ++i)
            *graph_.At(static_cast<int>(i), 0) = static_cast<std::uint8_t>(c.graph[i]);
        vorna::BuildBlendGraphRamp(128, 255);
        for (int i = 0; i < width_; ++i) Set(dest_, i, c.dst[i]);
        for (int i = 0; i < static_cast<int>(c.src.size()); ++i) {
            if (!c.palette.empty()) {
                *src_.At(i, 0) = static_cast<std::uint8_t>(c.src[i]);
            } else if (c.alpha.empty()) {
                Set(src_, i, c.src[i]);
            } else if (family_ == vorna::MEMIMG_XRGB8888) {
                src_.Set32(i, 0, (c.src[i] & 0xFFFFFF) | static_cast<std::uint32_t>(c.alpha[i]) << 24);
            } else {
                src_.Set16A(i, 0, c.src[i], c.alpha[i]);
            }
        }
        for (std::size_t i = 0; i < c.palette.size(); ++i) {
            if (family_ == vorna::MEMIMG_XRGB8888) {
                src_.SetPalette32(static_cast<int>(i), c.palette[i]);
            } else {
                src_.SetPalette16(static_cast<int>(i), c.palette[i]);
            }
        }
        if (c.runs) src_.BuildRuns();
        ApplyState(c.mode, c.param, c.bright, vorna::INTRECT{c.clipLeft, 0, width_, 1}, c.mmx);
    }

    vorna::MEMIMG* dest() { return dest_.view(); }
    const vorna::MEMIMG* src() { return src_.view(); }
    const vorna::MEMIMG* graph() { return hasGraph_ ? graph_.view() : nullptr; }
    // The destination row.
    Pixels Result() {
        Pixels out;
        for (int i = 0; i < width_; ++i)
            out.push_back(family_ == vorna::MEMIMG_XRGB8888 ? dest_.Get32(i, 0) : dest_.Get16(i, 0));
        return out;
    }

  private:
    void Set(TestImage& img, int x, std::uint32_t v) {
        if (family_ == vorna::MEMIMG_XRGB8888) {
            img.Set32(x, 0, v);
        } else {
            img.Set16(x, 0, v);
        }
    }

    int family_;
    int width_;
    bool hasGraph_;
    TestImage dest_;
    TestImage src_;
    TestImage graph_;
};

}  // namespace softtest
