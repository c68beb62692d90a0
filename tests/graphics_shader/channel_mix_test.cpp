// The channel-mix shaders of the embedded archive, drawn on the OpenGL device over random images and
// compared with the channel mix worked out here: every output channel is the channel its selector names
// (0..3 the source's red, green, blue, alpha; 4..7 the blend graph's).
#include <cstdio>
#include <random>
#include <string>

#include "graphics/shader/embedded_shaders.h"
#include "graphics/shader/shader_handles.h"
#include "graphics_draw/draw_test_support.h"

namespace vorna {
namespace {

// The images are 8 by 8, so each draw compares 64 pixels.
constexpr int kSide = 8;
// A drawn channel may differ from the expected 0..255 level by at most 2.
constexpr int kTolerance = 2;
// Pre-transformed position, two colours and two texture-coordinate sets. This must match the field
// order of PassVertex.
constexpr std::uint32_t kFvf =
    plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR | plat::D3DFVF_TEX2;

// Laid out as kFvf says. u0 and v0 sample stage 0, the source; u1 and v1 sample stage 1, the blend
// graph.
struct PassVertex {
    float x, y, z, rhw;
    plat::D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
};

// Selector for output channel c, from 0 to 7. Values 0..3 pick the source's red, green, blue or
// alpha; values 4..7 pick the same channels of the blend graph.
struct Selectors {
    int channel[4];  // red, green, blue, alpha
};

// Channel c (0 red .. 3 alpha) of an A8R8G8B8 pixel.
int ChannelOf(std::uint32_t pixel, int c) {
    // Bit positions of the A8R8G8B8 layout. For example, ChannelOf(0x80FF4000, 0) shifts by 16 and
    // gives 0xFF, and channel 3 shifts by 24 and gives 0x80.
    static constexpr int kShift[4] = {16, 8, 0, 24};
    return static_cast<int>(pixel >> kShift[c] & 0xFF);
}

// Two textures of random pixels, also kept in memory for the expected values. An 8 by 8 render
// target is drawn into, and a system-memory surface receives the target's pixels for reading.
class ChannelMixTest : public test::DrawTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(test::DrawBackend::GlDevice));
        device_ = g_deviceState.device;
        // A fixed seed gives the same pixels in every run. The source is filled before the blend
        // graph, so each takes a fixed part of the sequence.
        std::mt19937 random(19);
        source_ = MakeTexture(random, &sourcePixels_);
        blend_ = MakeTexture(random, &blendPixels_);
        ASSERT_EQ(device_->CreateTexture(kSide, kSide, 1, plat::D3DUSAGE_RENDERTARGET, plat::D3DFMT_A8R8G8B8,
                                         plat::D3DPOOL_DEFAULT, &target_, nullptr),
                  plat::D3D_OK);
        // GetRenderTargetData copies the target into this surface, which Draw then locks and
        // reads.
        ASSERT_EQ(device_->CreateOffscreenPlainSurface(kSide, kSide, plat::D3DFMT_A8R8G8B8,
                                                       plat::D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
                  plat::D3D_OK);
    }

    void TearDown() override {
        // Each of the four objects that SetUp may have made is released. Null entries cover a
        // SetUp that stopped part way.
        for (plat::Unknown* object :
             std::initializer_list<plat::Unknown*>{source_, blend_, target_, readBack_}) {
            if (object != nullptr) object->Release();
        }
        test::DrawTest::TearDown();
    }

