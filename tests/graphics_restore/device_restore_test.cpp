// Device loss on the recording device: the rebuild, the engine's own graph restore and the handler that may
// replace it, background loads drained first, and the rebuild whose new device cannot be made.
#include "restore_test_support.h"

#include "graphics/light/light.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/camera/camera.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/transform/camera_setters.h"
#include "graphics/transform/transform.h"
#include "softrender/memimg/memimg.h"

namespace vorna {
namespace {

// Counts the calls to CountingHandler; SetUp resets it for each test.
int g_handlerRuns = 0;
// Stays -1 until the handler runs, then holds the background loading setting in force at that
// moment.
int g_backgroundSeen = -1;
// Stays -1 until the beforeRelease hook runs, then holds the number of async jobs still queued at
// that point.
int g_jobsAtRelease = -1;

int CountingHandler() {
    ++g_handlerRuns;
    g_backgroundSeen = GetBackgroundLoading();
    return 0;
}

class DeviceRestoreTest : public test::LoadFixture {
  protected:
    // The fixture's run state is set to started with input off, and file opens are counted by name
    // so that tests can see how often the restore reads each file.
    void SetUp() override {
        LoadFixture::SetUp();
        g_handlerRuns = 0;
        g_backgroundSeen = -1;
        g_jobsAtRelease = -1;
        g_runState.inputOff = 1;
        g_runState.initialised = 1;
        test::CountFileOpens();
    }

    void TearDown() override {
        // Puts back the cooperative level, the restore hooks and the default file system, so that
        // no test's fake device or hook leaks into the next.
        plat::SetFakeCooperativeLevel(plat::D3D_OK);
        g_deviceRestoreHooks = DEVICERESTOREHOOKS{};
        SetFileSystemOps(nullptr);
        g_runState.inputOff = 0;
        LoadFixture::TearDown();
    }

    // The device reports itself lost; the rebuild then makes a sound one.
    static void LoseAndRestoreDevice() {
        // The fake level is set to lost only long enough to confirm the device reports it, then
        // set back to OK so the rebuild can make a working device. The file-open counts are
        // cleared, so afterwards they cover only the restore's loads.
        plat::SetFakeCooperativeLevel(plat::D3DERR_DEVICELOST);
        ASSERT_EQ(g_deviceState.device->TestCooperativeLevel(), plat::D3DERR_DEVICELOST);
        plat::SetFakeCooperativeLevel(plat::D3D_OK);
        test::FileOpens().clear();
        ASSERT_EQ(RestoreGraphicsDevice(), 0);
    }
};

TEST_F(DeviceRestoreTest, EveryGraphGetsItsPixelsBackWithOneLoadPerSharedImage) {
    test::RESTORESCENE scene;
    scene.Load();
    const auto before = scene.Read();
    for (const auto& pixels : before) ASSERT_FALSE(test::AllBlack(pixels));
    LoseAndRestoreDevice();
    EXPECT_EQ(DeviceExists(), 1);
    EXPECT_EQ(g_screenState.hardware, 1);
    const auto after = scene.Read();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "graph " << i;
    // Each file is opened once per distinct image made from it, however many graphs share it; the
    // sheet is opened twice because it is used both as stored and mirrored.
    EXPECT_EQ(test::FileOpens()["sheet.png"], 2) << "one load as it was, one mirrored";
    EXPECT_EQ(test::FileOpens()["single.bmp"], 1);
    EXPECT_EQ(test::FileOpens()["single_a.bmp"], 1);
    const std::string log = test::ReadTestLog();
    // Each of the two restore log messages appears exactly once, so the engine's own restore ran
    // once.
    EXPECT_EQ(test::CountInLog(log, "グラフィックを復帰します"), 1);
    EXPECT_EQ(test::CountInLog(log, "グラフィックの復帰が完了しました"), 1);
}

TEST_F(DeviceRestoreTest, AGraphWhoseFileWentStaysEmptyAndTheOthersAreRestored) {
    test::WriteFile("lost.png", test::MakeNamedPng(16, 16));
    test::WriteFile("kept.png", test::MakeNamedPng(16, 16));
    const int lost = LoadGraphFile("lost.png", 0);
    const int kept = LoadGraphFile("kept.png", 0);
    // The file is removed after loading, so only the restore finds it missing; the other graph
    // must still be refilled.
    ASSERT_EQ(std::remove("lost.png"), 0);
    LoseAndRestoreDevice();
    EXPECT_TRUE(test::AllBlack(test::ReadGraph(lost)));
    test::ExpectNamedPixels(kept, 0, 0);
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "lost.png がロードできませんでした"), 1);
}

