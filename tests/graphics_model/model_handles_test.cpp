// Model bases and instances over the recording device: the tables exist only with Direct3D drawing, a base
// lives as long as its instances, and the device walks leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/memory/tracked_memory.h"

#include "graphics/model/model_buffers.h"
#include "graphics/model/model_create.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_instance_data.h"
#include "graphics/model/model_mesh_groups.h"
#include "graphics/model/model_restore.h"
#include "graphics/model/model_sine_table.h"
#include "graphics/model/model_tables.h"
#include "graphics/system/graphics_system.h"
#include "graphics_graph/graph_test_support.h"
#include "vorna.h"

namespace vorna {
namespace {

// Looks the handle up in the bases table. The tests expect null once the base has been freed,
// which is how they see a base go away.
MODELBASEENTRY* Base(int handle) {
    return reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, handle));
}

// Looks the handle up in the instance table; it yields null once the instance has been freed.
MODELENTRY* Model(int handle) {
    return reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
}

// Follows next to the tail of a chain; a null head gives null.
const MODELBUFFERRECORD* LastRecord(const MODELBUFFERRECORD* head) {
    while (head != nullptr && head->next != nullptr) head = head->next;
    return head;
}

// Walks the base's instance list from firstInstance through nextOfBase, so the vector keeps link
// order, which the unlink checks compare against.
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
    // The shader versions must be set in the profile before the base SetUp starts the system,
    // since the fixture's comment ties model buffers to vertex shaders. The tables are started
    // last, over the running device.
    void SetUp() override {
        config_.profile.vertexShaderVersion = kShaderModel2;
        config_.profile.pixelShaderVersion = kShaderModel2;
        GraphicsSystemFixture::SetUp();
        ASSERT_EQ(StartUpModelHandles(), 0);
    }

    // Ends the model tables before the graphics system under them.
    void TearDown() override {
        EXPECT_EQ(ShutDownModelHandles(), 0);
        GraphicsSystemFixture::TearDown();
    }
};

// Checks that a second start-up keeps live handles, that ending twice returns 0, and that once the
// tables are gone the device-wide walks return -1.
TEST_F(ModelHandlesTest, TablesAreSetUpOnceWithTheDeviceAndEndOnce) {
    EXPECT_NE(g_modelTables.bases.setUp, 0);
    EXPECT_NE(g_modelTables.models.setUp, 0);
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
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

// The table is indexed by a 16-bit angle, 65536 steps per turn. So 16384 is a quarter turn (1),
// 49152 is three quarters (-1) and 8192 is an eighth (0.7071).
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

// Each pass deletes the head, the middle or the tail. It then checks the count, the remaining
// order, the base's tail pointer and that the new head has no previous link.
TEST_F(ModelHandlesTest, DeletingAnInstanceUnlinksItAndLowersItsBasesCount) {
    const INSTANCEDELETECASE cases[] = {
        {"first", 0, {1, 2}},
        {"middle", 1, {0, 2}},
        {"last", 2, {0, 1}},
    };
    for (const INSTANCEDELETECASE& c : cases) {
        SCOPED_TRACE(c.name);
        const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
        ASSERT_GE(base, 0);
        const int models[] = {CreateModelInstance(base, nullptr), CreateModelInstance(base, nullptr),
                              CreateModelInstance(base, nullptr)};
        ASSERT_EQ(Base(base)->instanceCount, 3);
        EXPECT_EQ(FreeHandle(&g_modelTables.models, models[c.deleted]), 0);
        ASSERT_NE(Base(base), nullptr) << "other instances keep the base";
        EXPECT_EQ(Base(base)->instanceCount, 2);
        // The survivors are expected in creation order, since unlinking one must not reorder the
        // rest.
        const std::vector<MODELENTRY*> expected = {Model(models[c.left[0]]), Model(models[c.left[1]])};
        EXPECT_EQ(InstancesOf(*Base(base)), expected);
        EXPECT_EQ(Base(base)->lastInstance, expected.back());
        EXPECT_EQ(expected.front()->previousOfBase, nullptr);
        // Freeing the two survivors also removes the base, so each pass starts from empty tables.
        for (int left : c.left) FreeHandle(&g_modelTables.models, models[left]);
    }
}

// The base is counted by its instances: freeing the first leaves it with a count of 1, freeing the
// second removes it, and its old handle is refused afterwards.
TEST_F(ModelHandlesTest, TheLastInstanceTakesItsBaseWithIt) {
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
    const int first = CreateModelInstance(base, nullptr);
    const int second = CreateModelInstance(base, nullptr);
    ASSERT_GE(second, 0);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, first), 0);
    ASSERT_NE(Base(base), nullptr);
    EXPECT_EQ(Base(base)->instanceCount, 1);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, second), 0);
    EXPECT_EQ(Base(base), nullptr);
    EXPECT_EQ(g_modelTables.bases.liveCount, 0);
    EXPECT_EQ(CreateModelInstance(base, nullptr), -1) << "the base's handle is stale";
}

