// Blend factors and operations over a known background on 16- and 32-bit screens, and texture-stage
// programs (modulation, texture factor, complement, alpha test, formats without alpha).
//
// Tolerance: one 8-bit step. The rasteriser blends in 8-bit fixed point and the stage programs compute
// in float; a result within rounding error of a half step may land on either neighbour. On a 16-bit screen
// the 8-bit result then keeps its top bits, so the stored value may be the narrowing of either neighbour.
#include <algorithm>
#include <cmath>

#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using testing::Vertex2D;

// Each channel is the same after narrowing to RGB565 and widening back.
constexpr D3DCOLOR kBackground = 0x42A284;

// Extracts the 8-bit channel at a bit shift: 16 red, 8 green, 0 blue, 24 alpha. For kBlendFactor
// 0x40C08000 this gives red 0xC0, green 0x80, blue 0x00 and alpha 0x40.
int ChannelOf(std::uint32_t color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// The weight a blend factor gives one channel, with every input a fraction from 0 to 1; source and
// destination are the same channel of the two colours, so colour factors act channel by channel.
double Factor(std::uint32_t factor, double source, double destination, double sourceAlpha,
              double blendFactor) {
    // Checked before the switch; it gives 1 minus the factor's channel, for red 1 - 0xC0/255,
    // about 0.247.
    if (factor == D3DBLEND_INVBLENDFACTOR) return 1.0 - blendFactor;
    switch (factor) {
        case D3DBLEND_ZERO:
            return 0.0;
        case D3DBLEND_ONE:
            return 1.0;
        case D3DBLEND_SRCCOLOR:
            return source;
        case D3DBLEND_INVSRCCOLOR:
            return 1.0 - source;
        case D3DBLEND_SRCALPHA:
            return sourceAlpha;
        case D3DBLEND_INVSRCALPHA:
            return 1.0 - sourceAlpha;
        case D3DBLEND_DESTCOLOR:
            return destination;
        case D3DBLEND_INVDESTCOLOR:
            return 1.0 - destination;
        case D3DBLEND_BLENDFACTOR:
            return blendFactor;
        case D3DBLEND_INVDESTALPHA:
            return 0.0;  // a screen without alpha reads its alpha as one
        // D3DBLEND_DESTALPHA has no case and gets 1 here, matching the INVDESTALPHA 0 above, so
        // the "destination alpha" case expects the source colour alone.
        default:
            return 1.0;
    }
}

// One row of kBlendCases: the D3DRS_SRCBLEND and D3DRS_DESTBLEND factors, the D3DRS_BLENDOP
// operation, and the label printed when a channel misses.
struct BlendCase {
    const char* name;
    std::uint32_t source;
    std::uint32_t destination;
    std::uint32_t op;
};

// Each engine blend mode's factors, and the remaining operations.
constexpr BlendCase kBlendCases[] = {
    {"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
    {"add", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
    {"subtract with reverse subtraction", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
    {"subtract without reverse subtraction", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
    {"multiply", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
    {"keep destination", D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD},
    {"copy", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
    {"premultiplied alpha", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
    {"source minus destination", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT},
    {"minimum", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN},
    {"maximum", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX},
    {"blend factor", D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD},
    {"destination alpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD},
};

// Set as D3DRS_BLENDFACTOR for every case; its red, green and blue differ, so a mix-up between
// channels changes the result.
constexpr D3DCOLOR kBlendFactor = 0x40C08000;

// Computes one blended 8-bit channel in double precision and rounds it to nearest. For "alpha"
// with source 0x80C86432 over kBackground, red is 200/255 x 128/255 + 66/255 x 127/255, about
// 0.5226, times 255 about 133.3, so 133.
int ExpectedChannel(const BlendCase& c, int source, int destination, int alpha, int factor) {
    const double s = source / 255.0, d = destination / 255.0, a = alpha / 255.0, f = factor / 255.0;
    const double sourceTerm = s * Factor(c.source, s, d, a, f);
    const double destinationTerm = d * Factor(c.destination, s, d, a, f);
    double result = sourceTerm + destinationTerm;
    // Each operation replaces the sum; MIN and MAX compare the raw colours and ignore both
    // factors, and the clamp below turns a subtraction that goes negative into 0.
    if (c.op == D3DBLENDOP_SUBTRACT) result = sourceTerm - destinationTerm;
    if (c.op == D3DBLENDOP_REVSUBTRACT) result = destinationTerm - sourceTerm;
    if (c.op == D3DBLENDOP_MIN) result = std::min(s, d);
    if (c.op == D3DBLENDOP_MAX) result = std::max(s, d);
    return static_cast<int>(std::lround(std::clamp(result, 0.0, 1.0) * 255.0));
}

// The stored channel is the expected 8-bit value (or a neighbour), narrowed to the screen's bits.
void ExpectChannel(int stored, int expected, int bits, const char* what) {
    // Accepts expected, one below and one above (kept within 0 to 255), each shifted down to the
    // screen's bits. For expected 100 on a 5-bit channel, 99, 100 and 101 all shift to 12, so only
    // 12 passes; on 8 bits 99 to 101 pass.
    bool matched = false;
    for (int near = std::max(0, expected - 1); near <= std::min(255, expected + 1); ++near) {
        matched = matched || stored == near >> (8 - bits);
    }
    EXPECT_TRUE(matched) << what << ": stored " << stored << ", expected 8-bit " << expected;
}

void ExpectColor(std::uint32_t stored, D3DFORMAT screen, int red, int green, int blue, const char* what) {
    // RGB565 holds red in bits 11 to 15, green in 5 to 10 and blue in 0 to 4; any other screen is
    // read as 0xRRGGBB.
    if (screen == D3DFMT_R5G6B5) {
        ExpectChannel(static_cast<int>(stored >> 11), red, 5, what);
        ExpectChannel(static_cast<int>((stored >> 5) & 63), green, 6, what);
        ExpectChannel(static_cast<int>(stored & 31), blue, 5, what);
    } else {
        ExpectChannel(ChannelOf(stored, 16), red, 8, what);
        ExpectChannel(ChannelOf(stored, 8), green, 8, what);
        ExpectChannel(ChannelOf(stored, 0), blue, 8, what);
    }
}

// Runs each blend test once per screen format in INSTANTIATE_TEST_SUITE_P below.
class GlBlendTest : public GlDeviceFixture, public ::testing::WithParamInterface<D3DFORMAT> {};

TEST_P(GlBlendTest, EachBlendModeOverAKnownBackgroundGivesTheExpectedColour) {
    const D3DFORMAT screen = GetParam();
    MakeDeviceOrFail(screen);
    // Source alphas of 0x80, 0xFF and 0x40 check the alpha-weighted factors at three weights.
    const D3DCOLOR sources[] = {0x80C86432, 0xFFFFFFFF, 0x40102030};
    for (const BlendCase& c : kBlendCases) {
        for (D3DCOLOR source : sources) {
            // Clearing for each case and source keeps the previous draw from becoming the next
            // destination; the expected values assume kBackground underneath.
            ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
            ASSERT_EQ(device_->BeginScene(), D3D_OK);
            UsePlainStates(false);
            device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            device_->SetRenderState(D3DRS_SRCBLEND, c.source);
            device_->SetRenderState(D3DRS_DESTBLEND, c.destination);
            device_->SetRenderState(D3DRS_BLENDOP, c.op);
            device_->SetRenderState(D3DRS_BLENDFACTOR, kBlendFactor);
            // The quad spans -0.5 to 7.5, covering pixels 0 to 7 both ways, and (3, 3) is read
            // from inside it, away from its edges.
            DrawQuad(-0.5f, -0.5f, 7.5f, 7.5f, source);
            ASSERT_EQ(device_->EndScene(), D3D_OK);
            const std::uint32_t stored = At(ReadTarget(), 3, 3);
            const int alpha = ChannelOf(source, 24);
            int expected[3];
            for (int i = 0; i < 3; ++i) {
                // Shifts 16, 8 and 0 select red, green and blue, the order ExpectColor takes them.
                const int shift = 16 - 8 * i;
                expected[i] = ExpectedChannel(c, ChannelOf(source, shift), ChannelOf(kBackground, shift),
                                              alpha, ChannelOf(kBlendFactor, shift));
            }
            ExpectColor(stored, screen, expected[0], expected[1], expected[2], c.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GlBlendTest, ::testing::Values(D3DFMT_X8R8G8B8, D3DFMT_R5G6B5));

class GlStageTest : public GlDeviceFixture {
  protected:
    // Every stage test uses a 32-bit screen, so ExpectChannel compares full 8-bit values.
    void SetUp() override {
        GlDeviceFixture::SetUp();
        MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    }

    // One 4 x 4 texture of a single texel value in the format, drawn over the background with the stage
    // states the setup callback makes; the colour of the middle pixel.
    template <class Setup>
    std::uint32_t DrawWith(D3DFORMAT format, std::uint32_t texel, D3DCOLOR diffuse, Setup setup) {
        // Every texel has the same value, so neither the filter nor the texture coordinates can
        // change the sampled colour.
        Direct3DTexture9* texture = MakeTexture(4, format, [texel](int, int) { return texel; });
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void and this one returns a pixel.
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        UsePlainStates(true);
        device_->SetTexture(0, texture);
        // Runs after UsePlainStates and SetTexture, so the callback's states override theirs and
        // may even unbind the texture.
        setup(device_);
        // Two triangles cover pixels 0 to 3 with u and v running 0 to 1; the pixel read at (1, 1)
        // lies inside.
        const testing::Vertex2DTex quad[6] = {
            {-0.5f, -0.5f, 0, 1, diffuse, 0, 0}, {3.5f, -0.5f, 0, 1, diffuse, 1, 0},
            {-0.5f, 3.5f, 0, 1, diffuse, 0, 1},  {3.5f, 3.5f, 0, 1, diffuse, 1, 1},
            {-0.5f, 3.5f, 0, 1, diffuse, 0, 1},  {3.5f, -0.5f, 0, 1, diffuse, 1, 0}};
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(testing::Vertex2DTex)),
                  D3D_OK);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        // Leaves stage 0 without a texture for the next call to DrawWith.
        device_->SetTexture(0, nullptr);
        texture->Release();
        return At(ReadTarget(), 1, 1);
    }
};

// Source times its alpha plus destination times one minus it, so a texel's alpha shows as how much
// of kBackground remains.
void AlphaBlend(Direct3DDevice9* device) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

TEST_F(GlStageTest, ModulateMultipliesTextureAndVertexColour) {
    const std::uint32_t stored =
        DrawWith(D3DFMT_A8R8G8B8, 0xFFC08040, 0xFF808080, [](Direct3DDevice9* device) {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        });
    // Integer division truncates: 0xC0 x 0x80 / 255 is 96 (exact 96.4), 0x80 x 0x80 / 255 + 1 is
    // 65 (exact 64.3) and 0x40 x 0x80 / 255 + 1 is 33 (exact 32.1); each exact value lies within
    // the one-step tolerance.
    ExpectColor(stored, D3DFMT_X8R8G8B8, 0xC0 * 0x80 / 255, 0x80 * 0x80 / 255 + 1, 0x40 * 0x80 / 255 + 1,
                "modulate");
}

TEST_F(GlStageTest, ComplementAndTextureFactorArguments) {
    const std::uint32_t stored =
        DrawWith(D3DFMT_A8R8G8B8, 0xFF30A0F0, 0xFFFFFFFF, [](Direct3DDevice9* device) {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF101010);
        });
    // The complemented texel plus the factor: red 255 - 48 + 16 = 223, green 255 - 160 + 16 = 111,
    // blue 255 - 240 + 16 = 31; none reaches 255, so no saturation is involved.
    ExpectColor(stored, D3DFMT_X8R8G8B8, 0xFF - 0x30 + 0x10, 0xFF - 0xA0 + 0x10, 0xFF - 0xF0 + 0x10,
                "complement plus factor");
}

TEST_F(GlStageTest, BlendCurrentAlphaInASecondStageMixesTowardsTheFactor) {
    const std::uint32_t stored =
        DrawWith(D3DFMT_A8R8G8B8, 0x40FF0000, 0xFFFFFFFF, [](Direct3DDevice9* device) {
            device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
            device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
            device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
            device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
        });
    // Red weighted by the texture's alpha 0x40, blue by the rest.
    ExpectColor(stored, D3DFMT_X8R8G8B8, 0x40, 0, 0xFF - 0x40, "blend current alpha");
}

TEST_F(GlStageTest, ModulateFourTimesSaturates) {
    const std::uint32_t stored =
        DrawWith(D3DFMT_A8R8G8B8, 0xFF804010, 0xFF808080, [](Direct3DDevice9* device) {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        });
    // Red, 4 x 0x80 x 0x80 / 255, about 257, saturates at 0xFF; green is 4 x 64 x 128 / 255 = 128
    // (exact 128.5) and blue 33 against an exact 32.1.
    ExpectColor(stored, D3DFMT_X8R8G8B8, 0xFF, 4 * 0x40 * 0x80 / 255, 4 * 0x10 * 0x80 / 255 + 1,
                "modulate 4x");
}

TEST_F(GlStageTest, FormatsWithoutAlphaSampleAlphaAsOne) {
    // The unused byte is 0, which would make the texel invisible if it were read as alpha.
    const std::uint32_t stored = DrawWith(D3DFMT_X8R8G8B8, 0x00FF8000, 0xFFFFFFFF, AlphaBlend);
    ExpectColor(stored, D3DFMT_X8R8G8B8, 0xFF, 0x80, 0x00, "X8R8G8B8 is opaque");
}

TEST_F(GlStageTest, AlphaOfSixteenBitFormatsIsReadFromTheirOwnBits) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t texel;
        int alpha;
    };
    // A1R5G5B5 with alpha clear, A4R4G4B4 with alpha 8 of 15; both pure red.
    const Case cases[] = {{D3DFMT_A1R5G5B5, 0x7C00, 0}, {D3DFMT_A4R4G4B4, 0x8F00, 0x88}};
    for (const Case& c : cases) {
        const std::uint32_t stored = DrawWith(c.format, c.texel, 0xFFFFFFFF, AlphaBlend);
        // For A4R4G4B4, alpha 8 widens to 8 x 17 = 0x88 = 136, so red is 136 + 66 x 119/255, about
        // 167, green 162 x 119/255, about 76, blue 132 x 119/255, about 62; for A1R5G5B5 with
        // alpha 0 the pixel stays kBackground.
        const double a = c.alpha / 255.0;
        ExpectColor(stored, D3DFMT_X8R8G8B8, static_cast<int>(std::lround(255 * a + 0x42 * (1 - a))),
                    static_cast<int>(std::lround(0xA2 * (1 - a))),
                    static_cast<int>(std::lround(0x84 * (1 - a))), "sixteen-bit alpha");
    }
}

TEST_F(GlStageTest, AlphaTestComparesTheEightBitAlphaWithTheReference) {
    struct Case {
        std::uint32_t alpha;
        bool drawn;
    };
    // With D3DCMP_GREATER against reference 16, alpha 16 equals the reference and is rejected
    // while 17 passes; 0 and 255 are the extremes.
    const Case cases[] = {{16, false}, {17, true}, {0, false}, {255, true}};
    for (const Case& c : cases) {
        const std::uint32_t stored =
            DrawWith(D3DFMT_A8R8G8B8, c.alpha << 24 | 0x00FF00, 0xFFFFFFFF, [](Direct3DDevice9* device) {
                device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
                device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
                device->SetRenderState(D3DRS_ALPHAREF, 16);
            });
        // A rejected pixel leaves kBackground in place, while a drawn one is expected to be the
        // texel's pure green, 0x00FF00.
        EXPECT_EQ(stored, c.drawn ? 0x00FF00u : kBackground) << c.alpha;
    }
}

TEST_F(GlStageTest, AStageWithoutItsTextureReadsOpaqueBlack) {
    const std::uint32_t stored =
        DrawWith(D3DFMT_A8R8G8B8, 0xFFFFFFFF, 0xFFFFFFFF, [](Direct3DDevice9* device) {
            // Unbinds the texture DrawWith bound; ADD then adds black from the unbound stage to
            // the factor, leaving 0x203040.
            device->SetTexture(0, nullptr);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF203040);
        });
    EXPECT_EQ(stored, 0x203040u);
}

}  // namespace
}  // namespace plat
