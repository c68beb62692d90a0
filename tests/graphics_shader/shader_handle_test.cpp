// Shader handles on the OpenGL device: made from the embedded archive and from GLSL files, refused for
// names the archive does not hold and without programmable shaders, bound and unbound, and made again
// after a device rebuild.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/async/async_workers.h"
#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/restore/device_restore.h"
#include "graphics/shader/builtin_shaders.h"
#include "graphics/shader/embedded_shaders.h"
#include "graphics/shader/shader_handles.h"
#include "graphics_draw/draw_test_support.h"
#include "platform/d3d/shader_code.h"
#include "platform/d3d/shader_support.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"

namespace vorna {
namespace {

// An archive pixel shader that the tests below use as a name known to be present.
constexpr const char* kMixBase = "RGBAMix_Base.pso";

class ShaderHandleTest : public test::DrawTest {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::GlDevice)); }

    void TearDown() override {
        test::DrawTest::TearDown();
        // RestartWithoutShaders withdraws programmable shaders from the device caps; offering them
        // again after the base teardown keeps that setting from outliving the test.
        plat::SetProgrammableShadersOffered(true);
    }

    // Starts the graphics system again on a device whose caps withhold programmable shaders.
    void RestartWithoutShaders() {
        // Shutting down first makes start-up read the caps again, this time with shaders withheld;
        // a nonzero hardware flag shows that the device still came up.
        ShutDownGraphicsSystem();
        plat::SetProgrammableShadersOffered(false);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        ASSERT_NE(g_screenState.hardware, 0);
    }

    // The live count of the shader handle table, used to show that failed creations leave no
    // handle behind.
    static int LiveShaders() { return g_shaderTable.liveCount; }
};

TEST_F(ShaderHandleTest, DeviceStartUsesProgrammableShadersAndMakesTheBuiltInOnes) {
    EXPECT_EQ(g_renderCache.programmableShaders, 1);
    EXPECT_NE(g_builtInShaders.modelVertex[kBuiltInModelVertexVariant], nullptr);
    EXPECT_NE(g_builtInShaders.modelPixel[kBuiltInModelPixelVariant], nullptr);
    for (int i = 0; i < kModelVertexDeclarations; ++i)
        EXPECT_NE(g_builtInShaders.modelDeclarations[i], nullptr);
    // With programmable shaders the model version is 200; the test without them expects 0.
    EXPECT_EQ(QueryShaderModelVersion(), 200);
}

TEST_F(ShaderHandleTest, ArchiveShadersAreMadeByNameAndUnknownNamesLeaveNoHandle) {
    const int before = LiveShaders();
    const int shader = CreateShaderFromArchive(kMixBase, 0);
    ASSERT_GE(shader, 0);
    EXPECT_EQ(LiveShaders(), before + 1);
    // An unknown name and a null name both return -1 and add no handle, so the live count stays at
    // before + 1.
    EXPECT_EQ(CreateShaderFromArchive("NoSuchShader.pso", 0), -1);
    EXPECT_EQ(CreateShaderFromArchive(nullptr, 0), -1);
    EXPECT_EQ(LiveShaders(), before + 1);
    EXPECT_EQ(ApplyPixelShaderHandle(shader), 0);
    // A pixel shader is no vertex shader.
    EXPECT_EQ(ApplyVertexShaderHandle(shader), -1);
    // Freeing the handle makes it invalid, so applying it afterwards fails.
    EXPECT_EQ(FreeHandle(&g_shaderTable, shader), 0);
    EXPECT_EQ(LiveShaders(), before);
    EXPECT_EQ(ApplyPixelShaderHandle(shader), -1);
}

