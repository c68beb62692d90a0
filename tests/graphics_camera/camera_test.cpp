// The camera: projection from its settings, the camera screen matrix, the combined matrices with the view
// volume, and screen positions mapped back into the world.
#include "graphics/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/drawstate/draw_state.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/math/vector_ops.h"
#include "graphics/transform/camera_setters.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

constexpr float kTolerance = 1e-3f;

// Compares all 16 entries; a tolerance of 0 demands exact equality.
void ExpectMatrixNear(const MAT4F& actual, const MAT4F& expected, float tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
        }
    }
}

// (p, 1) x m divided by w.
VEC3F Project(const VEC3F& p, const MAT4F& m) {
    // Treats p as a point with w = 1 and divides by the resulting w; a w of zero would give
    // infinities.
    VEC3F out;
    float w = 0;
    const float one = 1;
    ApplyMatrixToVec4(&out, &w, &p, &one, &m);
    return VEC3F{out.x / w, out.y / w, out.z / w};
}

// Signed distance scaled by the normal's length; only its sign and size relative to 1 are used.
float Distance(const PLANE4F& plane, const VEC3F& p) {
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// The draw area covers the whole screen. The perspective aspect is height over width, e.g. 480 /
// 640 = 0.75.
void SetDrawScreen(int width, int height) {
    g_drawState.drawScreenWidth = width;
    g_drawState.drawScreenHeight = height;
    g_drawState.drawAreaF[0] = 0;
    g_drawState.drawAreaF[1] = 0;
    g_drawState.drawAreaF[2] = static_cast<float>(width);
    g_drawState.drawAreaF[3] = static_cast<float>(height);
}

// The camera of a selected 640 x 480 draw screen with the camera 500 units behind the origin.
class CameraTest : public ::testing::Test {
  protected:
    // Both states are zeroed first, so nothing carries over between tests. Camera settings are
    // applied after ResetCameraSettings, with the same values it sets: centre 320,240, near 10,
    // far 10000 and a field of view of pi/3.
    void SetUp() override {
        std::memset(&g_drawState, 0, sizeof(g_drawState));
        std::memset(&g_cameraState, 0, sizeof(g_cameraState));
        SetDrawScreen(640, 480);
        LoadIdentityMatrix(&g_drawState.world);
        const VEC3F eye{0, 0, -500};
        const VEC3F target{0, 0, 0};
        const VEC3F up{0, 1, 0};
        BuildLookAtMatrix(&g_drawState.view, &eye, &target, &up);
        LoadIdentityMatrix(&g_drawState.projection);
        ASSERT_EQ(ResetCameraSettings(), 0);
        ChangeCameraScreenCenter(320, 240);
        ChangeProjectionNearFar(10, 10000);
        ChangePerspectiveFov(1.0471976f);
    }
    void TearDown() override {
        std::memset(&g_drawState, 0, sizeof(g_drawState));
        std::memset(&g_cameraState, 0, sizeof(g_cameraState));
    }
};

TEST_F(CameraTest, ResetGivesTheDocumentedSettings) {
    ASSERT_EQ(ResetCameraSettings(), 0);
    EXPECT_EQ(g_cameraState.projectionMode, PROJECTION_PERSPECTIVE);
    EXPECT_FLOAT_EQ(g_cameraState.nearZ, 10);
    EXPECT_FLOAT_EQ(g_cameraState.farZ, 10000);
    EXPECT_FLOAT_EQ(g_cameraState.fieldOfView, 1.0471976f);
    EXPECT_FLOAT_EQ(g_cameraState.aspectFactor, 1);
    EXPECT_FLOAT_EQ(g_cameraState.screenScale, 1);
    EXPECT_EQ(g_drawState.z3D.enable, 0);
    EXPECT_EQ(g_drawState.z3D.write, 0);
    EXPECT_EQ(g_drawState.z3D.comparison, 4);
    EXPECT_EQ(g_cameraState.combinedValid, 1);
}

// Projected (-1, 1) lands on pixel (0, 0) and (1, -1) on (640, 480), so screen y grows downward.
TEST_F(CameraTest, ScreenCentreMapsProjectedCornersToScreenCorners) {
    const VEC3F topLeft = Project(VEC3F{-1, 1, 0}, g_cameraState.screenMatrix);
    const VEC3F bottomRight = Project(VEC3F{1, -1, 0}, g_cameraState.screenMatrix);
    EXPECT_NEAR(topLeft.x, 0, kTolerance);
    EXPECT_NEAR(topLeft.y, 0, kTolerance);
    EXPECT_NEAR(bottomRight.x, 640, kTolerance);
    EXPECT_NEAR(bottomRight.y, 480, kTolerance);
}

// cot(pi/6) is about 1.732; m[0][0] is 1.732 x 0.75, about 1.299, and with factor 2 it is 1.732 x
// 1.5, about 2.598.
TEST_F(CameraTest, PerspectiveAspectIsTheDrawScreensHeightOverWidthTimesTheFactor) {
    const float cotangent = 1.0f / std::tan(1.0471976f / 2);
    EXPECT_NEAR(g_drawState.projection.m[1][1], cotangent, 1e-5f);
    EXPECT_NEAR(g_drawState.projection.m[0][0], cotangent * 0.75f, 1e-5f);
    ChangeProjectionAspect(2);
    EXPECT_NEAR(g_drawState.projection.m[0][0], cotangent * 1.5f, 1e-5f);
}

TEST_F(CameraTest, UserProjectionIsReplacedByTheNextFieldOfView) {
    MAT4F user;
    LoadIdentityMatrix(&user);
    user.m[0][0] = 3;
    ChangeUserProjection(user);
    EXPECT_EQ(g_cameraState.projectionMode, PROJECTION_USER);
    ExpectMatrixNear(g_drawState.projection, user, 0);
    // A near/far change in user mode leaves the user matrix untouched, but its values are kept for
    // later.
    ChangeProjectionNearFar(1, 100);
    ExpectMatrixNear(g_drawState.projection, user, 0);

    // The field-of-view change returns to perspective mode, using the near 1 and far 100 stored
    // while in user mode.
    ChangePerspectiveFov(1.0f);
    MAT4F expected;
    ASSERT_EQ(BuildPerspectiveMatrix(&expected, 1.0f, 1, 100, 0.75f), 0);
    EXPECT_EQ(g_cameraState.projectionMode, PROJECTION_PERSPECTIVE);
    ExpectMatrixNear(g_drawState.projection, expected, 1e-6f);
}

TEST_F(CameraTest, OrthographicModeBuildsFromTheViewHeight) {
    g_cameraState.projectionMode = PROJECTION_ORTHOGRAPHIC;
    g_cameraState.orthoViewHeight = 480;
    ASSERT_EQ(RebuildProjectionMatrix(), 0);
    MAT4F expected;
    ASSERT_EQ(BuildOrthographicMatrix(&expected, 480, 10, 10000, 0.75f), 0);
    ExpectMatrixNear(g_drawState.projection, expected, 1e-6f);
}

TEST_F(CameraTest, SettingsTheBuilderRefusesKeepThePreviousProjection) {
    const MAT4F before = g_drawState.projection;
    // Equal near and far are refused by the builder; the projection keeps its previous value.
    ChangeProjectionNearFar(50, 50);
    ExpectMatrixNear(g_drawState.projection, before, 0);
}

TEST_F(CameraTest, ADrawScreenWithoutSizeKeepsThePreviousProjection) {
    const MAT4F before = g_drawState.projection;
    SetDrawScreen(0, 0);
    EXPECT_EQ(RebuildProjectionMatrix(), -1);
    ExpectMatrixNear(g_drawState.projection, before, 0);
}

// The world moves x by 25, so the world point (-25, 0, 0) is the view origin.
TEST_F(CameraTest, CombinedMatrixIsWorldViewProjectionScreen) {
    MAT4F world;
    LoadIdentityMatrix(&world);
    world.m[3][0] = 25;
    g_drawState.world = world;
    InvalidateCombinedMatrices();
    ASSERT_EQ(RebuildCombinedMatrices(), 0);
    MAT4F expected;
    MultiplyMatrices(&expected, &world, &g_drawState.view);
    MultiplyMatrices(&expected, &expected, &g_drawState.projection);
    MultiplyMatrices(&expected, &expected, &g_cameraState.screenMatrix);
    ExpectMatrixNear(g_cameraState.combined, expected, 1e-4f);
    // The view looks along +z from behind the origin: the origin lands on the screen centre.
    const VEC3F origin = Project(VEC3F{-25, 0, 0}, g_cameraState.combined);
    EXPECT_NEAR(origin.x, 320, kTolerance);
    EXPECT_NEAR(origin.y, 240, kTolerance);
}

// SetUp left the combined matrices marked valid, so a world change without
// InvalidateCombinedMatrices is not picked up.
TEST_F(CameraTest, ARebuildWithTheValidFlagSetChangesNothing) {
    const MAT4F before = g_cameraState.combined;
    g_drawState.world.m[3][0] = 99;
    ASSERT_EQ(RebuildCombinedMatrices(), 0);
    ExpectMatrixNear(g_cameraState.combined, before, 0);
}

TEST_F(CameraTest, ViewRotationRowsAreTheCamerasAxes) {
    const VEC3F eye{500, 0, 0};
    const VEC3F target{0, 0, 0};
    const VEC3F up{0, 1, 0};
    BuildLookAtMatrix(&g_drawState.view, &eye, &target, &up);
    InvalidateCombinedMatrices();
    RebuildCombinedMatrices();
    const MAT4F& rotation = g_cameraState.viewRotationTransposed;
    // Looking along -x: forward is (-1, 0, 0), up stays (0, 1, 0).
    EXPECT_NEAR(rotation.m[2][0], -1, 1e-5f);
    EXPECT_NEAR(rotation.m[1][1], 1, 1e-5f);
    EXPECT_FLOAT_EQ(rotation.m[3][3], 0);
}

// The tolerance grows with distance from the eye, e.g. z = 2000 is 2500 units away, giving about
// 2.5.
TEST_F(CameraTest, ScreenPositionsMapBackToTheWorldPointsProjectedThere) {
    const VEC3F points[] = {{0, 0, 0}, {120, -80, 300}, {-300, 200, 2000}, {5, 5, -400}};
    for (const VEC3F& point : points) {
        const VEC3F screen = Project(point, g_cameraState.combined);
        VEC3F world;
        EXPECT_EQ(MapScreenPosToWorld(&world, screen), &world);
        const float tolerance = 1e-3f * (1 + std::fabs(point.z + 500));
        EXPECT_NEAR(world.x, point.x, tolerance);
        EXPECT_NEAR(world.y, point.y, tolerance);
        EXPECT_NEAR(world.z, point.z, tolerance);
    }
}

// insideSign stores which side of each plane the origin lies on. The origin must be more than 1
// unit from every plane so that the sign is reliable.
TEST_F(CameraTest, ViewVolumeHoldsTheVisiblePointsOnly) {
    const PLANE4F* planes = g_cameraState.viewVolume;
    const VEC3F inside{0, 0, 0};
    float insideSign[kViewVolumePlaneCount];
    for (int i = 0; i < kViewVolumePlaneCount; ++i) {
        insideSign[i] = Distance(planes[i], inside) > 0 ? 1.0f : -1.0f;
        EXPECT_GT(std::fabs(Distance(planes[i], inside)), 1.0f) << "plane " << i;
    }
    // At 500 units in front of the camera the view reaches about 289 units up and 385 sideways.
    struct Outside {
        VEC3F point;
        int plane;
    };
    // 450 exceeds the sideways reach of 385 and 350 exceeds the upward reach of 289. z = -495 is 5
    // units from the eye, nearer than 10. z = 9600 is 10100 away, beyond 10000.
    const Outside outside[] = {{{-450, 0, 0}, PLANE_LEFT},   {{450, 0, 0}, PLANE_RIGHT},
                               {{0, -350, 0}, PLANE_BOTTOM}, {{0, 350, 0}, PLANE_TOP},
                               {{0, 0, -495}, PLANE_NEAR},   {{0, 0, 9600}, PLANE_FAR}};
    for (const Outside& o : outside) {
        for (int i = 0; i < kViewVolumePlaneCount; ++i) {
            const bool sameSide = Distance(planes[i], o.point) * insideSign[i] > 0;
            EXPECT_EQ(sameSide, i != o.plane) << "point outside plane " << o.plane << ", tested " << i;
        }
    }
}

// With scale 2 the corner lands at 100 + 2 x 320 = 740 and 50 + 2 x 240 = 530.
TEST_F(CameraTest, CameraScreenScaleWidensTheMapping) {
    g_cameraState.screenScale = 2;
    ChangeCameraScreenCenter(100, 50);
    const VEC3F corner = Project(VEC3F{1, -1, 0}, g_cameraState.screenMatrix);
    EXPECT_NEAR(corner.x, 100 + 640, kTolerance);
    EXPECT_NEAR(corner.y, 50 + 480, kTolerance);
}

class CameraDeviceTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
        // Cleared after start-up, so that CountDraws sees only the draws made inside the test.
        plat::ClearRecordedDeviceCalls();
    }
};

TEST_F(CameraDeviceTest, ZBufferUseDrawsThePendingBatchOnlyWhenItChanges) {
    FillBatch();
    // The same enable value leaves the pending batch undrawn; a change draws it once.
    EXPECT_EQ(ChangeZBufferUse3D(g_drawState.z3D.enable), 0);
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_EQ(ChangeZBufferUse3D(1), 0);
    EXPECT_EQ(CountDraws(), 1);
    EXPECT_EQ(g_drawState.z3D.enable, 1);
}

TEST_F(CameraDeviceTest, AProjectionChangeDrawsThePendingBatchFirst) {
    // A sized draw screen lets the projection rebuild succeed, so the change reaches the point
    // where the batch is drawn.
    SetDrawScreen(640, 480);
    FillBatch();
    ChangeProjectionNearFar(1, 1000);
    EXPECT_EQ(CountDraws(), 1);
}

}  // namespace
}  // namespace vorna
