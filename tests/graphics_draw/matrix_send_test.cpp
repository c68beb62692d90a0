// The view sender also places the lights of device slots 0..3 in view space for the shaders: positions
// moved by the whole matrix, directions by its rotation only.
#include "draw_test_support.h"

#include "graphics/math/matrix_ops.h"
#include "graphics/transform/matrix_send.h"

namespace vorna {
namespace {

class MatrixSendTest : public test::DrawTest {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::FakeDevice)); }

    // The four floats a shader-constant call wrote into one register, or nothing.
    static std::vector<float> Register(plat::DeviceOp op, std::uint32_t index) {
        std::vector<float> value;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op != op || index < call.args[0] || index >= call.args[0] + call.args[1]) continue;
            value.resize(4);
            std::memcpy(value.data(), call.data.data() + (index - call.args[0]) * 16, 16);
        }
        return value;
    }
};

TEST_F(MatrixSendTest, ViewMatrixCarriesTheLightsIntoViewSpace) {
    plat::D3DLIGHT9 light{};
    light.Type = plat::D3DLIGHT_POINT;
    light.Position = {1, 2, 3};
    light.Direction = {0, 0, 1};
    ASSERT_EQ(ApplyDeviceLight(2, &light), 0);
    MAT4F view;
    LoadIdentityMatrix(&view);
    view.m[0][0] = 2;   // x doubled
    view.m[3][0] = 10;  // then moved by (10, 20, 30)
    view.m[3][1] = 20;
    view.m[3][2] = 30;
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(SendViewMatrix(view), 0);
    struct Expected {
        plat::DeviceOp op;
        std::uint32_t position;
    };
    for (const Expected& e : {Expected{plat::DeviceOp::SetVertexShaderConstantF, 14 + 7 * 2},
                              Expected{plat::DeviceOp::SetPixelShaderConstantF, 32 + 7 * 2}}) {
        SCOPED_TRACE(e.position);
        EXPECT_EQ(Register(e.op, e.position), (std::vector<float>{12, 22, 33, 1}));
        EXPECT_EQ(Register(e.op, e.position + 1), (std::vector<float>{0, 0, 1, 0}));
    }
    // The view matrix itself, transposed, in registers 6..9.
    EXPECT_EQ(Register(plat::DeviceOp::SetVertexShaderConstantF, 6), (std::vector<float>{2, 0, 0, 10}));
}

}  // namespace
}  // namespace vorna