// Texture 0 gets a real graph and a 16-byte colour source allocated with new[]. After
// DeleteAllModels, a size query on the graph must fail, which shows the base's end deleted it.
TEST_F(ModelHandlesTest, ABaseGoingTakesItsTextureGraphsAndKeptImages) {
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 1, 0, 0});
    ASSERT_GE(CreateModelInstance(base, nullptr), 0);
    MODELTEXTURE& texture = Base(base)->textures[0];
    texture.graph = MakeGraph(8, 8);
    ASSERT_GE(texture.graph, 0);
    const int graph = texture.graph;
    texture.colorSource = MODELTEXTURESOURCE{new std::uint8_t[16]{}, 16};
    int width = 0;
    int height = 0;
    ASSERT_EQ(GetGraphSize(graph, &width, &height), 0);
    EXPECT_EQ(DeleteAllModels(), 0);
    EXPECT_EQ(Base(base), nullptr);
    EXPECT_EQ(GetGraphSize(graph, &width, &height), -1) << "the texture's graph went with the base";
}

// One base holds two instances and a second base holds none. Ending the tables must free the
// instances before the base they count on; the restart leaves tables for TearDown to end.
TEST_F(ModelHandlesTest, EndingTheTablesDeletesInstancesBeforeTheirBases) {
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 2, 0, 0});
    ASSERT_GE(CreateModelInstance(base, nullptr), 0);
    ASSERT_GE(CreateModelInstance(base, nullptr), 0);
    ASSERT_GE(CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0}), 0);
    EXPECT_EQ(ShutDownModelHandles(), 0);
    EXPECT_EQ(g_modelTables.bases.setUp, 0);
    ASSERT_EQ(StartUpModelHandles(), 0);
}

// As the cases below use it: three slots, two frames, and a list length whose value is the number
// of tracked blocks one list frees.
constexpr MODELINSTANCEDATASHAPE kSlotsAndFrames{3, 2, 4};

// One call on an instance of kSlotsAndFrames: what it returns and how many tracked blocks it frees.
struct PIECEFREECASE {
    const char* name;
    std::function<int(int model)> free;
    int result;
    int blocksFreed;
};

// Each case runs on a fresh instance. It calls the free twice to show that repeats free nothing
// and still return the same result, then frees the instance and expects -1 on the stale handle.
TEST_F(ModelHandlesTest, EachPieceOfAnInstanceIsFreedAloneAndBadNumbersAreRefused) {
    const int lists = kSlotsAndFrames.listLength;
    // Valid frame numbers are 0 and 1, with kModelWholeInstance also accepted for the instance's
    // own list. Valid buffer numbers are 0 and 1. Every out-of-range index returns -1 and frees
    // nothing.
    const PIECEFREECASE cases[] = {
        {"a slot", [](int m) { return FreeModelInstanceSlot(m, 2); }, 0, 1},
        {"the first slot", [](int m) { return FreeModelInstanceSlot(m, 0); }, 0, 1},
        {"a slot before the first", [](int m) { return FreeModelInstanceSlot(m, -1); }, -1, 0},
        {"a slot past the last", [](int m) { return FreeModelInstanceSlot(m, 3); }, -1, 0},
        {"a frame's list", [](int m) { return FreeModelFrameList(m, 1); }, 0, lists},
        {"the instance's own list", [](int m) { return FreeModelFrameList(m, kModelWholeInstance); }, 0,
         lists},
        {"a list of a frame past the last", [](int m) { return FreeModelFrameList(m, 2); }, -1, 0},
        {"a list of a frame before the instance's", [](int m) { return FreeModelFrameList(m, -2); }, -1, 0},
        {"a frame's second buffer", [](int m) { return FreeModelFrameBuffer(m, 0, 1); }, 0, 1},
        {"the instance's first buffer", [](int m) { return FreeModelFrameBuffer(m, kModelWholeInstance, 0); },
         0, 1},
        {"a third buffer", [](int m) { return FreeModelFrameBuffer(m, 0, 2); }, -1, 0},
        {"a buffer before the first", [](int m) { return FreeModelFrameBuffer(m, 1, -1); }, -1, 0},
        {"a buffer of a frame past the last", [](int m) { return FreeModelFrameBuffer(m, 2, 0); }, -1, 0},
    };
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
    // This extra instance keeps the base alive; without it, freeing each case's instance would
    // take the base with it.
    ASSERT_GE(CreateModelInstance(base, nullptr), 0) << "keeps the base while the cases come and go";
    for (const PIECEFREECASE& c : cases) {
        SCOPED_TRACE(c.name);
        const int model = CreateModelInstance(base, nullptr, kSlotsAndFrames);
        ASSERT_GE(model, 0);
        // A snapshot of the tracked live count taken after the instance exists, so only the case's
        // free is measured.
        const int live = g_trackedMemory.liveCount;
        EXPECT_EQ(c.free(model), c.result);
        EXPECT_EQ(g_trackedMemory.liveCount, live - c.blocksFreed);
        EXPECT_EQ(c.free(model), c.result) << "a piece already free is no fault";
        EXPECT_EQ(g_trackedMemory.liveCount, live - c.blocksFreed) << "nothing is freed twice";
        EXPECT_EQ(FreeHandle(&g_modelTables.models, model), 0);
        EXPECT_EQ(c.free(model), -1) << "the handle is stale";
    }
}

