// A present whose frame cannot reach the window fails: without a window surface, when the frame cannot be
// converted into it, or when the surface cannot be handed to the window.
#include "platform_d3d/d3d_test_support.h"
#include "support/window_surface_seam.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using vorna::test::ScopedWindowSurfaceSeam;
using vorna::test::WindowSurfaceSeam;

class GlPresentFailureTest : public GlDeviceFixture {};

TEST_F(GlPresentFailureTest, AFrameThatCannotReachTheWindowFailsThePresent) {
    struct Case {
        const char* name;
        WindowSurfaceSeam seam;
    };
    const Case cases[] = {
        {"no window surface", WindowSurfaceSeam{.withholdSurface = true}},
        {"the frame not converted into the surface", WindowSurfaceSeam{.failConversion = true}},
        {"the surface not handed to the window", WindowSurfaceSeam{.failHandOff = true}},
    };
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const ScopedWindowSurfaceSeam seam(c.seam);
            EXPECT_TRUE(Failed(device_->Present(nullptr, nullptr, nullptr, nullptr)));
        }
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
}

}  // namespace
}  // namespace plat