TEST_F(ShaderHandleTest, TheChannelMixShadersAndPacksExist) {
    for (int pattern = 0; pattern < kRgbaMixPatterns; ++pattern) {
        EXPECT_NE(g_embeddedShaders.rgbaMixCode[pattern], nullptr) << pattern;
    }
    // Pack indices run from 0 to kRgbaMixPatterns - 1; both ends just outside that range are
    // refused.
    EXPECT_EQ(CreateShaderFromRgbaMixPack(-1), -1);
    EXPECT_EQ(CreateShaderFromRgbaMixPack(kRgbaMixPatterns), -1);
    const char* letters = "RGBA";
    for (int alpha = 0; alpha < 4; ++alpha) {
        for (const char* colour : {"SRSRSR", "SGSGSG", "SBSBSB", "SRSGSB"}) {
            char name[64];
            // This builds sixteen names, four colour strings times four alpha letters; for example
            // alpha 0 with "SRSRSR" gives "RGBAMix_SRSRSRBR.pso".
            std::snprintf(name, sizeof(name), "RGBAMix_%sB%c.pso", colour, letters[alpha]);
            const int shader = CreateShaderFromArchive(name, 0);
            EXPECT_GE(shader, 0) << name;
            // Each shader is freed right away so the loop leaves the live count unchanged.
            FreeHandle(&g_shaderTable, shader);
        }
    }
    // Only the variants the model code makes exist in the model pack.
    int vertexVariants = 0;
    // The first kModelVertexShaderVariants size entries are vertex variants and the rest are pixel
    // variants; a nonzero size marks a variant that is present.
    for (int i = 0; i < kModelVertexShaderVariants; ++i)
        vertexVariants += g_embeddedShaders.modelSize[i] != 0;
    int pixelVariants = 0;
    for (int i = kModelVertexShaderVariants; i < kModelShaderPackSizes; ++i) {
        pixelVariants += g_embeddedShaders.modelSize[i] != 0;
    }
    EXPECT_EQ(vertexVariants, 1);
    EXPECT_EQ(pixelVariants, 1);
    EXPECT_NE(g_embeddedShaders.modelCode[kBuiltInModelVertexVariant], nullptr);
    // Pixel variants sit after the vertex variants in modelCode, hence the
    // kModelVertexShaderVariants offset.
    EXPECT_NE(g_embeddedShaders.modelCode[kModelVertexShaderVariants + kBuiltInModelPixelVariant], nullptr);
}

TEST_F(ShaderHandleTest, DeletingABoundShaderClearsItsBindingAndTakesItOffTheDevice) {
    const int pixel = CreateShaderFromArchive(kMixBase, 0);
    ASSERT_GE(pixel, 0);
    ASSERT_EQ(BindUserPixelShader(pixel), 0);
    // Binding checks the kind of shader, so a pixel shader handle is refused as a vertex shader.
    EXPECT_EQ(BindUserVertexShader(pixel), -1);
    ASSERT_EQ(ApplyPixelShaderHandle(pixel), 0);
    ASSERT_NE(g_renderCache.pixelShader, nullptr);
    // Freeing a shader that is both bound and applied clears the user binding to 0 and drops it as
    // the device's current pixel shader.
    ASSERT_EQ(FreeHandle(&g_shaderTable, pixel), 0);
    EXPECT_EQ(g_userShaderBindings.pixelShader, 0);
    EXPECT_EQ(g_renderCache.pixelShader, nullptr);
    EXPECT_EQ(BindUserPixelShader(pixel), -1);
    // Handle 0 stands for no shader and binds successfully, unlike the freed handle.
    EXPECT_EQ(BindUserPixelShader(0), 0);
}

TEST_F(ShaderHandleTest, UserShadersComeFromGlslFiles) {
    {
        std::ofstream good("tint.pso");
        good << "void main() { o_color = v_diffuse * ps_c[0]; }\n";
        std::ofstream bad("broken.pso");
        bad << "void main() { o_color = missing; }\n";
        std::ofstream vertex("pass.vso");
        vertex << "void main() { gl_Position = a_position; v_diffuse = a_diffuse; }\n";
    }
    // The second argument picks the kind: 0 for a pixel shader and 1 for a vertex shader, which is
    // why the vertex handle is later refused as a pixel shader.
    const int pixel = LoadShaderFromGlslFile("tint.pso", 0);
    EXPECT_GE(pixel, 0);
    const int vertex = LoadShaderFromGlslFile("pass.vso", 1);
    EXPECT_GE(vertex, 0);
    EXPECT_EQ(BindUserVertexShader(vertex), 0);
    EXPECT_EQ(BindUserPixelShader(vertex), -1);
    const int before = LiveShaders();
    // broken.pso uses an undeclared name and absent.pso was never written; both return -1 and
    // leave no handle.
    EXPECT_EQ(LoadShaderFromGlslFile("broken.pso", 0), -1);
    EXPECT_EQ(LoadShaderFromGlslFile("absent.pso", 0), -1);
    EXPECT_EQ(LiveShaders(), before);
}

TEST_F(ShaderHandleTest, ACommentAfterTheVersionTokenIsReadAsTheConstantTable) {
    const std::string glsl = "void main() { o_color = v_diffuse; }\n";
    const std::vector<std::uint32_t> code = plat::BuildGlslShaderCode(false, glsl);
    const int size = static_cast<int>(code.size() * sizeof(std::uint32_t));
    // The fifth argument is 0 here, so the entry exists at once; the background test passes 1 and
    // gets a handle whose entry is not ready yet.
    const int pixel = CreateShaderHandleFromCode(0, code.data(), size, 0, 0, 0);
    ASSERT_GE(pixel, 0);
    const SHADERENTRY* entry = GetShaderEntry(pixel, 0);
    ASSERT_NE(entry, nullptr);
    std::int32_t atByte24 = 0;
    // memcpy reads the int32 at byte 24 without assuming any alignment; the entry's constant count
    // must equal it, and the descriptions must start 40 bytes into the code.
    std::memcpy(&atByte24, reinterpret_cast<const std::uint8_t*>(code.data()) + 24, sizeof(atByte24));
    EXPECT_EQ(entry->constantCount, atByte24);
    EXPECT_EQ(entry->constantDescriptions, reinterpret_cast<const std::uint8_t*>(entry->code) + 40);
}

