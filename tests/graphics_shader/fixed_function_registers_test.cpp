// The fixed-function state in the shader registers of the OpenGL device: after each fog, material, ambient,
// light and texture-factor setter the device holds the register values that stand for that state, and a
// user's GLSL shaders draw with them.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/blend/blend_commit.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/shader/shader_handles.h"
#include "graphics_draw/draw_test_support.h"
#include "platform/d3d/shader_code.h"

namespace vorna {
namespace {

using Float4 = std::array<float, 4>;

// Allowed float error per component when a register is read back.
constexpr float kTolerance = 1e-5f;
// e as a float, which ApplyFogRange and ApplyFogDensity leave in the w of vertex register 10.
constexpr float kEuler = 2.7182817f;
constexpr int kBool = -1;  // a vertex bool register in a register row

// A register and what it holds; a bool register holds value[0].
struct RegisterValue {
    int kind;
    int index;
    Float4 value;
};

// One setter call, followed by the registers and values the device must hold once it has run.
struct SetterCase {
    const char* setter;
    std::function<void()> apply;
    std::vector<RegisterValue> registers;
};

// Only ambient and emissive vary between materials. Diffuse, specular and power stay the same, so
// their registers read the same for both.
plat::D3DMATERIAL9 Material(plat::D3DCOLORVALUE ambient, plat::D3DCOLORVALUE emissive) {
    plat::D3DMATERIAL9 material{};
    material.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    material.Ambient = ambient;
    material.Specular = {0.6f, 0.7f, 0.8f, 0.9f};
    material.Emissive = emissive;
    material.Power = 12;
    return material;
}

// Applied in SetUp, so the first case works from it. Ambient colour (0.4, 0.2, 1, 0.5) times this
// ambient, plus this emissive, gives (0.25, 0.2, 0.4, 0.5). For example, red is 0.4 * 0.5 + 0.05.
const plat::D3DMATERIAL9 kStartMaterial = Material({0.5f, 0.5f, 0.25f, 1}, {0.05f, 0.1f, 0.15f, 0});
// The ambient colour left by the first case gives (0.4, 0.35, 0.5, 0.75) with this material. For
// example, green is 0.2 * 0.5 + 0.25.
const plat::D3DMATERIAL9 kMaterial = Material({1, 0.5f, 0.5f, 1}, {0, 0.25f, 0, 0.25f});

// A spot light whose every field differs, so each register value shows where it came from.
plat::D3DLIGHT9 SpotLight() {
    plat::D3DLIGHT9 light{};
    light.Type = plat::D3DLIGHT_SPOT;
    light.Diffuse = {0.9f, 0.8f, 0.7f, 1};
    light.Specular = {0.3f, 0.2f, 0.1f, 1};
    light.Ambient = {0.5f, 0.25f, 1, 1};
    light.Position = {1, 2, 3};
    light.Direction = {0, 0, 1};
    light.Range = 10;
    light.Falloff = 1.5f;
    light.Attenuation0 = 0.1f;
    light.Attenuation1 = 0.2f;
    light.Attenuation2 = 0.3f;
    light.Theta = 1;
    light.Phi = 2;
    return light;
}

// x doubled, then moved by (10, 20, 30).
MAT4F ViewMatrix() {
    MAT4F view;
    LoadIdentityMatrix(&view);
    view.m[0][0] = 2;
    view.m[3][0] = 10;
    view.m[3][1] = 20;
    view.m[3][2] = 30;
    return view;
}

// One stage that takes both colour and alpha from the texture factor, so the commit has a factor
// to place in pixel register 5.
STAGESETUP FactorSetup(std::uint32_t factor) {
    STAGESETUP setup{};
    setup.textureFactor = factor;
    setup.stageCount = 1;
    setup.stages[0].colorArg1 = plat::D3DTA_TFACTOR;
    setup.stages[0].colorOp = plat::D3DTOP_SELECTARG1;
    setup.stages[0].alphaArg1 = plat::D3DTA_TFACTOR;
    setup.stages[0].alphaOp = plat::D3DTOP_SELECTARG1;
    return setup;
}

// The setters in order, each changing what the one before left: the values are the registers' definitions
// worked out by hand for the inputs above.
std::vector<SetterCase> SetterCases() {
    const plat::D3DLIGHT9 spot = SpotLight();
    // Phi is 2, so this is cos 1, about 0.5403.
    const float cosHalfPhi = std::cos(spot.Phi / 2);
    // Theta is 1, so this is 1 / (cos 0.5 - cos 1), about 2.965.
    const float cone = 1 / (std::cos(spot.Theta / 2) - cosHalfPhi);
    const Float4 diffuse{0.1f, 0.2f, 0.3f, 0.4f};
    const Float4 specular{0.6f, 0.7f, 0.8f, 0.9f};
    const Float4 power{12, 0, 0, 0};
    // Slot 1's light block starts at vertex 21 and pixel 39, its colours at pixel 12, its flags at bool 7.
    const Float4 spotAmbientLit{0.5f, 0.125f, 0.5f, 1};
    // Each case's values depend on the cases before it. The fog-range w and z come from the
    // earlier density, and the light colours from kMaterial.
    return {
        {"ApplyAmbientColor",
         [] { ApplyAmbientColor(0.4f, 0.2f, 1, 0.5f); },
         {{SHADERCONST_VERTEX_FLOAT, 1, {0.25f, 0.2f, 0.4f, 0.5f}},
          {SHADERCONST_PIXEL_FLOAT, 1, {0.25f, 0.2f, 0.4f, 0.5f}}}},
        {"ApplyMaterial",
         [] { ApplyMaterial(&kMaterial); },
         {{SHADERCONST_VERTEX_FLOAT, 11, diffuse},
          {SHADERCONST_VERTEX_FLOAT, 12, specular},
          {SHADERCONST_VERTEX_FLOAT, 13, power},
          {SHADERCONST_PIXEL_FLOAT, 2, diffuse},
          {SHADERCONST_PIXEL_FLOAT, 3, specular},
          {SHADERCONST_PIXEL_FLOAT, 4, power},
          {SHADERCONST_VERTEX_FLOAT, 1, {0.4f, 0.35f, 0.5f, 0.75f}},
          {SHADERCONST_PIXEL_FLOAT, 1, {0.4f, 0.35f, 0.5f, 0.75f}}}},
        {"ApplyFogColor",
         [] { ApplyFogColor(0xFF336699); },
         {{SHADERCONST_PIXEL_FLOAT, 8, {0.2f, 0.4f, 0.6f, 1}}}},
        {"ApplyFogMode linear",
         [] { ApplyFogMode(plat::D3DFOG_LINEAR); },
         {{kBool, 0, {1}}, {kBool, 1, {0}}, {kBool, 2, {0}}, {kBool, 3, {1}}}},
        {"ApplyFogMode exponential squared",
         [] { ApplyFogMode(plat::D3DFOG_EXP2); },
         {{kBool, 0, {0}}, {kBool, 1, {0}}, {kBool, 2, {1}}, {kBool, 3, {1}}}},
        {"ApplyFogRange",
         [] { ApplyFogRange(100, 500); },
         {{SHADERCONST_VERTEX_FLOAT, 10, {1.25f, -0.0025f, 0.5f, kEuler}}}},
        {"ApplyFogDensity",
         [] { ApplyFogDensity(0.125f); },
         {{SHADERCONST_VERTEX_FLOAT, 10, {1.25f, -0.0025f, 0.125f, kEuler}}}},
        {"ApplyDeviceLight",
         [spot] { ApplyDeviceLight(1, &spot); },
         {{SHADERCONST_VERTEX_FLOAT, 21, {12, 22, 33, 1}},
          {SHADERCONST_VERTEX_FLOAT, 22, {0, 0, 1, 0}},
          {SHADERCONST_VERTEX_FLOAT, 23, {0.9f, 0.8f, 0.7f, 1}},
          {SHADERCONST_VERTEX_FLOAT, 24, {0.3f, 0.2f, 0.1f, 1}},
          {SHADERCONST_VERTEX_FLOAT, 25, {0.5f, 0.25f, 1, 1}},
          {SHADERCONST_VERTEX_FLOAT, 26, {100, 1.5f, 0.1f, 0.2f}},
          {SHADERCONST_VERTEX_FLOAT, 27, {0.3f, cosHalfPhi, cone, 0}},
          {SHADERCONST_PIXEL_FLOAT, 39, {12, 22, 33, 1}},
          {SHADERCONST_PIXEL_FLOAT, 40, {0, 0, 1, 0}},
          {SHADERCONST_PIXEL_FLOAT, 45, {0.3f, cosHalfPhi, cone, 0}},
          {SHADERCONST_PIXEL_FLOAT, 12, {0.9f, 0.8f, 0.7f, 1}},
          {SHADERCONST_PIXEL_FLOAT, 13, {0.3f, 0.2f, 0.1f, 1}},
          {SHADERCONST_PIXEL_FLOAT, 14, {0.5f, 0.25f, 1, 1}},
          {kBool, 8, {1}},
          {kBool, 9, {1}}}},
        {"ApplyLightEnable on",
         [] { ApplyLightEnable(1, 1); },
         {{kBool, 7, {1}},
          {SHADERCONST_VERTEX_FLOAT, 25, spotAmbientLit},
          {SHADERCONST_PIXEL_FLOAT, 43, spotAmbientLit},
          {SHADERCONST_PIXEL_FLOAT, 14, spotAmbientLit}}},
        {"ApplyLightEnable off", [] { ApplyLightEnable(1, 0); }, {{kBool, 7, {0}}}},
        {"texture factor of a blend commit",
         [] {
             // ARGB 0x80FF4000 is expected as (r, g, b, a) = (255, 64, 0, 128) / 255.
             const STAGESETUP setup = FactorSetup(0x80FF4000);
             CommitBlendStateWithSetup(&setup, -1, 0);
         },
         {{SHADERCONST_PIXEL_FLOAT, 5, {1, 64 / 255.0f, 0, 128 / 255.0f}}}},
    };
}

// Starts the OpenGL device, then sets the view, the start material, an ambient colour and a fog
// density of 0.5. The setter cases and probes build on these values.
class FixedFunctionRegistersTest : public test::DrawTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(test::DrawBackend::GlDevice));
        // Set before any light is applied. The light's position (1, 2, 3) becomes (12, 22, 33)
        // under this view, while its direction is only scaled.
        g_drawState.view = ViewMatrix();
        ApplyMaterial(&kStartMaterial);
        ApplyAmbientColor(0.2f, 0.4f, 0.6f, 1);
        ApplyFogDensity(0.5f);
    }

    // What the device holds in a register: the values its shader programs are given.
    static Float4 DeviceRegister(int kind, int index) {
        // Reads through the device's own constant getters. A bool lands in value[0]. The flag
        // starts at -1, so a failed read cannot look like 0 or 1.
        plat::Direct3DDevice9* device = g_deviceState.device;
        const auto first = static_cast<std::uint32_t>(index);
        Float4 value{};
        if (kind == kBool) {
            std::int32_t flag = -1;
            EXPECT_EQ(device->GetVertexShaderConstantB(first, &flag, 1), plat::D3D_OK);
            value[0] = static_cast<float>(flag);
        } else if (kind == SHADERCONST_VERTEX_FLOAT) {
            EXPECT_EQ(device->GetVertexShaderConstantF(first, value.data(), 1), plat::D3D_OK);
        } else {
            EXPECT_EQ(device->GetPixelShaderConstantF(first, value.data(), 1), plat::D3D_OK);
        }
        return value;
    }

    // Label used in failure messages, such as "ps_c[8]" for pixel float register 8.
    static std::string Name(int kind, int index) {
        const char* prefix = kind == kBool ? "vs_b" : kind == SHADERCONST_VERTEX_FLOAT ? "vs_c" : "ps_c";
        return std::string(prefix) + "[" + std::to_string(index) + "]";
    }
};

