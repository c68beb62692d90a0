// Device creation and the format survey on the recording fake: the formats chosen for each texture-format
// index and their fall-backs, the desktop deciding a windowed screen's depth, the depth buffer and the
// back-buffer read test, the texture-format choice and the max-brightness colours.
#include <algorithm>

#include "graphics/device/texture_formats.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using namespace plat;
using test::CountInLog;
using test::OpenTestLog;
using test::ReadTestLog;

// The base fixture already supplies a windowed 640x480 screen, a 16-bit request, a 32-bit desktop
// and two 640x480 display modes, so the tests below only change what they vary.
class DeviceSetUpTest : public test::FakeDeviceFixture {};

// No format is refused, so each index takes its first accepted candidate. The two DXT indices are
// expected at A8R8G8B8 rather than a DXT format. The log lines are each counted exactly once, so a
// line written twice during one start-up also fails.
TEST_F(DeviceSetUpTest, SurveyPicksTheFirstAcceptedFormatOfEachIndex) {
    ASSERT_EQ(StartDevice(), 0);
    const std::int32_t* list = g_deviceState.textureFormats;
    struct Expected {
        int index;
        D3DFORMAT format;
    };
    // The desktop is 32-bit, so the 16-bit render-target entry starts with X1R5G5B5; DXT falls back.
    const Expected expected[] = {
        {TEXFMT_PLAIN16, D3DFMT_R5G6B5},
        {TEXFMT_PLAIN32, D3DFMT_X8R8G8B8},
        {TEXFMT_ALPHA16, D3DFMT_A4R4G4B4},
        {TEXFMT_ALPHA32, D3DFMT_A8R8G8B8},
        {TEXFMT_ALPHATEST16, D3DFMT_A1R5G5B5},
        {TEXFMT_ALPHATEST32, D3DFMT_A8R8G8B8},
        {TEXFMT_DXT1, D3DFMT_A8R8G8B8},
        {TEXFMT_DXT3, D3DFMT_A8R8G8B8},
        {TEXFMT_TARGET16, D3DFMT_X1R5G5B5},
        {TEXFMT_TARGET32, D3DFMT_X8R8G8B8},
        {TEXFMT_TARGETALPHA, D3DFMT_A8R8G8B8},
        {TEXFMT_INT16X4, D3DFMT_A16B16G16R16},
        {TEXFMT_FLOAT32X4, D3DFMT_A32B32G32R32F},
        {TEXFMT_INT8X1, D3DFMT_L8},
        {TEXFMT_FLOAT16X2, D3DFMT_G16R16F},
        {TEXFMT_SCREEN_TARGET, D3DFMT_X8R8G8B8},
        {TEXFMT_SCREEN_ALPHATEST, D3DFMT_A8R8G8B8},
        {TEXFMT_DEPTH, D3DFMT_D16},
    };
    for (const Expected& e : expected) EXPECT_EQ(list[e.index], e.format) << e.index;
    // A windowed 16-bit request on a 32-bit desktop ends up as 32 bits with the desktop's X8R8G8B8
    // as screen format.
    EXPECT_EQ(g_screenState.colorBits, 32);
    EXPECT_EQ(g_deviceState.screenFormat, D3DFMT_X8R8G8B8);
    const std::string log = ReadTestLog();
    EXPECT_EQ(CountInLog(log, "ＤＸＴ３テクスチャフォーマットは使えません"), 1);
    EXPECT_EQ(CountInLog(log, "描画用 16bit カラーフォーマットは D3DFMT_R5G5B5 です"), 1);
    EXPECT_EQ(CountInLog(log, "Ｚバッファのフォーマットは D3DFMT_D16 です"), 1);
    EXPECT_EQ(CountInLog(log, "減算合成のハードウェア対応：ネイティブ"), 1);
}

// refused pairs a format with the usage it is refused for. name only builds the test's name, and
// logged is null when no log line is checked.
struct FallbackCase {
    const char* name;
    std::vector<RefusedFormat> refused;
    int index;
    D3DFORMAT format;
    const char* logged;
};

