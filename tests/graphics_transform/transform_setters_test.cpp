// The transform setters: what they store, the combined matrices they rebuild, and what reaches the device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/camera/camera.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/transform/camera_setters.h"
#include "graphics/transform/transform.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Starts from identity, then sets the diagonal scale and the x/y translation in row 3 (m[3][0],
// m[3][1]); for example, ScaleMatrix(320, -240, 1, 320, 240) takes x = -1..1 to 0..640 and y =
// -1..1 to 480..0.
MAT4F ScaleMatrix(float sx, float sy, float sz, float tx = 0, float ty = 0) {
    MAT4F m;
    LoadIdentityMatrix(&m);
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[2][2] = sz;
    m.m[3][0] = tx;
    m.m[3][1] = ty;
    return m;
}

// Reads a recorded call's payload back as the 16 floats of a 4x4 matrix; the size check flags any
// call whose data is not exactly one matrix.
MAT4F RecordedMatrix(const plat::DeviceCall& call) {
    MAT4F m;
    EXPECT_EQ(call.data.size(), sizeof(m.m));
    std::memcpy(m.m, call.data.data(), sizeof(m.m));
    return m;
}

// Checks all 16 elements with EXPECT_FLOAT_EQ, and tags each failure with its row and column so a
// transposition shows where it went wrong.
void ExpectSameMatrix(const MAT4F& actual, const MAT4F& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(actual.m[r][c], expected.m[r][c]) << r << "," << c;
    }
}

// Walks the recording from newest to oldest, so the latest call of that op is found when a setter
// issued several; returns null when none was recorded.
const plat::DeviceCall* LastCall(plat::DeviceOp op) {
    const auto& calls = plat::RecordedDeviceCalls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->op == op) return &*it;
    }
    return nullptr;
}

class TransformSettersTest : public test::GraphicsSystemFixture {
  protected:
    // The recording is cleared last, so device calls made by ResetCameraSettings itself never
    // count against a test.
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        std::memset(&g_transformState, 0, sizeof(g_transformState));
        g_drawState.drawScreenWidth = 640;
        g_drawState.drawScreenHeight = 480;
        ASSERT_EQ(ResetCameraSettings(), 0);
        plat::ClearRecordedDeviceCalls();
    }
    // Zeroes the transform and camera globals so no stored matrix or sent flag carries into the
    // next test.
    void TearDown() override {
        std::memset(&g_transformState, 0, sizeof(g_transformState));
        std::memset(&g_cameraState, 0, sizeof(g_cameraState));
        GraphicsSystemFixture::TearDown();
    }
};

// One row per setter: the global it must store into, the flag it must raise, the device transform
// slot it targets and the first vertex shader constant register it fills.
struct SetterCase {
    const char* name;
    int (*setter)(MAT4F);
    const MAT4F* stored;
    const std::int32_t* sentFlag;
    plat::D3DTRANSFORMSTATETYPE transform;
    std::uint32_t firstRegister;
};

// The constants are checked against what SetTransform actually received, not against the input,
// because the projection and viewport setters send a combined matrix rather than the one passed
// in.
TEST_F(TransformSettersTest, EachSetterStoresSendsAndTransposesItsMatrix) {
    const SetterCase cases[] = {
        {"world", SetWorldMatrix, &g_drawState.world, &g_transformState.worldSent, plat::D3DTS_WORLD, 94},
        {"view", SetViewMatrix, &g_drawState.view, &g_transformState.viewSent, plat::D3DTS_VIEW, 6},
        {"projection", SetProjectionMatrix, &g_drawState.projection, &g_transformState.projectionSent,
         plat::D3DTS_PROJECTION, 2},
        {"viewport", SetViewportMatrix, &g_cameraState.screenMatrix, &g_transformState.viewportSent,
         plat::D3DTS_PROJECTION, 2},
    };
    // Distinct values on the diagonal and in the translation, so a swapped or transposed element
    // fails the comparison.
    const MAT4F matrix = ScaleMatrix(2, 3, 4, 5, 6);
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting per case keeps the previous setter's matrix out of this case's combined
        // result.
        ASSERT_EQ(ResetCameraSettings(), 0);
        plat::ClearRecordedDeviceCalls();
        ASSERT_EQ(c.setter(matrix), 0);
        ExpectSameMatrix(*c.stored, matrix);
        EXPECT_EQ(*c.sentFlag, 1);
        const plat::DeviceCall* transform = LastCall(plat::DeviceOp::SetTransform);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->args[0], c.transform);
        const plat::DeviceCall* constants = LastCall(plat::DeviceOp::SetVertexShaderConstantF);
        ASSERT_NE(constants, nullptr);
        EXPECT_EQ(constants->args[0], c.firstRegister);
        // Four registers, one per matrix row of four floats.
        EXPECT_EQ(constants->args[1], 4u);
        const MAT4F sent = RecordedMatrix(*transform);
        MAT4F transposed;
        // The constant registers must hold the transpose of the device transform.
        TransposeMatrix(&transposed, &sent);
        ExpectSameMatrix(RecordedMatrix(*constants), transposed);
    }
}