// slotsUsed drops only when a filled slot is emptied, so freeing slot 1 again leaves it at 2.
// Lists and buffers are freed one frame and one index at a time, and their neighbours stay in
// place.
TEST_F(ModelHandlesTest, AFreedSlotIsEmptiedAndNoLongerCounted) {
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
    const int model = CreateModelInstance(base, nullptr, kSlotsAndFrames);
    ASSERT_GE(model, 0);
    ASSERT_EQ(Model(model)->slotsUsed, 3);
    EXPECT_EQ(FreeModelInstanceSlot(model, 1), 0);
    EXPECT_EQ(Model(model)->slots[1], nullptr);
    EXPECT_NE(Model(model)->slots[0], nullptr);
    EXPECT_EQ(Model(model)->slotsUsed, 2);
    EXPECT_EQ(FreeModelInstanceSlot(model, 1), 0);
    EXPECT_EQ(Model(model)->slotsUsed, 2) << "a free slot is not counted off again";
    EXPECT_EQ(FreeModelFrameList(model, 0), 0);
    EXPECT_EQ(Model(model)->frames[0].list, nullptr);
    EXPECT_NE(Model(model)->frames[1].list, nullptr);
    EXPECT_EQ(FreeModelFrameBuffer(model, 1, 0), 0);
    EXPECT_EQ(Model(model)->frames[1].buffers[0], nullptr);
    EXPECT_NE(Model(model)->frames[1].buffers[1], nullptr);
}

// The changes array marks mesh 0, so the instance holds its own buffers. Deleting the instance,
// with one slot already freed, must return every tracked block. It also removes the base, since
// this was its only instance.
TEST_F(ModelHandlesTest, DeletingAnInstanceWithSlotsAndFramesLeavesNoBlockBehind) {
    const int live = g_trackedMemory.liveCount;
    const int group = ModelMeshGroup(0, 0, 1);
    const MODELMESH meshes[] = {MODELMESH{group, 40, 60, nullptr, 0, 0}};
    const int base = CreateModelBase(MODELBASESHAPE{meshes, 1, 0, 0, 0});
    const std::uint8_t changes[] = {1};
    const int model = CreateModelInstance(base, changes, kSlotsAndFrames);
    ASSERT_GE(model, 0);
    EXPECT_GT(g_trackedMemory.liveCount, live);
    EXPECT_EQ(FreeModelInstanceSlot(model, 0), 0) << "a slot freed before is skipped";
    EXPECT_EQ(FreeHandle(&g_modelTables.models, model), 0);
    EXPECT_EQ(Base(base), nullptr);
    EXPECT_EQ(g_trackedMemory.liveCount, live);
}