class DeviceFallbackTest : public DeviceSetUpTest, public ::testing::WithParamInterface<FallbackCase> {};

// The refusals only take effect because StartDevice passes config_ to the fake.
TEST_P(DeviceFallbackTest, RefusedFormatsFallToTheNextCandidateOrEntry) {
    const FallbackCase& c = GetParam();
    config_.profile.refusedFormats = c.refused;
    ASSERT_EQ(StartDevice(), 0);
    EXPECT_EQ(g_deviceState.textureFormats[c.index], c.format);
    if (c.logged != nullptr) {
        EXPECT_EQ(CountInLog(ReadTestLog(), c.logged), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, DeviceFallbackTest,
    ::testing::Values(
        FallbackCase{"alpha16", {{D3DFMT_A4R4G4B4, 0}}, TEXFMT_ALPHA16, D3DFMT_A8R8G8B8, nullptr},
        FallbackCase{"alphatest16", {{D3DFMT_A1R5G5B5, 0}}, TEXFMT_ALPHATEST16, D3DFMT_A8R8G8B8, nullptr},
        FallbackCase{"plain32", {{D3DFMT_X8R8G8B8, 0}}, TEXFMT_PLAIN32, D3DFMT_R5G6B5, nullptr},
        FallbackCase{"int8x1", {{D3DFMT_L8, D3DUSAGE_RENDERTARGET}}, TEXFMT_INT8X1, D3DFMT_A8L8, nullptr},
        FallbackCase{"float16x1 to the last",
                     {{D3DFMT_R16F, 0}, {D3DFMT_G16R16F, 0}, {D3DFMT_A16B16G16R16F, 0}},
                     TEXFMT_FLOAT16X1,
                     D3DFMT_A32B32G32R32F,
                     nullptr},
        FallbackCase{"target16 to entry 0",
                     {{D3DFMT_X1R5G5B5, D3DUSAGE_RENDERTARGET},
                      {D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET},
                      {D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET}},
                     TEXFMT_TARGET16,
                     D3DFMT_R5G6B5,
                     "使用できる描画用 16bit カラーフォーマットがありませんでした"},
        FallbackCase{"float32x4 to entry 0",
                     {{D3DFMT_A32B32G32R32F, 0}, {D3DFMT_A16B16G16R16F, 0}},
                     TEXFMT_FLOAT32X4,
                     D3DFMT_R5G6B5,
                     "使用できる描画用ABGR浮動小数点32ビット型カラーフォーマットがありませんでした"},
        FallbackCase{"depth", {{D3DFMT_D16, 0}}, TEXFMT_DEPTH, D3DFMT_D24X8, nullptr}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) {
        // Google Test only allows letters, digits and underscores in parameter names. Each other
        // character becomes '_', e.g. "float16x1 to the last" becomes float16x1_to_the_last. The
        // cast to unsigned char keeps std::isalnum defined for bytes above 127.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

// Each case refuses every candidate of a required entry: both 16-bit plain formats, both alpha
// formats, or all three depth formats. StartDevice must then fail. The log is reopened per case so
// each line counts once, and the device is released so the next case can start again.
TEST_F(DeviceSetUpTest, MissingRequiredFormatsFailTheSetUpWithTheirLine) {
    struct Case {
        std::vector<RefusedFormat> refused;
        const char* logged;
    };
    const Case cases[] = {
        {{{D3DFMT_R5G6B5, 0}, {D3DFMT_X1R5G5B5, 0}},
         "使用できる 16bit カラーフォーマットが見つかりませんでした"},
        {{{D3DFMT_A8R8G8B8, 0}, {D3DFMT_A4R4G4B4, 0}},
         "使用できるアルファ付き 16bit カラーフォーマットが見つかりませんでした"},
        {{{D3DFMT_D16, 0}, {D3DFMT_D24X8, 0}, {D3DFMT_D32, 0}},
         "使用できる Zバッファフォーマットが見つかりませんでした"},
    };
    for (const Case& c : cases) {
        OpenTestLog();
        config_.profile.refusedFormats = c.refused;
        EXPECT_NE(StartDevice(), 0);
        EXPECT_EQ(CountInLog(ReadTestLog(), c.logged), 1) << c.logged;
        ReleaseDevice();
    }
}

// In a window the desktop decides the depth, whatever was requested: 32 bits on an X8R8G8B8
// desktop and 16 on an R5G6B5 one. The screen format is the desktop's own.
TEST_F(DeviceSetUpTest, WindowedScreenDepthFollowsTheDesktop) {
    struct Case {
        D3DFORMAT desktop;
        int requestedBits;
        int bits;
    };
    const Case cases[] = {{D3DFMT_X8R8G8B8, 16, 32}, {D3DFMT_R5G6B5, 32, 16}, {D3DFMT_R5G6B5, 16, 16}};
    for (const Case& c : cases) {
        config_.profile.desktopMode.Format = c.desktop;
        g_screenState.colorBits = c.requestedBits;
        ASSERT_EQ(StartDevice(), 0);
        EXPECT_EQ(g_screenState.colorBits, c.bits);
        EXPECT_EQ(g_deviceState.screenFormat, c.desktop);
        ReleaseDevice();
    }
}

// Full screen takes the format from the display modes. At 16 bits it is R5G6B5 while such a mode
// exists and X1R5G5B5 once only X8R8G8B8 is listed. A 24-bit request fails the set-up with its log
// line.
TEST_F(DeviceSetUpTest, FullScreenDepthChoosesTheBackBuffer) {
    g_windowState.windowMode = 0;
    g_screenState.colorBits = 16;
    ASSERT_EQ(StartDevice(), 0);
    EXPECT_EQ(g_deviceState.screenFormat, D3DFMT_R5G6B5);
    ReleaseDevice();
    config_.profile.displayModes = {{640, 480, 60, D3DFMT_X8R8G8B8}};  // no 16-bit mode of R5G6B5
    ASSERT_EQ(StartDevice(), 0);
    EXPECT_EQ(g_deviceState.screenFormat, D3DFMT_X1R5G5B5);
    ReleaseDevice();
    g_screenState.colorBits = 24;
    EXPECT_NE(StartDevice(), 0);
    EXPECT_EQ(CountInLog(ReadTestLog(), "非対応のバックバッファービット深度が指定されました"), 1);
}

// With one failing creation, the device is made again with software vertex processing and the
// switch is logged. With -1 the set-up fails and logs that creating the device failed.
TEST_F(DeviceSetUpTest, ARefusedDeviceIsMadeAgainWithSoftwareVertexProcessing) {
    config_.profile.vertexShaderVersion = 0xFFFE0200;
    config_.profile.pixelShaderVersion = 0xFFFF0200;
    config_.failingDeviceCreations = 1;
    ASSERT_EQ(StartDevice(), 0);
    EXPECT_EQ(g_deviceState.hardwareVertexProcessing, 0);
    EXPECT_EQ(CountInLog(ReadTestLog(), "ソフトウエア頂点演算を使用します"), 1);
    ReleaseDevice();
    config_.failingDeviceCreations = -1;
    EXPECT_NE(StartDevice(), 0);
    EXPECT_EQ(CountInLog(ReadTestLog(), "Direct3DDevice9 の作成に失敗しました"), 1);
}

TEST_F(DeviceSetUpTest, MissingLibraryAndCreatorAreLogged) {
    SetDirect3DLibraryMissing(true);
    // CreateDirect3DObject is called without a successful load, so it fails too and logs that the
    // creator's address could not be obtained. Neither the plain nor the Ex object ends up
    // created.
    EXPECT_EQ(LoadD3D9Library(), -1);
    SetDirect3DLibraryMissing(false);
    EXPECT_EQ(CreateDirect3DObject(), -1);
    const std::string log = ReadTestLog();
    EXPECT_EQ(CountInLog(log, "d3d9.dll の読み込みに失敗しました"), 1);
    EXPECT_EQ(CountInLog(log, "Direct3DCreate9 APIのアドレス取得に失敗しました"), 1);
    EXPECT_EQ(IsDirect3DCreated(), 0);
    EXPECT_EQ(IsDirect3DExCreated(), 0);
}

// The depth sizes are the smallest powers of two not below the screen's: 640 to 1024, 480 to 512,
// and 200 and 150 both to 256. The square read-test target is 256 for the larger screen and 128
// for the smaller one.
TEST_F(DeviceSetUpTest, DepthBufferAndReadTestSizesFollowTheScreen) {
    struct Case {
        int width, height;
        std::uint32_t depthWidth, depthHeight, square;
    };
    const Case cases[] = {{640, 480, 1024, 512, 256}, {200, 150, 256, 256, 128}};
    for (const Case& c : cases) {
        g_screenState.deviceWidth = c.width;
        g_screenState.deviceHeight = c.height;
        ClearRecordedDeviceCalls();
        ASSERT_EQ(StartDevice(), 0);
        bool depthMade = false;
        bool squareMade = false;
        for (const DeviceCall& call : RecordedDeviceCalls()) {
            if (call.op == DeviceOp::CreateDepthStencilSurface) {
                // The flag takes the result of the last matching creation, because each later call
                // overwrites it.
                depthMade = call.args[0] == c.depthWidth && call.args[1] == c.depthHeight;
            }
            if (call.op == DeviceOp::CreateRenderTarget)
                squareMade = call.args[0] == c.square && call.args[1] == c.square;
        }
        EXPECT_TRUE(depthMade) << c.width;
        EXPECT_TRUE(squareMade) << c.width;
        EXPECT_EQ(g_deviceState.depthWidth, static_cast<int>(c.depthWidth));
        ReleaseDevice();
    }
    // No lock-failure line in either case means the back-buffer read test succeeded for both
    // screen sizes.
    EXPECT_EQ(CountInLog(ReadTestLog(), "バックバッファロックはロックできません"), 0);
}

TEST_F(DeviceSetUpTest, MultisampleFallsToNoneOnThisAdapter) {
    ASSERT_EQ(StartDevice(), 0);
    int count = 8;
    int quality = 3;
    // Asked for 8 samples at quality 3 with a last argument of 0, the search succeeds and resets
    // both to 0. With 1 it returns -1 and still resets the quality.
    EXPECT_EQ(FindSupportedMultiSample(D3DFMT_X8R8G8B8, &count, &quality, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(quality, 0);
    count = 4;
    quality = 2;
    EXPECT_EQ(FindSupportedMultiSample(D3DFMT_X8R8G8B8, &count, &quality, 1), -1);
    EXPECT_EQ(quality, 0);
}

TEST(TexFormatChoiceTest, RequestsMapToTheirIndex) {
    struct Case {
        TEXFORMATREQUEST request;
        int index;
    };
    auto request = [](std::uint8_t alpha, std::uint8_t target, std::uint8_t test, std::uint8_t bits) {
        TEXFORMATREQUEST made{};
        made.alphaChannel = alpha;
        made.renderTarget = target;
        made.alphaTest = test;
        made.colorBits = bits;
        return made;
    };
    auto channels = [](std::uint8_t count, std::uint8_t isFloat, std::uint8_t perChannel, std::uint8_t bits) {
        TEXFORMATREQUEST made{};
        made.channelCount = count;
        made.floatChannels = isFloat;
        made.bitsPerChannel = perChannel;
        made.colorBits = bits;
        return made;
    };
    TEXFORMATREQUEST dxt{};
    dxt.dxtKind = 3;
    // A render-target request that also asks for an alpha test maps to TARGETALPHA, and dxtKind
    // alone picks the DXT entry. For channel requests either bitsPerChannel or the total colorBits
    // decides: 16 bits per channel gives FLOAT16X1, while 32 total bits gives FLOAT32X1.
    const Case cases[] = {
        {request(0, 0, 0, 16), TEXFMT_PLAIN16},
        {request(0, 0, 0, 32), TEXFMT_PLAIN32},
        {request(1, 0, 0, 16), TEXFMT_ALPHA16},
        {request(1, 0, 0, 32), TEXFMT_ALPHA32},
        {request(0, 0, 1, 16), TEXFMT_ALPHATEST16},
        {request(0, 1, 0, 16), TEXFMT_TARGET16},
        {request(0, 1, 0, 32), TEXFMT_TARGET32},
        {request(0, 1, 1, 16), TEXFMT_TARGETALPHA},
        {dxt, TEXFMT_DXT3},
        {channels(1, 1, 16, 0), TEXFMT_FLOAT16X1},
        {channels(1, 1, 0, 32), TEXFMT_FLOAT32X1},
        {channels(1, 0, 0, 8), TEXFMT_INT8X1},
        {channels(1, 0, 16, 0), TEXFMT_INT16X1},
        {channels(2, 1, 0, 32), TEXFMT_FLOAT16X2},
        {channels(2, 0, 0, 32), TEXFMT_INT16X2},
        {channels(0, 1, 0, 64), TEXFMT_FLOAT16X4},
        {channels(0, 1, 32, 0), TEXFMT_FLOAT32X4},
        {channels(0, 0, 16, 0), TEXFMT_INT16X4},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseTexFormatIndex(&c.request), c.index) << c.index;
}

TEST(TexFormatChoiceTest, PixelDescriptionsOfTheIndices) {
    // 25 and -1 both lie outside the table, so neither has a description.
    EXPECT_EQ(GetPixelFormatForTexFormat(25), nullptr);
    EXPECT_EQ(GetPixelFormatForTexFormat(-1), nullptr);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_TARGET16)->redMask, 0xF800u);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_ALPHATEST16)->alphaMask, 0x8000u);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_DXT1)->kind, PIXELKIND_DXT1);
    // The DXT entries report bits per pixel: 4 for DXT1, 8 for DXT5.
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_DXT1)->bitDepth, 4);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_DXT5)->bitDepth, 8);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_FLOAT32X2)->channelCount, 2);
    EXPECT_EQ(GetPixelFormatForTexFormat(TEXFMT_FLOAT32X2)->isFloat, 1);
}

