// Programmable shaders on the OpenGL device: made from GLSL code, refused when the text does not compile
// or the caps withhold them, and drawn with the device's registers, samplers and alpha test.
#include "platform/d3d/shader_code.h"
#include "platform/d3d/shader_support.h"
#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using testing::Vertex2D;

// The clear colour that every untouched pixel keeps; it has no alpha byte, so it compares directly
// with read-back pixels.
constexpr D3DCOLOR kBackground = 0x203040;

// Shaders, textures and declarations made by a test go into made_; TearDown releases them before
// the base teardown, then offers programmable shaders again so a test that withheld them does not
// affect the next one.
class GlShaderTest : public GlDeviceFixture {
  protected:
    void TearDown() override {
        for (Unknown* object : made_) object->Release();
        GlDeviceFixture::TearDown();
        SetProgrammableShadersOffered(true);
    }

    // false builds pixel code, and MakeVertexShader passes true; a null return means creation was
    // refused, and only shaders that were made are recorded for release.
    Direct3DPixelShader9* MakePixelShader(const char* glsl) {
        const std::vector<std::uint32_t> code = BuildGlslShaderCode(false, glsl);
        Direct3DPixelShader9* shader = nullptr;
        if (device_->CreatePixelShader(code.data(), &shader) != D3D_OK) return nullptr;
        made_.push_back(shader);
        return shader;
    }

    Direct3DVertexShader9* MakeVertexShader(const char* glsl) {
        const std::vector<std::uint32_t> code = BuildGlslShaderCode(true, glsl);
        Direct3DVertexShader9* shader = nullptr;
        if (device_->CreateVertexShader(code.data(), &shader) != D3D_OK) return nullptr;
        made_.push_back(shader);
        return shader;
    }

    // The device is made here rather than in SetUp, so a test can change what is offered before
    // creating a device.
    void Begin() {
        MakeDeviceOrFail(D3DFMT_X8R8G8B8);
        UsePlainStates(false);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
    }

    // Ends the scene that Begin opened and reads the back buffer.
    std::vector<std::uint32_t> Finish() {
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return ReadTarget();
    }

    std::vector<Unknown*> made_;
};

TEST_F(GlShaderTest, CapsReportShaderModelTwoUnlessWithheld) {
    D3DCAPS9 caps{};
    ASSERT_EQ(direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, kVertexShaderVersion2);
    EXPECT_EQ(caps.PixelShaderVersion, kPixelShaderVersion2);

    // The switch shows up in a Direct3D9 object made after it; TearDown turns it back on.
    SetProgrammableShadersOffered(false);
    Direct3D9* withheld = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(withheld, nullptr);
    ASSERT_EQ(withheld->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, 0u);
    EXPECT_EQ(caps.PixelShaderVersion, 0u);
    withheld->Release();
}

TEST_F(GlShaderTest, ShadersWithoutCapsOrWithBadCodeAreNotMade) {
    SetProgrammableShadersOffered(false);
    direct3d_->Release();
    // direct3d_ is made again after the switch, so the device below is created under the withheld
    // caps.
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    EXPECT_EQ(MakePixelShader("void main() { o_color = vec4(1.0); }"), nullptr);

    // The first device is released and cleared before a second one is made from a fresh Direct3D
    // object with shaders offered.
    device_->Release();
    device_ = nullptr;
    SetProgrammableShadersOffered(true);
    direct3d_->Release();
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    EXPECT_NE(MakePixelShader("void main() { o_color = vec4(1.0); }"), nullptr);
    // undefined_name does not compile, so creation is refused.
    EXPECT_EQ(MakePixelShader("void main() { o_color = undefined_name; }"), nullptr);
    // Pixel code is no vertex shader, and code that is not ours is refused.
    const std::vector<std::uint32_t> pixel =
        BuildGlslShaderCode(false, "void main() { o_color = vec4(1.0); }");
    Direct3DVertexShader9* vertex = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(pixel.data(), &vertex), D3DERR_INVALIDCALL);
    // A bare version token and end token were not built by BuildGlslShaderCode, so they are
    // refused and the output pointer stays null.
    const std::uint32_t foreign[] = {kPixelShaderVersion2, kShaderEndToken};
    Direct3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device_->CreatePixelShader(foreign, &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader, nullptr);
}

