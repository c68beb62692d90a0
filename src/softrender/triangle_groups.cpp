// The triangle groups. Textured: every pixel whose texel lies inside the source goes through the shared
// source step with the triangle's alpha rules (a source with alpha is weighed by it even in the opaque
// copy; alpha 0 is passed over except by multiply and multiply-fade), one pixel at a time and without
// the plain blit's special forms. Flat: one prepared colour blended into every pixel of the spans as
// the fill blends it.
#include <array>
#include <cstdint>
#include <utility>

#include "softrender/leaf_table.h"
#include "softrender/solid_color.h"
#include "softrender/source_pixels.h"
#include "softrender/textured_spans.h"
#include "softrender/triangle_frame.h"

namespace vorna {

namespace {

template <int Format, bool Palette>
struct TriangleLeaves {
    template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
    struct Leaf {
        static void Run(const TRIANGLEFRAME& f) {
            using Source = SourceKind<Format, Palette, SourceAlpha>;
            const PIXELPARAMS pp = f.pixel;
            const SOURCEKEY k{f.key, f.palette};
            ScanTexturedTriangle<Source::kBytes, kDestBytes<Format>, BlendGraph>(
                f, [&pp, &k](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g) {
                    DrawSourcePixel<Source, Case, BlendGraph, Bright, SourceAlpha, Transparency,
                                    kTriangleRules>(pp, k, d, s, g);
                });
        }
    };
};

template <int Case, int Format>
void FillTriangle(const TRIANGLEFRAME& f) {
    constexpr int kBytes = kDestBytes<Format>;
    const PIXELPARAMS pp = f.pixel;
    const std::uint32_t color = f.color;
    ScanTriangle(f, [&f, &pp, color](int y, int first, int count) {
        std::uint8_t* d = f.dst + f.dstPitch * y + std::ptrdiff_t{kBytes} * first;
        for (int i = 0; i < count; ++i, d += kBytes) SolidPixel<Case, Format>::Draw(pp, d, color);
    });
}

using FlatFunction = void (*)(const TRIANGLEFRAME&);

template <int Format, std::size_t... C>
constexpr std::array<FlatFunction, CASE_COUNT> MakeFlatTable(std::index_sequence<C...>) {
    return {&FillTriangle<static_cast<int>(C), Format>...};
}

constexpr auto kXrgbFlat = MakeFlatTable<MEMIMG_XRGB8888>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kRgb565Flat = MakeFlatTable<MEMIMG_RGB565>(std::make_index_sequence<CASE_COUNT>{});

}  // namespace

std::uint32_t BrightenFlatColor(int format, std::uint32_t color, const PIXELPARAMS& pp) {
    if (format == MEMIMG_RGB565) return rgb565::Brighten565(pp, color & rgb565::kWhite);
    return (color & xrgb::kFourthByteMask) | xrgb::SourceWord<CASE_OPAQUE, true>(pp, color);
}

void DrawTexturedTriangle(const TRIANGLEFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                          const LEAFFEATURES& features) {
    if (RunTexturedSpans(f, src, blendCase, features)) return;
    LeafGroups<TriangleLeaves>::Run(f, src, blendCase, features);
}

void DrawFlatTriangle(const TRIANGLEFRAME& f, int format, BlendCase blendCase) {
    if (format == MEMIMG_XRGB8888) {
        kXrgbFlat[blendCase](f);
    } else {
        kRgb565Flat[blendCase](f);
    }
}

}  // namespace vorna