TEST(MaxBrightnessTest, SameHueAtFullBrightness) {
    struct Case {
        int in[3];
        int out[3];
    };
    // The largest channel is raised to 255 and the others scaled with it, e.g. (10, 40, 20) gives
    // (64, 255, 128). Inputs above 255 end at 255, as in (300, 0, 0). Greys, black included, come
    // out white.
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}},       {{90, 90, 90}, {255, 255, 255}},
        {{300, 0, 0}, {255, 0, 0}},         {{100, 50, 0}, {255, 127, 0}},
        {{200, 200, 100}, {255, 255, 128}}, {{100, 200, 200}, {128, 255, 255}},
        {{10, 40, 20}, {64, 255, 128}},
    };
    for (const Case& c : cases) {
        int out[3];
        ComputeMaxBrightnessRgb(c.in[0], c.in[1], c.in[2], &out[0], &out[1], &out[2]);
        EXPECT_EQ(out[0], c.out[0]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(out[1], c.out[1]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(out[2], c.out[2]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
}

// The expected texel at (50, 25, 0) equals the result the previous test gets for the colour (100,
// 50, 0), and (127, 0, 0) is pure red. The greys at (0, 0, 0) and (7, 7, 7) are white.
TEST_F(DeviceSetUpTest, MaxBrightnessVolumeHoldsTheColourOfEachTexel) {
    ASSERT_EQ(StartDevice(), 0);
    ASSERT_EQ(BuildMaxBrightnessVolumeTexture(), 0);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(g_deviceState.maxBrightnessTexture->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto texel = [&](int x, int y, int z) {
        // Texels are 4-byte ARGB values, addressed by slice pitch, row pitch and four bytes per x.
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(box.pBits) +
                                                       z * box.SlicePitch + y * box.RowPitch + 4 * x);
    };
    EXPECT_EQ(texel(0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(texel(7, 7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(texel(127, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(texel(50, 25, 0), 0xFFFF7F00u);
    g_deviceState.maxBrightnessTexture->UnlockBox(0);
}

}  // namespace
}  // namespace vorna