TEST_F(GlShaderTest, PixelShaderReadsItsRegistersAndTheVertexColour) {
    Begin();
    Direct3DPixelShader9* shader =
        MakePixelShader("void main() { o_color = vec4(ps_c[3].rgb, 1.0) + v_diffuse * ps_c[4].x; }");
    ASSERT_NE(shader, nullptr);
    // c3 = (0.25, 0.5, 0, 1) and c4 = (1, 0, 0, 0), so the shader adds (0.25, 0.5, 0) to the
    // vertex colour times 1.
    const float registers[8] = {0.25f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(device_->SetPixelShaderConstantF(3, registers, 2), D3D_OK);
    ASSERT_EQ(device_->SetPixelShader(shader), D3D_OK);
    DrawQuad(4, 4, 12, 12, 0xFF000040);
    ASSERT_EQ(device_->SetPixelShader(nullptr), D3D_OK);
    DrawQuad(20, 4, 28, 12, 0xFF00FF00);
    const std::vector<std::uint32_t> pixels = Finish();
    EXPECT_EQ(At(pixels, 3, 3), kBackground);
    // The vertex blue 0x40 is about 0.25, so red ≈ 0.25 → 64, green 0.5 → 128 and blue ≈ 64; a
    // tolerance of 1 allows for rounding. The quad covers 4 to 11, so (3,3) and (12,12) keep the
    // background.
    EXPECT_NEAR(static_cast<int>(At(pixels, 4, 4) >> 16), 64, 1);
    EXPECT_NEAR(static_cast<int>(At(pixels, 11, 11) >> 8 & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(At(pixels, 8, 8) & 0xFF), 64, 1);
    EXPECT_EQ(At(pixels, 12, 12), kBackground);
    // The fixed stages take over again once the shader is unbound.
    EXPECT_EQ(At(pixels, 24, 8), 0x00FF00u);
}

TEST_F(GlShaderTest, PixelShaderSamplesTheStageTextureTexelForPixel) {
    Begin();
    Direct3DTexture9* texture = MakeTexture(8, D3DFMT_X8R8G8B8, [](int x, int y) {
        // Red is x*32 and blue is y*32; the shader's .bgra swaps them, so pixel (x,y) should read
        // red y*32 and blue x*32.
        return 0xFF000000u | static_cast<std::uint32_t>(x * 32) << 16 | static_cast<std::uint32_t>(y * 32);
    });
    made_.push_back(texture);
    Direct3DPixelShader9* shader =
        MakePixelShader("void main() { o_color = texture(s0, v_texCoord0.xy).bgra; }");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    // This vertex format carries texture coordinates for the textured quad.
    device_->SetFVF(testing::kFvf2DTex);
    ASSERT_EQ(device_->SetPixelShader(shader), D3D_OK);
    DrawTexturedQuad(8, 8, 16, 16);
    const std::vector<std::uint32_t> pixels = Finish();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t swapped =
                static_cast<std::uint32_t>(y * 32) << 16 | static_cast<std::uint32_t>(x * 32);
            ASSERT_EQ(At(pixels, 8 + x, 8 + y), swapped) << x << "," << y;
        }
    }
}

TEST_F(GlShaderTest, AlphaTestAppliesToThePixelShaderResult) {
    Begin();
    Direct3DPixelShader9* shader =
        MakePixelShader("void main() { o_color = vec4(1.0, 1.0, 1.0, v_diffuse.a); }");
    ASSERT_NE(shader, nullptr);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    ASSERT_EQ(device_->SetPixelShader(shader), D3D_OK);
    // An alpha of 0x80 equals the reference value and fails GREATER, so the pixel keeps the
    // background; 0x81 passes and writes white, which shows the test uses the shader's output
    // alpha.
    DrawQuad(0, 0, 8, 8, 0x80000000);
    DrawQuad(8, 0, 16, 8, 0x81000000);
    const std::vector<std::uint32_t> pixels = Finish();
    EXPECT_EQ(At(pixels, 4, 4), kBackground);
    EXPECT_EQ(At(pixels, 12, 4), 0xFFFFFFu);
}