// One pass over the cases in order, with no reset between them. Each case checks only the
// registers it lists.
TEST_F(FixedFunctionRegistersTest, EachSetterLeavesItsRegistersOnTheDevice) {
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.setter);
        c.apply();
        for (const RegisterValue& expected : c.registers) {
            const Float4 held = DeviceRegister(expected.kind, expected.index);
            // A bool register has a single component to compare.
            const int components = expected.kind == kBool ? 1 : 4;
            for (int i = 0; i < components; ++i) {
                EXPECT_NEAR(held[i], expected.value[i], kTolerance)
                    << Name(expected.kind, expected.index) << " component " << i;
            }
        }
    }
}

// A filter slot covers pixel register 8, which holds the fog colour, with 1. After the mask drops
// to slot 0 and slot 1 gives the register up, the device again holds the fog colour's red of 0.2.
TEST_F(FixedFunctionRegistersTest, TheRegistersOutliveAFilterSlotThatCoveredThem) {
    ApplyFogColor(0xFF336699);
    const float filterValue[4] = {1, 1, 1, 1};
    SelectShaderConstantSlots(&g_shaderConstants, 3);
    SetShaderConstants(&g_shaderConstants, SHADERCONST_PIXEL_FLOAT, 1, 8, filterValue, 1, 1);
    EXPECT_FLOAT_EQ(DeviceRegister(SHADERCONST_PIXEL_FLOAT, 8)[0], 1);
    SelectShaderConstantSlots(&g_shaderConstants, 1);
    UnsetShaderConstants(&g_shaderConstants, SHADERCONST_PIXEL_FLOAT, 1, 8, 1);
    EXPECT_NEAR(DeviceRegister(SHADERCONST_PIXEL_FLOAT, 8)[0], 0.2f, kTolerance);
}