TEST_F(DeviceRestoreTest, TheRestoreHandlerInForceRefillsTheGraphs) {
    test::WriteFile("image.png", test::MakeNamedPng(16, 16));
    const int graph = LoadGraphFile("image.png", 0);
    EXPECT_EQ(HasGraphRestoreHandler(), 0);

    // While a handler is registered, it replaces the engine's restore: the textures stay black and
    // the engine's log message does not appear.
    ASSERT_EQ(RegisterGraphRestoreHandler(CountingHandler), 0);
    EXPECT_EQ(HasGraphRestoreHandler(), 1);
    LoseAndRestoreDevice();
    EXPECT_EQ(g_handlerRuns, 1);
    EXPECT_TRUE(test::AllBlack(test::ReadGraph(graph))) << "the new textures are empty until refilled";
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "グラフィックを復帰します"), 0);

    // Registering nullptr removes the handler, so the next loss runs the engine's restore again
    // and the handler count stays at 1.
    ASSERT_EQ(RegisterGraphRestoreHandler(nullptr), 0);
    EXPECT_EQ(HasGraphRestoreHandler(), 0);
    LoseAndRestoreDevice();
    EXPECT_EQ(g_handlerRuns, 1);
    test::ExpectNamedPixels(graph, 0, 0);
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "グラフィックを復帰します"), 1);
}

TEST_F(DeviceRestoreTest, TheRestoreRunsWithoutBackgroundLoadingAndPutsTheSettingBack) {
    ASSERT_EQ(RegisterGraphRestoreHandler(CountingHandler), 0);
    for (const int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        SetBackgroundLoading(setting);
        g_backgroundSeen = -1;
        // For both settings, the handler sees background loading off, and the original setting is
        // back once RunGraphRestore returns.
        EXPECT_EQ(RunGraphRestore(), 0);
        EXPECT_EQ(g_backgroundSeen, 0);
        EXPECT_EQ(GetBackgroundLoading(), setting);
    }
}

TEST_F(DeviceRestoreTest, ARebuildWaitsForEveryQueuedLoadBeforeReleasingAnything) {
    SetBackgroundLoading(1);
    std::vector<int> graphs;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        test::WriteFile(name, test::MakeNamedPng(16, 16));
        graphs.push_back(LoadGraphFile(name, 0));
    }
    // With background loading on, the three loads are only queued; the hook records how many jobs
    // are left when the rebuild reaches the release step.
    ASSERT_EQ(CountAsyncJobs(), 3);
    g_deviceRestoreHooks.beforeRelease = [](int) { g_jobsAtRelease = CountAsyncJobs(); };
    // Workers are started so that the queued jobs can finish; a count of 0 at release shows the
    // rebuild drained the queue before releasing anything.
    StartWorkers();
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_EQ(g_jobsAtRelease, 0);
    EXPECT_EQ(GetBackgroundLoading(), 1);
    for (const int graph : graphs) {
        ASSERT_EQ(IsGraphLoading(graph), 0);
        test::ExpectNamedPixels(graph, 0, 0);
    }
}

