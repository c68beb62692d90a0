// Deleting a graph that drawing goes to: every render target that held it is selected anew (the draw screen
// becomes the front screen, an extra target none), a deleted depth graph makes the depth surface chosen
// again, and the next erase and draw land on the screen rather than in the deleted graph.
#include "graphics/draw/soft_target.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics_draw/draw_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

// The four fills are distinct values, so a pixel read back shows which drawing reached it:
// kScreenBefore and kGraphFill are drawn before the delete, kBackground and kBox after it.
constexpr std::uint32_t kBackground = 0x204060;
constexpr std::uint32_t kScreenBefore = 0x60A040;
constexpr std::uint32_t kGraphFill = 0x802020;
constexpr std::uint32_t kBox = 0xE0C020;

// The doomed graph is larger than the kept one, so that as a depth graph it serves the kept one.
constexpr int kDoomedSide = 1024;
constexpr int kKeptSide = 512;
// Becomes g_deviceState.renderTargetCount, so slots 0 to 3 are valid; the cases use slots 0, 1 and
// 2.
constexpr int kExtraTargets = 4;

// Untouched means the delete recorded no SetDepthStencilSurface; MainBuffer means the last one
// named g_deviceState.depthSurface; KeptGraphOwn means it named the kept graph's own depth
// surface.
enum class ExpectedDepth { Untouched, MainBuffer, KeptGraphOwn };

// A slot of -1 makes Place skip the graph, so the doomed graph can matter only as the depth graph.
struct DeletedTargetCase {
    const char* name;
    int doomedSlot;  // the render target the doomed graph fills, or -1
    int keptSlot;    // the render target the kept graph fills
    bool doomedIsDepthGraph;
    ExpectedDepth depth;
};

// For example, "the depth graph" puts only the kept graph in slot 0; deleting the doomed depth
// graph must send the kept graph's own depth surface. With the draw screen also deleted, as in the
// last case, slot 0 goes back to the screen and the main depth surface is expected instead.
const DeletedTargetCase kDeletedTargetCases[] = {
    {"the draw screen", 0, 1, false, ExpectedDepth::MainBuffer},
    {"an extra target", 2, 0, false, ExpectedDepth::Untouched},
    {"the depth graph", -1, 0, true, ExpectedDepth::KeptGraphOwn},
    {"draw screen and depth graph at once", 0, 1, true, ExpectedDepth::MainBuffer},
};

class DeletedTargetTest : public test::DrawTest {
  protected:
    // A square graph of one colour; the test asserts such a graph has its own depth surface.
    int MakeTarget(int side, std::uint32_t color) {
        return MakeGraph(
            side, side, [color](int, int) { return color; }, 1);
    }

    // Reads tile 0 of the graph's first entry, the surface the render cache and the recorded calls
    // are compared with.
    static plat::Direct3DSurface9* SurfaceOf(int graph) {
        return GetGraphEntry(graph, 0)->source->tiles[0].surface;
    }

    static plat::Direct3DSurface9* OwnDepthOf(int graph) {
        return GetGraphEntry(graph, 0)->source->tiles[0].depthSurface;
    }

    // A fatal assertion here returns only from this helper, so the test goes on after a refused
    // selection.
    static void Place(int graph, int slot) {
        if (slot < 0) return;
        ASSERT_EQ(SelectRenderTargetGraph(slot, graph), 0);
    }

    // The surface of the last SetRenderTarget of a slot since the recording was cleared; false when none.
    static bool LastTargetSet(int slot, const void** surface) {
        // Every match overwrites the result, so the last call for the slot wins; *surface is left
        // as it was when nothing matches.
        bool seen = false;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op != plat::DeviceOp::SetRenderTarget ||
                call.args[0] != static_cast<std::uint32_t>(slot))
                continue;
            *surface = call.object;
            seen = true;
        }
        return seen;
    }

    // Any depth call counts, whichever slot was being drawn.
    static bool LastDepthSet(const void** surface) {
        bool seen = false;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op != plat::DeviceOp::SetDepthStencilSurface) continue;
            *surface = call.object;
            seen = true;
        }
        return seen;
    }
};