// One column of the target per probe: a user vertex and pixel shader pair whose output colour is made of
// registers the setters filled.
struct Probe {
    const char* vertexBody;
    const char* pixelBody;
    // The colour the probe's column must read back, per channel within kChannelTolerance.
    std::uint32_t expected;  // 0xAARRGGBB
};

// Passes the position and the vertex colour through, for probes that test only the other stage.
constexpr const char* kPassVertex = "void main() { gl_Position = a_position; v_diffuse = a_diffuse; }";
constexpr const char* kPassPixel = "void main() { o_color = v_diffuse; }";
// One pixel per probe; the test uses 7 of the 8.
constexpr int kTargetWidth = 8;
// Allows for rounding to 8 bits; 0.5, for example, can come back as 127 or 128.
constexpr int kChannelTolerance = 1;

class UserShaderRegistersTest : public FixedFunctionRegistersTest {
  protected:
    // Releases the target and read-back surface that DrawProbes made, before the base teardown.
    void TearDown() override {
        if (target_ != nullptr) target_->Release();
        if (readBack_ != nullptr) readBack_->Release();
        FixedFunctionRegistersTest::TearDown();
    }

    // BuildGlslShaderCode returns 32-bit words, and the size is passed in bytes, as four times the
    // word count. The first argument is 1 for a vertex shader and 0 for a pixel shader.
    static int MakeShader(bool vertex, const char* body) {
        const std::vector<std::uint32_t> code = plat::BuildGlslShaderCode(vertex, body);
        return CreateShaderHandleFromCode(vertex ? 1 : 0, code.data(), static_cast<int>(code.size() * 4), 0,
                                          0, 0);
    }