// Drawing first puts the graph's texture into the render cache, so the shutdown must clear it from
// the tile, the texture stage, the pending texture and every render target.
TEST_F(DeviceRestoreTest, AShutDownDeviceForgetsItsObjectsUntilTheRestore) {
    test::WriteFile("image.png", test::MakeNamedPng(16, 16));
    const int graph = LoadGraphFile("image.png", 0);
    ASSERT_EQ(DrawGraphAt(0, 0, graph, 0), 0);
    ShutDownGraphicsDevice();
    EXPECT_EQ(DeviceExists(), 0);
    EXPECT_EQ(GetGraphEntry(graph, 0)->source->tiles[0].texture, nullptr);
    EXPECT_EQ(g_renderCache.stages[0].texture, nullptr);
    EXPECT_EQ(g_renderCache.pendingTexture, nullptr);
    for (plat::Direct3DSurface9* target : g_renderCache.renderTargets) EXPECT_EQ(target, nullptr);
    // RestoreGraphicsDevice also rebuilds from a shut-down device, not just a lost one, and gives
    // the tile a new texture with the file's pixels.
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_NE(GetGraphEntry(graph, 0)->source->tiles[0].texture, nullptr);
    test::ExpectNamedPixels(graph, 0, 0);
}

TEST_F(DeviceRestoreTest, LightsSentBeforeTheLossReachTheNewDevice) {
    ASSERT_GE(g_lightTable.defaultLight, 0);
    ASSERT_EQ(RefreshDeviceLights(), 0);
    LoseAndRestoreDevice();
    // Clearing the recorded calls means the count covers only the refresh made after the restore.
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RefreshDeviceLights(), 0);
    EXPECT_GE(plat::CountRecordedCalls(plat::DeviceOp::SetLight), 1);
}

constexpr float kKeptFieldOfView = 0.8f;
constexpr float kKeptAspectFactor = 1.5f;
constexpr float kKeptViewHeight = 300.0f;
// Height over width, for example 480 / 640 = 0.75; the perspective case multiplies it by the
// aspect factor, 0.75 × 1.5 = 1.125.
constexpr float kScreenAspect = 480.0f / 640.0f;

// Scales and offsets that match neither the identity nor any perspective or orthographic matrix,
// so a user projection can be recognised.
MAT4F UserMatrix() {
    MAT4F m;
    LoadIdentityMatrix(&m);
    m.m[0][0] = 0.01f;
    m.m[1][1] = 0.02f;
    m.m[3][2] = 0.5f;
    return m;
}

// Reads back the matrix the device currently holds, rather than the engine's own copy in
// g_drawState.
MAT4F DeviceTransform(plat::D3DTRANSFORMSTATETYPE kind) {
    plat::D3DMATRIX matrix{};
    EXPECT_EQ(g_deviceState.device->GetTransform(kind, &matrix), plat::D3D_OK);
    MAT4F out;
    std::memcpy(out.m, matrix.m, sizeof(out.m));
    return out;
}

// The tolerance grows with the expected value: 1e-5 for 0, and about 0.003 for 300.
void ExpectNearMatrix(const MAT4F& actual, const MAT4F& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f * (1 + std::fabs(expected.m[r][c])))
                << r << "," << c;
        }
    }
}

struct ProjectionModeCase {
    const char* name;
    void (*select)();
    // Builds the matrix the mode should make from the given near and far values and the settings
    // chosen by select.
    MAT4F (*madeWith)(float nearZ, float farZ);  // what the mode makes of new near and far values
};