    // A texture of random pixels, which are also kept in pixels.
    plat::Direct3DTexture9* MakeTexture(std::mt19937& random, std::vector<std::uint32_t>* pixels) {
        plat::Direct3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(kSide, kSide, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED,
                                         &texture, nullptr),
                  plat::D3D_OK);
        plat::D3DLOCKED_RECT locked{};
        // Rows are addressed through Pitch, which gives the row stride in bytes and can be more
        // than 8 pixels' worth.
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), plat::D3D_OK);
        for (int y = 0; y < kSide; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < kSide; ++x) {
                // A full 32-bit word from the generator, so alpha is random as well as red, green
                // and blue.
                row[x] = static_cast<std::uint32_t>(random());
                // Stored row by row, at index y * kSide + x. This is the order in which Draw
                // returns the drawn pixels.
                pixels->push_back(row[x]);
            }
        }
        texture->UnlockRect(0);
        return texture;
    }

    // Draws the whole target with the shader and reads it back as A8R8G8B8 words.
    std::vector<std::uint32_t> Draw(int shader) {
        plat::Direct3DSurface9* surface = nullptr;
        EXPECT_EQ(target_->GetSurfaceLevel(0, &surface), plat::D3D_OK);
        // Flushed before the target changes, so vertices batched earlier are not drawn into the
        // test target.
        FlushVertexBatch(0);
        device_->SetRenderTarget(0, surface);
        OpenDeviceScene();
        // Blending, alpha test, depth and culling are turned off, so every pixel of the quad takes
        // the shader's output as it is, alpha included.
        device_->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
        device_->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
        device_->SetRenderState(plat::D3DRS_ZENABLE, 0);
        device_->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
        for (std::uint32_t stage = 0; stage < 2; ++stage) {
            // Point filtering, so each target pixel takes exactly one texel of each image and
            // pixel i can be compared with pixel i.
            device_->SetSamplerState(stage, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_POINT);
            device_->SetSamplerState(stage, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_POINT);
        }
        device_->SetTexture(0, source_);
        device_->SetTexture(1, blend_);
        device_->SetFVF(kFvf);
        EXPECT_EQ(ApplyPixelShaderHandle(shader), 0);
        // With pre-transformed vertices, edges at -0.5 and 7.5 put the 8 pixel centres on the 8
        // texel centres of texture coordinates 0 to 1.
        const float e = kSide - 0.5f;
        const PassVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0},
                                    {e, -0.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0, 1, 0},
                                    {-0.5f, e, 0, 1, 0xFFFFFFFF, 0, 0, 1, 0, 1},
                                    {e, e, 0, 1, 0xFFFFFFFF, 0, 1, 1, 1, 1}};
        EXPECT_EQ(device_->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PassVertex)),
                  plat::D3D_OK);
        // The shader is unbound on the device and in the engine's render cache, so the cache does
        // not report a shader that is no longer set.
        device_->SetPixelShader(nullptr);
        g_renderCache.pixelShader = nullptr;
        EXPECT_EQ(device_->GetRenderTargetData(surface, readBack_), plat::D3D_OK);
        // The back buffer is made the target again before the surface reference is released.
        device_->SetRenderTarget(0, g_deviceState.backBuffer);
        surface->Release();
        std::vector<std::uint32_t> pixels;
        plat::D3DLOCKED_RECT locked{};
        EXPECT_EQ(readBack_->LockRect(&locked, nullptr, plat::D3DLOCK_READONLY), plat::D3D_OK);
        // Read through Pitch in the same row-major order as sourcePixels_ and blendPixels_.
        for (int y = 0; y < kSide; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            pixels.insert(pixels.end(), row, row + kSide);
        }
        readBack_->UnlockRect();
        return pixels;
    }

    // Every pixel of the drawn image against the mix of the two images.
    ::testing::AssertionResult MatchesMix(const std::vector<std::uint32_t>& drawn,
                                          const Selectors& selectors) {
        for (int i = 0; i < kSide * kSide; ++i) {
            for (int c = 0; c < 4; ++c) {
                const int selector = selectors.channel[c];
                // A selector below 4 reads the source and a higher one reads the blend graph; its
                // low two bits pick the channel. For example, selector 6 gives the blend graph's
                // blue.
                const std::uint32_t from = selector < 4 ? sourcePixels_[i] : blendPixels_[i];
                const int expected = ChannelOf(from, selector & 3);
                const int got = ChannelOf(drawn[static_cast<std::size_t>(i)], c);
                // Fails on the first channel off by more than the tolerance, naming the pixel, the
                // channel and both values.
                if (std::abs(got - expected) > kTolerance) {
                    return ::testing::AssertionFailure()
                           << "pixel " << i << " channel " << c << ": " << got << " instead of " << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    plat::Direct3DDevice9* device_ = nullptr;
    plat::Direct3DTexture9* source_ = nullptr;
    plat::Direct3DTexture9* blend_ = nullptr;
    plat::Direct3DTexture9* target_ = nullptr;
    plat::Direct3DSurface9* readBack_ = nullptr;
    std::vector<std::uint32_t> sourcePixels_;
    std::vector<std::uint32_t> blendPixels_;
};

// Every pattern of the pack draws all four output channels from the source alone.
TEST_F(ChannelMixTest, EveryPatternOfThePackTakesTheSourceChannelsItNames) {
    for (int pattern = 0; pattern < kRgbaMixPatterns; ++pattern) {
        const int shader = CreateShaderFromRgbaMixPack(pattern);
        ASSERT_GE(shader, 0) << pattern;
        // Two bits per output channel: bits 7-6 give red, 5-4 green, 3-2 blue and 1-0 alpha. For
        // example, pattern 27 (binary 00 01 10 11) gives selectors 0, 1, 2, 3, which copy the
        // source unchanged.
        const Selectors selectors{{pattern >> 6 & 3, pattern >> 4 & 3, pattern >> 2 & 3, pattern & 3}};
        EXPECT_TRUE(MatchesMix(Draw(shader), selectors)) << "pattern " << pattern;
        // Each pattern's shader handle is freed before the next one is made.
        FreeHandle(&g_shaderTable, shader);
    }
}

// For each alpha of the blend graph and each colour choice, the named archive shader is loaded and
// checked.
TEST_F(ChannelMixTest, NamedShadersTakeTheBlendGraphsAlpha) {
    const char* letters = "RGBA";
    for (int alpha = 0; alpha < 4; ++alpha) {
        for (int colour = 0; colour < 4; ++colour) {
            // A colour of 3 means red, green and blue in order. Colours 0..2 copy that one source
            // channel into all three outputs. Alpha always comes from the blend graph, as selector
            // 4 + alpha.
            const bool inOrder = colour == 3;
            const Selectors selectors{
                {inOrder ? 0 : colour, inOrder ? 1 : colour, inOrder ? 2 : colour, 4 + alpha}};
            std::string name = "RGBAMix_";
            // For example, colour 0 and alpha 1 build "RGBAMix_SRSRSRBG.pso", and colour 3 and
            // alpha 3 build "RGBAMix_SRSGSBBA.pso".
            for (int c = 0; c < 3; ++c) name += std::string("S") + letters[selectors.channel[c]];
            name += std::string("B") + letters[alpha] + ".pso";
            const int shader = CreateShaderFromArchive(name.c_str(), 0);
            ASSERT_GE(shader, 0) << name;
            EXPECT_TRUE(MatchesMix(Draw(shader), selectors)) << name;
            FreeHandle(&g_shaderTable, shader);
        }
    }
}

// One shader that takes its four selectors from pixel constant c1. Each selector n is sent as n +
// 0.5; for example, {7, 6, 5, 4} goes as {7.5, 6.5, 5.5, 4.5}.
TEST_F(ChannelMixTest, TheGeneralShaderReadsItsSelectorsFromC1) {
    const int shader = CreateShaderFromArchive("RGBAMix_Base.pso", 0);
    ASSERT_GE(shader, 0);
    // Cases that read only the blend graph, that mix both images, and that repeat a channel and
    // move source alpha into red.
    const Selectors cases[] = {{{7, 6, 5, 4}}, {{0, 5, 2, 7}}, {{3, 3, 4, 0}}};
    for (const Selectors& selectors : cases) {
        const float c1[4] = {selectors.channel[0] + 0.5f, selectors.channel[1] + 0.5f,
                             selectors.channel[2] + 0.5f, selectors.channel[3] + 0.5f};
        // Set straight on the device before Draw, which does not touch the constants, so the draw
        // reads these selectors.
        device_->SetPixelShaderConstantF(1, c1, 1);
        EXPECT_TRUE(MatchesMix(Draw(shader), selectors));
    }
}

}  // namespace
}  // namespace vorna