    // Draws each probe into its own column of a one-row target and reads the row back.
    std::vector<std::uint32_t> DrawProbes(const std::vector<Probe>& probes) {
        plat::Direct3DDevice9* device = g_deviceState.device;
        EXPECT_EQ(device->CreateTexture(kTargetWidth, 1, 1, plat::D3DUSAGE_RENDERTARGET,
                                        plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_DEFAULT, &target_, nullptr),
                  plat::D3D_OK);
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kTargetWidth, 1, plat::D3DFMT_A8R8G8B8,
                                                      plat::D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
                  plat::D3D_OK);
        plat::Direct3DSurface9* surface = nullptr;
        EXPECT_EQ(target_->GetSurfaceLevel(0, &surface), plat::D3D_OK);
        FlushVertexBatch(0);
        device->SetRenderTarget(0, surface);
        device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
        device->SetRenderState(plat::D3DRS_ZENABLE, 0);
        // Untransformed position and one colour, the layout of the Vertex in DrawProbe.
        device->SetFVF(plat::D3DFVF_XYZ | plat::D3DFVF_DIFFUSE);
        for (std::size_t column = 0; column < probes.size(); ++column) DrawProbe(column, probes[column]);
        // Shaders are removed and the scene is closed before the target is copied out.
        RemoveShaders();
        CloseDeviceScene();
        EXPECT_EQ(device->GetRenderTargetData(surface, readBack_), plat::D3D_OK);
        device->SetRenderTarget(0, g_deviceState.backBuffer);
        surface->Release();
        plat::D3DLOCKED_RECT locked{};
        EXPECT_EQ(readBack_->LockRect(&locked, nullptr, plat::D3DLOCK_READONLY), plat::D3D_OK);
        // The target has one row, so Pitch is not needed; the first probes.size() pixels are the
        // columns in order.
        const auto* row = static_cast<const std::uint32_t*>(locked.pBits);
        std::vector<std::uint32_t> pixels(row, row + probes.size());
        readBack_->UnlockRect();
        return pixels;
    }

    plat::Direct3DTexture9* target_ = nullptr;
    plat::Direct3DSurface9* readBack_ = nullptr;

  private:
    // A quad well past the clip square, so that the one-pixel viewport is covered whatever its offset.
    static void DrawProbe(std::size_t column, const Probe& probe) {
        struct Vertex {
            float x, y, z;
            plat::D3DCOLOR diffuse;
        };
        constexpr float kFar = 4;
        const Vertex quad[4] = {{-kFar, -kFar, 0.5f, 0xFFFFFFFF},
                                {kFar, -kFar, 0.5f, 0xFFFFFFFF},
                                {-kFar, kFar, 0.5f, 0xFFFFFFFF},
                                {kFar, kFar, 0.5f, 0xFFFFFFFF}};
        const int vertex = MakeShader(true, probe.vertexBody);
        const int pixel = MakeShader(false, probe.pixelBody);
        ASSERT_GE(vertex, 0) << probe.vertexBody;
        ASSERT_GE(pixel, 0) << probe.pixelBody;
        // A one-by-one viewport at x = column, depth 0 to 1, so only that column's pixel is
        // written.
        const plat::D3DVIEWPORT9 viewport{static_cast<std::uint32_t>(column), 0, 1, 1, 0, 1};
        g_deviceState.device->SetViewport(&viewport);
        ASSERT_EQ(ApplyVertexShaderHandle(vertex), 0);
        ASSERT_EQ(ApplyPixelShaderHandle(pixel), 0);
        // A scene is opened before each probe's draw.
        OpenDeviceScene();
        EXPECT_EQ(g_deviceState.device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)),
                  plat::D3D_OK)
            << probe.vertexBody << " / " << probe.pixelBody;
    }
};