// A lost device comes back with the projection in force and the mode and settings it was made from, so
// that a later change of one setting is made in that mode, from those settings.
TEST_F(DeviceRestoreTest, TheProjectionModeAndItsSettingsOutliveTheRestore) {
    const ProjectionModeCase cases[] = {
        {"perspective",
         [] {
             ChangePerspectiveFov(kKeptFieldOfView);
             ChangeProjectionAspect(kKeptAspectFactor);
         },
         [](float nearZ, float farZ) {
             MAT4F m;
             BuildPerspectiveMatrix(&m, kKeptFieldOfView, nearZ, farZ, kScreenAspect * kKeptAspectFactor);
             return m;
         }},
        {"orthographic",
         [] {
             // The mode is set directly, and the aspect factor is 1, so the expected orthographic
             // matrix uses kScreenAspect alone.
             g_cameraState.projectionMode = PROJECTION_ORTHOGRAPHIC;
             g_cameraState.orthoViewHeight = kKeptViewHeight;
             ChangeProjectionAspect(1.0f);
         },
         [](float nearZ, float farZ) {
             MAT4F m;
             BuildOrthographicMatrix(&m, kKeptViewHeight, nearZ, farZ, kScreenAspect);
             return m;
         }},
        {"user", [] { ChangeUserProjection(UserMatrix()); }, [](float, float) { return UserMatrix(); }},
    };
    for (const ProjectionModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        // Near and far are set before the loss; after the restore they change to 2 and 800, which
        // must rebuild the matrix in the kept mode from the kept settings.
        ChangeProjectionNearFar(5, 900);
        const MAT4F inForce = g_drawState.projection;
        const CAMERASTATE before = g_cameraState;
        LoseAndRestoreDevice();
        ExpectNearMatrix(DeviceTransform(plat::D3DTS_PROJECTION), inForce);
        EXPECT_EQ(g_cameraState.projectionMode, before.projectionMode);
        EXPECT_EQ(g_cameraState.nearZ, before.nearZ);
        EXPECT_EQ(g_cameraState.farZ, before.farZ);
        EXPECT_EQ(g_cameraState.fieldOfView, before.fieldOfView);
        EXPECT_EQ(g_cameraState.aspectFactor, before.aspectFactor);
        ASSERT_EQ(ChangeProjectionNearFar(2, 800), 0);
        ExpectNearMatrix(DeviceTransform(plat::D3DTS_PROJECTION), c.madeWith(2, 800));
        // Selecting the back screen sets its own world and view, as the restore does, so each case
        // starts from that state.
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    }
}

struct KeptMatrixCase {
    const char* name;
    int (*set)(MAT4F);
    // A member pointer into DRAWSTATE, so one loop can check the engine's copy of the world or
    // view matrix.
    MAT4F DRAWSTATE::*inForce;
    plat::D3DTRANSFORMSTATETYPE sentAs;
};

// Neither the identity nor the 2D camera the draw-screen selection of the restore sets up.
MAT4F ProgramMatrix() {
    // A scale of 2 and 0.5 and a translation of (40, -25, 300).
    MAT4F m;
    LoadIdentityMatrix(&m);
    m.m[0][0] = 2.0f;
    m.m[1][1] = 0.5f;
    m.m[3][0] = 40.0f;
    m.m[3][1] = -25.0f;
    m.m[3][2] = 300.0f;
    return m;
}

// The draw-screen selection of the restore sets its own world and view; the program's come back in force
// and on the new device.
TEST_F(DeviceRestoreTest, TheWorldAndViewMatricesSetBeforeTheRestoreAreInForceAfterIt) {
    const KeptMatrixCase cases[] = {
        {"world", SetWorldMatrix, &DRAWSTATE::world, plat::D3DTS_WORLD},
        {"view", SetViewMatrix, &DRAWSTATE::view, plat::D3DTS_VIEW},
    };
    for (const KeptMatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.set(ProgramMatrix()), 0);
        LoseAndRestoreDevice();
        ExpectNearMatrix(g_drawState.*c.inForce, ProgramMatrix());
        ExpectNearMatrix(DeviceTransform(c.sentAs), ProgramMatrix());
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    }
}

TEST_F(DeviceRestoreTest, TheCameraScreenCentreSetBeforeTheRestoreIsInForceAfterIt) {
    // The screen matrix built for this centre must also be unchanged after the restore, not just
    // the centre values.
    ASSERT_EQ(ChangeCameraScreenCenter(100, 60), 0);
    const MAT4F screenMatrix = g_cameraState.screenMatrix;
    LoseAndRestoreDevice();
    EXPECT_EQ(g_cameraState.screenCenterX, 100);
    EXPECT_EQ(g_cameraState.screenCenterY, 60);
    ExpectNearMatrix(g_cameraState.screenMatrix, screenMatrix);
}