// Sets up a base with a texture graph and a changing instance, plus a second base. Shutting down
// the whole system must empty both tables and release every Direct3D object, while leaving the
// tables themselves set up.
TEST_F(ModelHandlesTest, EndingTheGraphicsSystemDeletesModelsAndBasesBeforeTheDevice) {
    const int group = ModelMeshGroup(0, 0, 1);
    const MODELMESH meshes[] = {MODELMESH{group, 40, 60, nullptr, 0, 0}};
    const int base = CreateModelBase(MODELBASESHAPE{meshes, 1, 1, 0, 0});
    const std::uint8_t changes[] = {1};
    ASSERT_GE(CreateModelInstance(base, changes, kSlotsAndFrames), 0);
    Base(base)->textures[0].graph = MakeGraph(8, 8);
    ASSERT_GE(CreateModelBase(MODELBASESHAPE{meshes, 1, 0, 0, 0}), 0);
    EXPECT_EQ(ShutDownGraphicsSystem(), 0);
    EXPECT_EQ(g_modelTables.models.liveCount, 0);
    EXPECT_EQ(g_modelTables.bases.liveCount, 0);
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0) << "every model buffer was released with its device";
    EXPECT_NE(g_modelTables.bases.setUp, 0) << "the tables are the end sequence's to end";
}

// Counts the records in a chain by following next; a null head gives 0.
int ChainLength(const MODELBUFFERRECORD* head) {
    int length = 0;
    for (; head != nullptr; head = head->next) ++length;
    return length;
}

// The flags expected for the rigid groups: position, normal, diffuse and specular.
constexpr std::uint32_t kRigidFormat =
    plat::D3DFVF_XYZ | plat::D3DFVF_NORMAL | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR;

// Meshes of one group: how many records they need and the vertex layout of those records.
struct MESHGROUPCASE {
    const char* name;
    int group;
    std::vector<MODELMESH> meshes;
    int records;
    int vertexSize;
    std::uint32_t vertexFormat;
};

MODELMESH Mesh(int group, int vertices, int indices) {
    return MODELMESH{group, vertices, indices, nullptr, 0, 0};
}

// The vertex limit lies between the two sums: 0x30000 + 0x2FFFF = 0x5FFFF shares one record, while
// 0x30000 + 0x30000 = 0x60000 needs a second. Two meshes of 0x60000 indices also need two. The
// last two groups expect a vertex format of 0.
TEST_F(ModelHandlesTest, MeshesShareTheRecordsOfTheirGroupUpToItsLimits) {
    const int rigid2 = ModelMeshGroup(0, 0, 2);
    const int rigid0 = ModelMeshGroup(0, 0, 0);
    const int tangent8Bones1 = ModelMeshGroup(1, 2, 1);
    const int fourBones0 = ModelMeshGroup(0, 1, 0);
    const std::uint32_t twoSets =
        kRigidFormat | plat::D3DFVF_TEX2 | plat::D3DFVF_TEXCOORDSIZE4(0) | plat::D3DFVF_TEXCOORDSIZE4(1);
    const MESHGROUPCASE cases[] = {
        {"two small rigid meshes", rigid2, {Mesh(rigid2, 100, 300), Mesh(rigid2, 50, 90)}, 1, 96, twoSets},
        {"vertices past the limit",
         rigid0,
         {Mesh(rigid0, 0x30000, 3), Mesh(rigid0, 0x30000, 3)},
         2,
         64,
         kRigidFormat},
        {"vertices up to the limit",
         rigid0,
         {Mesh(rigid0, 0x30000, 3), Mesh(rigid0, 0x2FFFF, 3)},
         1,
         64,
         kRigidFormat},
        {"indices past the limit",
         rigid0,
         {Mesh(rigid0, 3, 0x60000), Mesh(rigid0, 3, 0x60000)},
         2,
         64,
         kRigidFormat},
        {"tangent space, eight bones", tangent8Bones1, {Mesh(tangent8Bones1, 10, 30)}, 1, 112, 0},
        {"four bones", fourBones0, {Mesh(fourBones0, 10, 30)}, 1, 52, 0},
    };
    for (const MESHGROUPCASE& c : cases) {
        SCOPED_TRACE(c.name);
        const int base = CreateModelBase(
            MODELBASESHAPE{c.meshes.data(), static_cast<std::int32_t>(c.meshes.size()), 0, 0, 0});
        ASSERT_GE(base, 0);
        const MODELBASEENTRY& entry = *Base(base);
        // Creating a base with meshes builds its buffers straight away, so each record must
        // already hold a vertex and an index buffer.
        EXPECT_EQ(entry.buffersMade, 1);
        ASSERT_EQ(ChainLength(entry.groupChains[c.group]), c.records);
        for (const MODELBUFFERRECORD* record = entry.groupChains[c.group]; record != nullptr;
             record = record->next) {
            EXPECT_NE(record->vertexBuffer, nullptr);
            EXPECT_NE(record->indexBuffer, nullptr);
            EXPECT_EQ(record->vertexSize, c.vertexSize);
            EXPECT_EQ(record->vertexFormat, c.vertexFormat);
        }
        // The last mesh must point at the tail record, so later meshes are placed in the newest
        // record.
        EXPECT_EQ(entry.meshes[c.meshes.size() - 1].record, LastRecord(entry.groupChains[c.group]));
        // The base has no instances here, so it is freed directly through its own table.
        EXPECT_EQ(FreeHandle(&g_modelTables.bases, base), 0);
    }
}