// The 8-bit channel at the given shift of a 0xAARRGGBB word: 0 blue, 8 green, 16 red, 24 alpha.
int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>(pixel >> shift & 0xFF);
}

// Sets fog, material, light 0 and a texture factor, then draws probes that output those registers.
// The fog-range probe maps (1.25, -0.0025, 0.5, e) to (0.25, 0.25, 0.5, about 0.68), which reads
// as 0xAD404080. Density stays at SetUp's 0.5.
TEST_F(UserShaderRegistersTest, AUserShaderDrawsWithTheFixedFunctionRegisters) {
    ApplyMaterial(&kMaterial);
    ApplyFogColor(0xFF336699);
    ApplyFogMode(plat::D3DFOG_LINEAR);
    ApplyFogRange(100, 500);
    const plat::D3DLIGHT9 spot = SpotLight();
    ApplyDeviceLight(0, &spot);
    ApplyLightEnable(0, 1);
    const STAGESETUP setup = FactorSetup(0x80FF4000);
    CommitBlendStateWithSetup(&setup, -1, 0);
    const std::vector<Probe> probes = {
        {kPassVertex, "void main() { o_color = ps_c[8]; }", 0xFF336699},  // fog colour
        {kPassVertex, "void main() { o_color = ps_c[2]; }", 0x661A334D},  // material diffuse
        {kPassVertex, "void main() { o_color = ps_c[5]; }", 0x80FF4000},  // texture factor
        // light 0: ambient x material ambient, in the pixel colours and the vertex block
        {kPassVertex, "void main() { o_color = ps_c[11]; }", 0xFF80207F},
        {"void main() { gl_Position = a_position; v_diffuse = vs_c[18]; }", kPassPixel, 0xFF80207F},
        // fog range: (end / (end - start) - 1, -100 / (end - start), density, e / 4)
        {"void main() { gl_Position = a_position; vec4 f = vs_c[10];"
         " v_diffuse = vec4(f.x - 1.0, -100.0 * f.y, f.z, f.w / 4.0); }",
         kPassPixel, 0xAD404080},
        // linear fog, light 0 enabled and a spot light
        {"void main() { gl_Position = a_position;"
         " v_diffuse = vec4(vs_b[0] ? 1.0 : 0.0, vs_b[4] ? 1.0 : 0.0, vs_b[6] ? 1.0 : 0.0, 1.0); }",
         kPassPixel, 0xFFFFFFFF},
    };
    const std::vector<std::uint32_t> drawn = DrawProbes(probes);
    ASSERT_EQ(drawn.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Each of the four channels is compared separately, so a single channel off by one is
        // still accepted.
        for (int shift : {0, 8, 16, 24}) {
            EXPECT_NEAR(Channel(drawn[i], shift), Channel(probes[i].expected, shift), kChannelTolerance)
                << "column " << i << " (" << probes[i].pixelBody << ") drew " << std::hex << drawn[i];
        }
    }
}

}  // namespace
}  // namespace vorna