TEST_F(DeviceRestoreTest, StagingTexturesAreMadeAgainInTheirSlots) {
    // The slot is acquired and released before the loss; after the restore it is still marked used
    // and has a new texture of the same 32 x 16 size.
    const int slot = AcquireMemoryTexture(32, 16, 1, TEXFMT_PLAIN32, 0);
    ASSERT_GE(slot, 0);
    ReleaseMemoryTexture(slot, 0);
    LoseAndRestoreDevice();
    const MEMORYTEXTURESLOT& made = g_memoryTextures.slots[slot];
    EXPECT_EQ(made.used, 1);
    EXPECT_NE(made.texture, nullptr);
    EXPECT_EQ(made.width, 32);
    EXPECT_EQ(made.height, 16);
}

TEST_F(DeviceRestoreTest, NoDeviceIsMadeWhileTheGraphicsSystemIsDown) {
    // With the graphics system down, the restore still returns 0, but it makes no device and
    // leaves no live Direct3D object.
    ASSERT_EQ(ShutDownGraphicsSystem(), 0);
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_EQ(DeviceExists(), 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
}

// The software screen's pixel, colour only.
std::uint32_t SoftScreenPixel(int x, int y) {
    // Uses the pitch of the screen's base image at 4 bytes per pixel, and masks with kRgb so that
    // alpha does not count.
    const MEMIMG& screen = g_softScreens.screen;
    std::uint32_t value = 0;
    std::memcpy(&value, screen.pixels + y * screen.base->pitch + x * 4, 4);
    return value & test::kRgb;
}

TEST_F(DeviceRestoreTest, WithoutANewDeviceTheGraphsMoveToTheSoftwareRenderer) {
    test::WriteFile("sheet.png", test::MakeNamedPng(32, 16));
    int cells[4] = {};
    ASSERT_EQ(LoadGraphFileDivided("sheet.png", 4, 2, 2, 16, 8, cells, 0), 0);
    plat::FakeDeviceConfig failing = config_;
    // The fixture's config with failingDeviceCreations set to -1; the restore still returns 0, but
    // drawing moves to software.
    failing.failingDeviceCreations = -1;
    plat::ConfigureFakeDirect3D(failing);
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_EQ(g_screenState.hardware, 0);
    EXPECT_EQ(DeviceExists(), 0);

    // The cells still share one source, now a memory image that each of them views.
    const GRAPHSOURCE* source = GetGraphEntry(cells[0], 0)->source;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(IsHardwareSource(source), 0);
    // The four cells share one source, and the image count of 5 is one more than the four cells.
    EXPECT_EQ(source->refCount, 4);
    EXPECT_EQ(source->image.base->refCount, 5);
    for (const int cell : cells) EXPECT_EQ(GetGraphEntry(cell, 0)->source, source);

    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    // Cell 3 is the 16 x 8 piece at (16, 8) of the sheet. Drawn at (10, 20), screen (10, 20) shows
    // sheet (16, 8), and (25, 27) = (10 + 15, 20 + 7) shows sheet (31, 15).
    ASSERT_EQ(DrawGraphAt(10, 20, cells[3], 0), 0);
    EXPECT_EQ(SoftScreenPixel(10, 20), test::NamedRgb(16, 8));
    EXPECT_EQ(SoftScreenPixel(25, 27), test::NamedRgb(31, 15));

    // Once software draws, a rebuild keeps it, even when a device could be made.
    plat::ConfigureFakeDirect3D(config_);
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_EQ(g_screenState.hardware, 0);
    const int later = LoadGraphFile("sheet.png", 0);
    ASSERT_GE(later, 0);
    EXPECT_EQ(IsHardwareSource(GetGraphEntry(later, 0)->source), 0);
    ASSERT_EQ(DrawGraphAt(100, 100, later, 0), 0);
    // The whole 32 x 16 sheet is drawn at (100, 100), so screen (131, 115) shows sheet pixel (31,
    // 15).
    EXPECT_EQ(SoftScreenPixel(131, 115), test::NamedRgb(31, 15));
}

}  // namespace
}  // namespace vorna