TEST_F(GlShaderTest, VertexShaderPlacesThroughItsRegistersLikeDirect3D) {
    Begin();
    Direct3DVertexShader9* vertex = MakeVertexShader(
        "void main() { gl_Position = vec4(a_position.xyz, 1.0) * mat4(vs_c[0], vs_c[1], vs_c[2], vs_c[3]);\n"
        "              v_diffuse = a_diffuse; }");
    Direct3DPixelShader9* pixel = MakePixelShader("void main() { o_color = v_diffuse; }");
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    // The identity, sent as Direct3D shaders receive matrices (transposed, one row a register).
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(device_->SetVertexShaderConstantF(0, identity, 4), D3D_OK);
    // Viewport x 8, y 4, 32 x 24. Clip x from -1 to 0 maps to pixels 8 to 24, and clip y from 1 to
    // 0 maps to rows 4 to 16.
    const D3DVIEWPORT9 viewport{8, 4, 32, 24, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    struct Vertex3D {
        float x, y, z;
        D3DCOLOR diffuse;
    };
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), D3D_OK);
    const D3DCOLOR c = 0xFFFF0000;
    const Vertex3D quad[6] = {{-1, 1, 0.5f, c}, {0, 1, 0.5f, c},  {-1, 0, 0.5f, c},
                              {0, 0, 0.5f, c},  {-1, 0, 0.5f, c}, {0, 1, 0.5f, c}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex3D)), D3D_OK);
    // A vertex shader over the fixed pixel stages is not offered.
    ASSERT_EQ(device_->SetPixelShader(nullptr), D3D_OK);
    // Refused: nothing from this second draw reaches the target, so only the first quad differs
    // from the background.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex3D)), D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> pixels = Finish();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 16;
            ASSERT_EQ(At(pixels, x, y), inside ? 0xFF0000u : kBackground) << x << "," << y;
        }
    }
}

TEST_F(GlShaderTest, DeclarationsFeedTheVertexShaderAndTheFixedStages) {
    Begin();
    const D3DVERTEXELEMENT9 shaded[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {kDeclarationEndStream, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    // A pre-transformed position of four floats and a colour at byte 16, used for the fixed-stage
    // quad drawn after the shaders are unbound.
    const D3DVERTEXELEMENT9 plain[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {kDeclarationEndStream, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    Direct3DVertexDeclaration9* shadedDeclaration = nullptr;
    Direct3DVertexDeclaration9* plainDeclaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(shaded, &shadedDeclaration), D3D_OK);
    ASSERT_EQ(device_->CreateVertexDeclaration(plain, &plainDeclaration), D3D_OK);
    made_.push_back(shadedDeclaration);
    made_.push_back(plainDeclaration);
    // The normal becomes the colour.
    Direct3DVertexShader9* vertex = MakeVertexShader(
        "void main() { gl_Position = vec4(a_position.xyz, 1.0); v_diffuse = vec4(a_normal.xyz, 1.0); }");
    Direct3DPixelShader9* pixel = MakePixelShader("void main() { o_color = v_diffuse; }");
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    struct ShadedVertex {
        float x, y, z, nx, ny, nz;
    };
    // The left half of the target.
    const ShadedVertex left[4] = {
        {-1, 1, 0.5f, 0, 0, 1}, {0, 1, 0.5f, 0, 0, 1}, {-1, -1, 0.5f, 0, 0, 1}, {0, -1, 0.5f, 0, 0, 1}};
    // The shaded vertices are 24 bytes each: position at 0 and normal at 12, as the declaration
    // says.
    ASSERT_EQ(device_->SetVertexDeclaration(shadedDeclaration), D3D_OK);
    ASSERT_EQ(device_->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(ShadedVertex)), D3D_OK);
    ASSERT_EQ(device_->SetVertexShader(nullptr), D3D_OK);
    ASSERT_EQ(device_->SetPixelShader(nullptr), D3D_OK);
    ASSERT_EQ(device_->SetVertexDeclaration(plainDeclaration), D3D_OK);
    DrawQuad(40, 8, 48, 16, 0xFF00FF00);
    const std::vector<std::uint32_t> pixels = Finish();
    // A normal of (0,0,1) becomes blue. Column 31 is the last inside the left half and column 32
    // the first outside it.
    EXPECT_EQ(At(pixels, 4, 20), 0x0000FFu);
    EXPECT_EQ(At(pixels, 31, 40), 0x0000FFu);
    EXPECT_EQ(At(pixels, 32, 40), kBackground);
    // The fixed stages draw the green quad through the plain declaration.
    EXPECT_EQ(At(pixels, 44, 12), 0x00FF00u);
}

}  // namespace
}  // namespace plat