// The screen matrix maps clip x = -1..1 to 0..640 and y = -1..1 to 480..0, and the inverse maps
// them back, so their product is the identity.
TEST_F(TransformSettersTest, ProjectionSentIsProjectionTimesViewportTimesDrawAreaInverse) {
    const MAT4F screen = ScaleMatrix(320, -240, 1, 320, 240);
    const MAT4F inverse = ScaleMatrix(1.0f / 320, -1.0f / 240, 1, -1, 1);
    const MAT4F projection = ScaleMatrix(0.5f, 0.25f, 1);
    ASSERT_EQ(KeepDrawAreaViewportInverse(&inverse), 0);
    ASSERT_EQ(SetViewportMatrix(screen), 0);
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(SetProjectionMatrix(projection), 0);
    MAT4F expected;
    // Built as projection × screen × inverse: the point (1, 1) goes to (640, 0) through the screen
    // matrix and back to (1, 1) through the inverse.
    MultiplyMatrices(&expected, &projection, &screen);
    MultiplyMatrices(&expected, &expected, &inverse);
    const plat::DeviceCall* transform = LastCall(plat::DeviceOp::SetTransform);
    ASSERT_NE(transform, nullptr);
    ExpectSameMatrix(RecordedMatrix(*transform), expected);
    // With these two the device gets the projection back unchanged.
    ExpectSameMatrix(RecordedMatrix(*transform), projection);
}

// An unchanged matrix is not skipped: each call reaches the device again.
TEST_F(TransformSettersTest, SameProjectionTwiceIsSentTwice) {
    const MAT4F projection = ScaleMatrix(2, 2, 1);
    ASSERT_EQ(SetProjectionMatrix(projection), 0);
    ASSERT_EQ(SetProjectionMatrix(projection), 0);
    int sent = 0;
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op == plat::DeviceOp::SetTransform && call.args[0] == plat::D3DTS_PROJECTION) ++sent;
    }
    EXPECT_EQ(sent, 2);
}

// The 640 x 480 camera screen and draw area cancel each other out in what is sent, so the device gets the
// projection itself; moving the screen centre by (10, 10) pixels adds (10 / 320, -10 / 240) after it.
struct CameraSetterCase {
    const char* name;
    void (*change)();
    MAT4F (*expectedSent)();
    const std::int32_t* sentFlag;
};

// Sixty degrees in radians (π / 3).
constexpr float kSixtyDegrees = 1.0471976f;

// Arguments are field of view, near, far and aspect, in that order; a nonzero build result is
// recorded as a failure.
MAT4F Perspective(float fieldOfView, float nearZ, float farZ, float aspect) {
    MAT4F m;
    EXPECT_EQ(BuildPerspectiveMatrix(&m, fieldOfView, nearZ, farZ, aspect), 0);
    return m;
}

MAT4F UserProjection() {
    return ScaleMatrix(2, 3, 4, 5, 6);
}

// Moving the centre to (330, 250) is 10 pixels right and 10 down: 10 / 320 in clip x, and -10 /
// 240 in clip y because y flips. The shift is applied after the default perspective.
MAT4F DefaultProjectionShiftedTenPixels() {
    const MAT4F projection = Perspective(kSixtyDegrees, 10, 10000, 0.75f);
    const MAT4F shift = ScaleMatrix(1, 1, 1, 10.0f / 320, -10.0f / 240);
    MAT4F shifted;
    MultiplyMatrices(&shifted, &projection, &shift);
    return shifted;
}