TEST_F(DeletedTargetTest, EverySlotTheGraphHeldIsSelectedAnewOnTheDevice) {
    ASSERT_TRUE(Start(test::DrawBackend::FakeDevice));
    // Extra slots are accepted only with programmable shaders and a large enough target count, as
    // the extra-target test in draw_screen_test shows.
    g_deviceState.renderTargetCount = kExtraTargets;
    g_renderCache.programmableShaders = 1;
    // Each case ends by restoring the back screen, freeing slot 1 and setting depthGraph to -2, so
    // every case starts from the same state.
    for (const DeletedTargetCase& c : kDeletedTargetCases) {
        SCOPED_TRACE(c.name);
        const int doomed = MakeTarget(kDoomedSide, kGraphFill);
        const int kept = MakeTarget(kKeptSide, kGraphFill);
        ASSERT_GE(doomed, 0);
        ASSERT_GE(kept, 0);
        ASSERT_NE(OwnDepthOf(kept), nullptr);
        // With the back screen selected first, Place(doomed, 0) makes the doomed graph the draw
        // screen.
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
        Place(doomed, c.doomedSlot);
        Place(kept, c.keptSlot);
        if (c.doomedIsDepthGraph) g_drawState.depthGraph = doomed;
        // Clearing here leaves only the calls that DeleteGraph makes for LastTargetSet and
        // LastDepthSet to read.
        plat::ClearRecordedDeviceCalls();

        ASSERT_EQ(DeleteGraph(doomed), 0);

        if (c.doomedSlot == 0) {
            EXPECT_EQ(GetCurrentDrawScreen(), DRAWSCREEN_FRONT);
            EXPECT_EQ(g_drawState.drawScreenWidth, 640);
            EXPECT_EQ(g_drawState.drawScreenHeight, 480);
        }
        if (c.doomedSlot >= 0) {
            // Slot 0 falls back to the front screen, which the render cache holds as the back
            // buffer; an extra slot is emptied to -1 and a null surface.
            plat::Direct3DSurface9* expected = c.doomedSlot == 0 ? g_deviceState.backBuffer : nullptr;
            EXPECT_EQ(g_drawState.renderTargets[c.doomedSlot], c.doomedSlot == 0 ? DRAWSCREEN_FRONT : -1);
            EXPECT_EQ(g_renderCache.renderTargets[c.doomedSlot], expected);
            const void* sent = nullptr;
            // Updating the caches is not enough: a SetRenderTarget for the slot must also be
            // recorded.
            EXPECT_TRUE(LastTargetSet(c.doomedSlot, &sent)) << "the device was not told";
            EXPECT_EQ(sent, expected);
        }
        EXPECT_EQ(g_drawState.renderTargets[c.keptSlot], kept);
        EXPECT_EQ(g_renderCache.renderTargets[c.keptSlot], SurfaceOf(kept));
        if (c.doomedIsDepthGraph) {
            // The same value the cleanup at the end of each case writes.
            EXPECT_EQ(g_drawState.depthGraph, -2);
        }
        const void* depth = nullptr;
        const bool depthSet = LastDepthSet(&depth);
        switch (c.depth) {
            case ExpectedDepth::Untouched:
                EXPECT_FALSE(depthSet);
                break;
            case ExpectedDepth::MainBuffer:
                EXPECT_TRUE(depthSet);
                EXPECT_EQ(depth, g_deviceState.depthSurface);
                break;
            case ExpectedDepth::KeptGraphOwn:
                EXPECT_TRUE(depthSet);
                EXPECT_EQ(depth, OwnDepthOf(kept));
                break;
        }
        // The kept graph is moved out of the draw screen and the extra slots before it is deleted,
        // so its deletion does not disturb the next case.
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
        if (c.keptSlot > 0) {
            ASSERT_EQ(SelectRenderTargetGraph(c.keptSlot, -1), 0);
        }
        ASSERT_EQ(DeleteGraph(kept), 0);
        g_drawState.depthGraph = -2;
    }
}

struct BoxCase {
    const char* name;
    INTRECT box;
};

// One box inside the deleted graph's rectangle and one beyond it, where its draw area ended.
const BoxCase kBoxCases[] = {
    {"inside the deleted graph", INTRECT{8, 8, 40, 40}},
    {"beyond the deleted graph", INTRECT{300, 200, 400, 260}},
};

class DeletedDrawScreenTest : public test::DrawTest,
                              public ::testing::WithParamInterface<test::DrawBackend> {};

TEST_P(DeletedDrawScreenTest, TheNextEraseAndDrawLandOnTheScreen) {
    ASSERT_TRUE(Start(GetParam()));
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
        // Filled before the graph exists, so the screen holds kScreenBefore while the graph is the
        // draw screen.
        FillScreen(kScreenBefore);
        const int doomed = MakeGraph(
            64, 48, [](int, int) { return kGraphFill; }, 1);
        ASSERT_GE(doomed, 0);
        ASSERT_EQ(SelectDrawScreen(doomed), 0);

        ASSERT_EQ(DeleteGraph(doomed), 0);

        EXPECT_EQ(GetCurrentDrawScreen(), DRAWSCREEN_FRONT);
        if (GetParam() == test::DrawBackend::Software) {
            EXPECT_EQ(SoftDrawTarget(), &g_softScreens.screen);
        }
        // Had this erase gone to the deleted graph, the pixels checked below would still hold
        // kScreenBefore.
        FillScreen(kBackground);
        // The second box, 300 to 400 by 200 to 260, lies outside the deleted 64 x 48 graph, so it
        // is drawn only if the draw area was reset to the screen's size.
        ASSERT_EQ(DrawFilledBox(c.box.left, c.box.top, c.box.right, c.box.bottom, kBox), 0);
        // The box centre: (24, 24) for the first case and (350, 230) for the second.
        EXPECT_EQ(ScreenPixel((c.box.left + c.box.right) / 2, (c.box.top + c.box.bottom) / 2), kBox);
        // One pixel past the box's bottom-right corner, (41, 41) or (401, 261), must show the
        // erase and not the box.
        EXPECT_EQ(ScreenPixel(c.box.right + 1, c.box.bottom + 1), kBackground);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, DeletedDrawScreenTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const auto& info) {
                             // Gives each instantiation a readable name in the test output.
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
