// What the shader code sends to the device, on the recording fake: constant-set uploads in runs of
// consecutive registers, and the two state setters sending only what changed.
#include "graphics/shader/device_state_setters.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics_draw/draw_test_support.h"

namespace vorna {
namespace {

// The fixture runs on the fake device, which records each call it gets, so the tests can count
// what the shader code sent.
class RecordedShaderDeviceTest : public test::DrawTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(test::DrawBackend::FakeDevice));
        // Clearing right after Start drops the calls made while the device came up, so each count
        // covers only what the test itself does.
        plat::ClearRecordedDeviceCalls();
    }

    static void Store(int slot, int first, int count) {
        // Each register holds four floats, so count registers need count * 4 values, all set to
        // 1.0.
        const std::vector<float> values(static_cast<std::size_t>(count) * 4, 1.0f);
        ASSERT_EQ(SetShaderConstants(&g_shaderConstants, SHADERCONST_VERTEX_FLOAT, slot, first, values.data(),
                                     count, 1),
                  0);
    }
};

TEST_F(RecordedShaderDeviceTest, ASlotTakingOverSendsOneCallPerRunOfRegisters) {
    Store(2, 100, 3);
    Store(2, 110, 2);
    // Storing constants alone sends nothing to the device; the upload waits until a slot is
    // selected.
    EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::SetVertexShaderConstantF), 0);
    // Selecting 5 sends what slot 2 stored: registers 100-102 and 110-111 are two runs of
    // consecutive registers, so two calls are expected, each with (first register, register count)
    // as its first two arguments.
    SelectShaderConstantSlots(&g_shaderConstants, 5);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op == plat::DeviceOp::SetVertexShaderConstantF)
            runs.emplace_back(call.args[0], call.args[1]);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{100, 3}, {110, 2}}));
    // Selection 1 is put back so that later tests do not start with slot 5 selected.
    SelectShaderConstantSlots(&g_shaderConstants, 1);
}

TEST_F(RecordedShaderDeviceTest, LightingIsSentOnlyWhenItChangesOrAReSendIsForced) {
    const int before = plat::CountRecordedStateCalls(plat::DeviceOp::SetRenderState, plat::D3DRS_LIGHTING);
    ASSERT_EQ(SwitchDeviceLighting(1), 0);
    // The second call asks for the value the cache already holds, so only the first call reaches
    // the device.
    ASSERT_EQ(SwitchDeviceLighting(1), 0);
    EXPECT_EQ(plat::CountRecordedStateCalls(plat::DeviceOp::SetRenderState, plat::D3DRS_LIGHTING),
              before + 1);
    // While force is set, the setter sends even an unchanged value; it is cleared again at once so
    // later setters go back to filtering.
    g_renderCache.force = 1;
    ASSERT_EQ(SwitchDeviceLighting(1), 0);
    g_renderCache.force = 0;
    EXPECT_EQ(plat::CountRecordedStateCalls(plat::DeviceOp::SetRenderState, plat::D3DRS_LIGHTING),
              before + 2);
    EXPECT_EQ(g_renderCache.lighting, 1);
}

TEST_F(RecordedShaderDeviceTest, TexCoordIndicesAreResetWhereTheyDiffer) {
    // The first reset brings every stage to its expected index, and clearing the record afterwards
    // isolates the next call.
    ASSERT_EQ(ResetTexCoordIndices(), 0);
    plat::ClearRecordedDeviceCalls();
    // Only stage 3's cached index is made wrong, so it is the one stage that differs: exactly one
    // texture-stage call is sent, and the cache ends with index 3 again.
    g_renderCache.stages[3].texCoordIndex = 0;
    ASSERT_EQ(ResetTexCoordIndices(), 0);
    EXPECT_EQ(plat::CountRecordedStateCalls(plat::DeviceOp::SetTextureStageState, plat::D3DTSS_TEXCOORDINDEX),
              1);
    EXPECT_EQ(g_renderCache.stages[3].texCoordIndex, 3);
}

}  // namespace
}  // namespace vorna