// changesSecond marks only mesh 1, so the instance owns a vertex buffer for that mesh alone and is
// flagged to refill its vertices.
TEST_F(ModelHandlesTest, BuffersGoWithTheDeviceAndComeBackForBasesAndChangingInstances) {
    const int group = ModelMeshGroup(0, 0, 1);
    const MODELMESH meshes[] = {Mesh(group, 40, 60), Mesh(group, 20, 30)};
    const int base = CreateModelBase(MODELBASESHAPE{meshes, 2, 0, 0, 0});
    const std::uint8_t changesSecond[] = {0, 1};
    const int model = CreateModelInstance(base, changesSecond);
    ASSERT_GE(model, 0);
    MODELENTRY& instance = *Model(model);
    EXPECT_EQ(instance.meshVertexBuffers[0], nullptr) << "the instance draws the first mesh from its base";
    EXPECT_NE(instance.meshVertexBuffers[1], nullptr);
    EXPECT_EQ(instance.refillVertices, 1);

    const std::int32_t blocksWithRecord = g_trackedMemory.liveCount;
    // Releasing frees the group's single record, clears the base's chains and mesh links, and
    // drops the instance's own buffer as well.
    EXPECT_EQ(ReleaseAllModelBuffers(), 0);
    EXPECT_EQ(g_trackedMemory.liveCount, blocksWithRecord - 1) << "the group's one record is a tracked block";
    EXPECT_EQ(Base(base)->buffersMade, 0);
    EXPECT_EQ(Base(base)->groupChains[group], nullptr);
    EXPECT_EQ(Base(base)->meshes[0].record, nullptr);
    EXPECT_EQ(instance.meshVertexBuffers[1], nullptr);

    // Clearing the flag first proves that the set-up walk is what raises it again.
    instance.refillVertices = 0;
    EXPECT_EQ(SetUpAllModelBuffers(0), 0);
    EXPECT_EQ(g_trackedMemory.liveCount, blocksWithRecord);
    EXPECT_EQ(ChainLength(Base(base)->groupChains[group]), 1);
    EXPECT_NE(instance.meshVertexBuffers[1], nullptr);
    EXPECT_EQ(instance.refillVertices, 1);
    EXPECT_EQ(RestoreModelTextures(), 0);
}

// Freeing the only instance also frees the base, so both handles are stale and all four walks
// return -1.
TEST_F(ModelHandlesTest, WalksOnOneHandleRefuseAStaleOne) {
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0});
    const int model = CreateModelInstance(base, nullptr);
    ASSERT_EQ(FreeHandle(&g_modelTables.models, model), 0);
    EXPECT_EQ(SetUpModelBaseBuffers(base, 0), -1);
    EXPECT_EQ(ReleaseModelBaseBuffers(base), -1);
    EXPECT_EQ(ReleaseModelInstanceBuffers(model), -1);
    EXPECT_EQ(SetUpModelInstanceBuffers(model, 0), -1);
}

// The graphics system drawing with the software renderer from the start.
class SoftwareModelHandlesTest : public ::testing::Test {
  protected:
    // Starts the system windowed at 640x480x32 with softwareOnly set, so no Direct3D drawing is
    // available when the model tables start.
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

// Start-up and shut-down still return 0 here, but no tables are set up, and creating a base or
// running the device-wide walks returns -1.
TEST_F(SoftwareModelHandlesTest, WithoutDirect3DThereAreNoTablesAndTheWalksRefuse) {
    EXPECT_EQ(StartUpModelHandles(), 0);
    EXPECT_EQ(g_modelTables.bases.setUp, 0);
    EXPECT_EQ(g_modelTables.models.setUp, 0);
    EXPECT_EQ(CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, 0, 0}), -1);
    EXPECT_EQ(SetUpAllModelBuffers(0), -1);
    EXPECT_EQ(RestoreModelTextures(), -1);
    EXPECT_EQ(ShutDownModelHandles(), 0);
}

}  // namespace
}  // namespace vorna