TEST_F(ShaderHandleTest, AFailedPixelShaderLeavesNoBuiltInVertexShaderBehind) {
    // The reference points into the embedded table, so setting it to null makes creating the
    // built-in pixel shader fail until the kept pointer is put back.
    const std::uint32_t*& pixelCode =
        g_embeddedShaders.modelCode[kModelVertexShaderVariants + kBuiltInModelPixelVariant];
    const std::uint32_t* const kept = pixelCode;
    pixelCode = nullptr;
    CreateBuiltInShaders();
    pixelCode = kept;
    // When the pixel shader fails, the vertex shader already made is released too and programmable
    // shaders are turned off; a second call with the code restored turns them back on.
    EXPECT_EQ(g_renderCache.programmableShaders, 0);
    EXPECT_EQ(g_builtInShaders.modelVertex[kBuiltInModelVertexVariant], nullptr);
    EXPECT_EQ(g_builtInShaders.modelPixel[kBuiltInModelPixelVariant], nullptr);
    CreateBuiltInShaders();
    EXPECT_EQ(g_renderCache.programmableShaders, 1);
}

TEST_F(ShaderHandleTest, ShaderObjectsAreMadeAgainAfterADeviceRebuild) {
    const int pixel = CreateShaderFromArchive(kMixBase, 0);
    ASSERT_GE(pixel, 0);
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    ASSERT_NE(g_screenState.hardware, 0);
    const SHADERENTRY* entry = GetShaderEntry(pixel, 0);
    ASSERT_NE(entry, nullptr);
    // After the rebuild, the same handle still holds a device object and can be applied.
    EXPECT_NE(entry->object, nullptr);
    EXPECT_EQ(ApplyPixelShaderHandle(pixel), 0);
    EXPECT_EQ(g_renderCache.programmableShaders, 1);
}

TEST_F(ShaderHandleTest, WithoutProgrammableShadersNoShaderIsMade) {
    RestartWithoutShaders();
    EXPECT_EQ(g_renderCache.programmableShaders, 0);
    EXPECT_EQ(QueryShaderModelVersion(), 0);
    EXPECT_EQ(CreateShaderFromArchive(kMixBase, 0), -1);
    {
        std::ofstream file("plain.pso");
        file << "void main() { o_color = v_diffuse; }\n";
    }
    EXPECT_EQ(LoadShaderFromGlslFile("plain.pso", 0), -1);
    // After the restart the table holds no live shaders, and none of the refused attempts added
    // one.
    EXPECT_EQ(LiveShaders(), 0);
}

TEST_F(ShaderHandleTest, AShaderMadeInTheBackgroundIsRefusedUntilItsJobEnds) {
    // The current thread is registered as the one that serves main-thread calls for the background
    // jobs.
    ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    const std::vector<std::uint32_t> good =
        plat::BuildGlslShaderCode(false, "void main() { o_color = v_diffuse; }");
    const std::vector<std::uint32_t> bad =
        plat::BuildGlslShaderCode(false, "void main() { o_color = nothing; }");
    const auto bytes = [](const std::vector<std::uint32_t>& code) {
        return static_cast<int>(code.size() * 4);
    };
    // Both calls return handles at once because the work is queued; until a job ends, its entry is
    // withheld, so apply and bind refuse the handle.
    const int made = CreateShaderHandleFromCode(0, good.data(), bytes(good), 0, 1, 0);
    const int failing = CreateShaderHandleFromCode(0, bad.data(), bytes(bad), 0, 1, 0);
    ASSERT_GE(made, 0);
    ASSERT_GE(failing, 0);
    EXPECT_EQ(GetShaderEntry(made, 0), nullptr);
    EXPECT_EQ(ApplyPixelShaderHandle(made), -1);
    EXPECT_EQ(BindUserPixelShader(made), -1);

    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    // The main thread serves calls until the jobs end; the threads are stopped and async loading
    // is shut down before ended is asserted, so that happens even if serving failed.
    const bool ended = test::ServeUntilJobsEnd();
    StopAsyncLoadThreads();
    ShutDownAsyncLoad();
    ASSERT_TRUE(ended);
    EXPECT_NE(GetShaderEntry(made, 0), nullptr);
    EXPECT_EQ(ApplyPixelShaderHandle(made), 0);
    // A job whose shader cannot be made deletes its handle.
    EXPECT_EQ(CheckHandle(&g_shaderTable, failing), nullptr);
}

}  // namespace
}  // namespace vorna