// Each expected matrix is the default perspective (sixty degrees, near 10, far 10000, aspect 0.75)
// with one value changed; an aspect factor of 2 gives 0.75 × 2 = 1.5.
TEST_F(TransformSettersTest, EachCameraSetterSendsTheProjectionItMakes) {
    const CameraSetterCase cases[] = {
        {"near and far", [] { ChangeProjectionNearFar(1, 100); },
         [] { return Perspective(kSixtyDegrees, 1, 100, 0.75f); }, &g_transformState.projectionSent},
        {"field of view", [] { ChangePerspectiveFov(1.0f); },
         [] { return Perspective(1.0f, 10, 10000, 0.75f); }, &g_transformState.projectionSent},
        {"aspect factor", [] { ChangeProjectionAspect(2); },
         [] { return Perspective(kSixtyDegrees, 10, 10000, 1.5f); }, &g_transformState.projectionSent},
        {"user projection", [] { ChangeUserProjection(UserProjection()); }, UserProjection,
         &g_transformState.projectionSent},
        {"screen centre", [] { ChangeCameraScreenCenter(330, 250); }, DefaultProjectionShiftedTenPixels,
         &g_transformState.viewportSent},
    };
    const MAT4F drawAreaInverse = ScaleMatrix(1.0f / 320, -1.0f / 240, 1, -1, 1);
    for (const CameraSetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same base: draw-area inverse kept, centre at (320, 240) so the
        // screen and inverse cancel, projection rebuilt, then flags and recording cleared so only
        // the change's own calls are counted.
        ASSERT_EQ(ResetCameraSettings(), 0);
        ASSERT_EQ(KeepDrawAreaViewportInverse(&drawAreaInverse), 0);
        ASSERT_EQ(ChangeCameraScreenCenter(320, 240), 0);
        ASSERT_EQ(RebuildProjectionMatrix(), 0);
        g_transformState.projectionSent = 0;
        g_transformState.viewportSent = 0;
        plat::ClearRecordedDeviceCalls();

        c.change();
        EXPECT_EQ(*c.sentFlag, 1);
        std::vector<const plat::DeviceCall*> projections;
        std::vector<const plat::DeviceCall*> registers;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetTransform && call.args[0] == plat::D3DTS_PROJECTION)
                projections.push_back(&call);
            if (call.op == plat::DeviceOp::SetVertexShaderConstantF && call.args[0] == 2)
                registers.push_back(&call);
        }
        EXPECT_EQ(projections.size(), 1u);
        EXPECT_EQ(registers.size(), 1u);
        // Skips the rest of the case when either count is off, so the empty vectors are never
        // indexed.
        if (projections.size() != 1 || registers.size() != 1) continue;
        // Both pointers point into one recording, so the lower address was recorded earlier.
        EXPECT_LT(projections[0], registers[0]) << "the transform goes first";
        const MAT4F sent = RecordedMatrix(*projections[0]);
        const MAT4F expected = c.expectedSent();
        // EXPECT_NEAR rather than ULP equality, because the expected matrix comes through its own
        // perspective build and product.
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(sent.m[r][col], expected.m[r][col], 1e-5f) << r << "," << col;
        }
        EXPECT_EQ(registers[0]->args[1], 4u);
        MAT4F transposed;
        TransposeMatrix(&transposed, &sent);
        ExpectSameMatrix(RecordedMatrix(*registers[0]), transposed);
    }
}

// Setting the world matrix rebuilds combined as world × viewProjectionScreen and marks it valid.
TEST_F(TransformSettersTest, CombinedMatricesFollowTheNewWorld) {
    const MAT4F world = ScaleMatrix(1, 1, 1, 10, 20);
    ASSERT_EQ(SetWorldMatrix(world), 0);
    EXPECT_EQ(g_cameraState.combinedValid, 1);
    MAT4F expected;
    MultiplyMatrices(&expected, &world, &g_cameraState.viewProjectionScreen);
    ExpectSameMatrix(g_cameraState.combined, expected);
}

TEST_F(TransformSettersTest, SoftwareDrawingStoresWithoutSending) {
    // With hardware off, the setter stores the matrix but issues no device call and leaves the
    // sent flag at 0.
    g_screenState.hardware = 0;
    const MAT4F view = ScaleMatrix(1, 2, 1);
    ASSERT_EQ(SetViewMatrix(view), 0);
    ExpectSameMatrix(g_drawState.view, view);
    EXPECT_EQ(g_transformState.viewSent, 0);
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetTransform), 0);
    // Put back so later tests run with hardware drawing.
    g_screenState.hardware = 1;
}

}  // namespace
}  // namespace vorna
