// Model bases and instances over the recording device: the tables exist only with Direct3D drawing, a base
// lives as long as its instances, and the device walks leave nothing behind.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/model/model_buffers.h"
#include "graphics/model/model_create.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_restore.h"
#include "graphics/model/model_sine_table.h"
#include "graphics/model/model_tables.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

MODELBASEENTRY* Base(int handle) {
    return reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, handle));
}

MODELENTRY* Model(int handle) {
    return reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
}

std::vector<MODELENTRY*> InstancesOf(const MODELBASEENTRY& base) {
    std::vector<MODELENTRY*> instances;
    for (MODELENTRY* model = base.firstInstance; model != nullptr; model = model->nextOfBase)
        instances.push_back(model);
    return instances;
}

constexpr std::uint32_t kShaderModel2 = 0xFFFE0200;

// A device with vertex shaders, so that models may hold buffers on it.
class ModelHandlesTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        config_.profile.vertexShaderVersion = kShaderModel2;
        config_.profile.pixelShaderVersion = kShaderModel2;
        GraphicsSystemFixture::SetUp();
        ASSERT_EQ(StartUpModelHandles(), 0);
    }

    void TearDown() override {
        EXPECT_EQ(ShutDownModelHandles(), 0);
        GraphicsSystemFixture::TearDown();
    }
};

TEST_F(ModelHandlesTest, TablesAreSetUpOnceWithTheDeviceAndEndOnce) {
    EXPECT_NE(g_modelTables.bases.setUp, 0);
    EXPECT_NE(g_modelTables.models.setUp, 0);
    const int base = CreateBareModelBase(0, 0, 0);
    ASSERT_GE(base, 0);
    EXPECT_EQ(StartUpModelHandles(), 0) << "a second start-up leaves the tables as they are";
    EXPECT_NE(Base(base), nullptr);
    EXPECT_EQ(ShutDownModelHandles(), 0);
    EXPECT_EQ(g_modelTables.bases.setUp, 0);
    EXPECT_EQ(g_modelTables.models.setUp, 0);
    EXPECT_EQ(ShutDownModelHandles(), 0) << "ending twice does nothing";
    EXPECT_EQ(SetUpAllModelBuffers(0), -1);
    EXPECT_EQ(RestoreModelTextures(), -1);
}

TEST_F(ModelHandlesTest, TheSineTableHoldsTheSineOfEverySixteenBitAngle) {
    EXPECT_FLOAT_EQ(g_modelSineTable[0], 0.0f);
    EXPECT_NEAR(g_modelSineTable[16384], 1.0f, 1e-6f);
    EXPECT_NEAR(g_modelSineTable[49152], -1.0f, 1e-6f);
    EXPECT_NEAR(g_modelSineTable[8192], 0.70710678f, 1e-6f);
}

// Three instances of one base; each case deletes one of them and names the ones left, in order.
struct INSTANCEDELETECASE {
    const char* name;
    int deleted;
    std::vector<int> left;
};

TEST_F(ModelHandlesTest, DeletingAnInstanceUnlinksItAndLowersItsBasesCount) {
    const INSTANCEDELETECASE cases[] = {
        {"first", 0, {1, 2}},
        {"middle", 1, {0, 2}},
        {"last", 2, {0, 1}},
    };
    for (const INSTANCEDELETECASE& c : cases) {
        SCOPED_TRACE(c.name);
        const int base = CreateBareModelBase(0, 0, 0);
        ASSERT_GE(base, 0);
        const int models[] = {CreateModelInstance(base), CreateModelInstance(base),
                              CreateModelInstance(base)};
        ASSERT_EQ(Base(base)->instanceCount, 3);
        EXPECT_EQ(FreeHandle(&g_modelTables.models, models[c.deleted]), 0);
        ASSERT_NE(Base(base), nullptr) << "other instances keep the base";
        EXPECT_EQ(Base(base)->instanceCount, 2);
        const std::vector<MODELENTRY*> expected = {Model(models[c.left[0]]), Model(models[c.left[1]])};
        EXPECT_EQ(InstancesOf(*Base(base)), expected);
        EXPECT_EQ(Base(base)->lastInstance, expected.back());
        EXPECT_EQ(expected.front()->previousOfBase, nullptr);
        for (int left : c.left) FreeHandle(&g_modelTables.models, models[left]);
    }
}

TEST_F(ModelHandlesTest, TheLastInstanceTakesItsBaseWithIt) {
    const int base = CreateBareModelBase(0, 0, 0);
    const int first = CreateModelInstance(base);
    const int second = CreateModelInstance(base);
    ASSERT_GE(second, 0);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, first), 0);
    ASSERT_NE(Base(base), nullptr);
    EXPECT_EQ(Base(base)->instanceCount, 1);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, second), 0);
    EXPECT_EQ(Base(base), nullptr);
    EXPECT_EQ(g_modelTables.bases.liveCount, 0);
    EXPECT_EQ(CreateModelInstance(base), -1) << "the base's handle is stale";
}

TEST_F(ModelHandlesTest, EndingTheTablesDeletesInstancesBeforeTheirBases) {
    const int base = CreateBareModelBase(2, 0, 0);
    ASSERT_GE(CreateModelInstance(base), 0);
    ASSERT_GE(CreateModelInstance(base), 0);
    ASSERT_GE(CreateBareModelBase(0, 0, 0), 0);
    EXPECT_EQ(ShutDownModelHandles(), 0);
    EXPECT_EQ(g_modelTables.bases.setUp, 0);
    ASSERT_EQ(StartUpModelHandles(), 0);
}

TEST_F(ModelHandlesTest, DeviceWalksReachEveryBaseAndInstance) {
    const int base = CreateBareModelBase(0, 0, 0);
    const int model = CreateModelInstance(base);
    ASSERT_GE(model, 0);
    EXPECT_EQ(SetUpAllModelBuffers(0), 0);
    EXPECT_EQ(Base(base)->buffersMade, 1);
    EXPECT_EQ(ReleaseAllModelBuffers(), 0);
    EXPECT_EQ(Base(base)->buffersMade, 0);
    EXPECT_EQ(RestoreModelTextures(), 0);
    const int stale = base ^ 1;
    EXPECT_EQ(SetUpModelBaseBuffers(stale, 0), -1);
    EXPECT_EQ(ReleaseModelBaseBuffers(stale), -1);
    EXPECT_EQ(ReleaseModelInstanceBuffers(model ^ 1), -1);
    EXPECT_EQ(SetUpModelInstanceBuffers(model ^ 1, 0), -1);
}

// The graphics system drawing with the software renderer from the start.
class SoftwareModelHandlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        g_windowState.windowMode = 1;
        test::SetScreenSize(640, 480, 32);
        g_screenState.softwareOnly = 1;
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
    }

    void TearDown() override {
        ShutDownGraphicsSystem();
        test::ResetGraphicsGlobals();
    }

    test::ImmediateVerticalBlank blank_;
};

TEST_F(SoftwareModelHandlesTest, WithoutDirect3DThereAreNoTablesAndTheWalksRefuse) {
    EXPECT_EQ(StartUpModelHandles(), 0);
    EXPECT_EQ(g_modelTables.bases.setUp, 0);
    EXPECT_EQ(g_modelTables.models.setUp, 0);
    EXPECT_EQ(CreateBareModelBase(0, 0, 0), -1);
    EXPECT_EQ(SetUpAllModelBuffers(0), -1);
    EXPECT_EQ(RestoreModelTextures(), -1);
    EXPECT_EQ(ShutDownModelHandles(), 0);
}

}  // namespace
}  // namespace vorna
