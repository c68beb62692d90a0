// Deleting a model instance takes its whole physics world with it: bodies, motion states, constraints,
// shapes and the world's own parts.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "graphics/model/model_create.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_tables.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Objects that report their own deletion, so that the test sees what the world left behind.
int g_deletedMotionStates = 0;
// Each counter is reset in SetUp, so every test counts from zero; one BuildWorld adds one motion
// state and one shape per body and one constraint.
int g_deletedConstraints = 0;
int g_deletedShapes = 0;

// BuildWorld gives each rigid body its own instance, so fully releasing one world raises this
// count by kBodies.
struct CountedMotionState : btDefaultMotionState {
    ~CountedMotionState() override { ++g_deletedMotionStates; }
};

// Joins the two bodies with pivots one unit above the first body's centre and one unit below the
// second's.
struct CountedConstraint : btPoint2PointConstraint {
    CountedConstraint(btRigidBody& a, btRigidBody& b)
        : btPoint2PointConstraint(a, b, btVector3(0, 1, 0), btVector3(0, -1, 0)) {}
    ~CountedConstraint() override { ++g_deletedConstraints; }
};

struct CountedShape : btSphereShape {
    CountedShape() : btSphereShape(1.0f) {}
    ~CountedShape() override { ++g_deletedShapes; }
};

// Must agree with the body count passed to CreateModelBase, because BuildWorld writes
// rigidBodies[0] to rigidBodies[kBodies - 1] of the instance.
constexpr int kBodies = 2;

// Fills the instance's world record the way a live world is built: configuration before
// dispatcher, then the world from dispatcher, broadphase, solver and configuration. The ghost pair
// callback is only stored in the record. The single step gives the world pair and constraint state
// before it is torn down.
void BuildWorld(MODELENTRY* model) {
    PHYSICSWORLDRECORD& record = model->world;
    record.configuration = new btDefaultCollisionConfiguration();
    record.dispatcher = new btCollisionDispatcher(record.configuration);
    record.broadphase = new btDbvtBroadphase();
    record.solver = new btSequentialImpulseConstraintSolver();
    record.world = new btDiscreteDynamicsWorld(record.dispatcher, record.broadphase, record.solver,
                                               record.configuration);
    record.pairCallback = new btGhostPairCallback();
    btRigidBody* bodies[kBodies] = {};
    for (int i = 0; i < kBodies; ++i) {
        auto* shape = new CountedShape();
        model->rigidBodies[i].shape = shape;
        // Marks each body slot as in use; the test then expects the release to set it back to 0.
        model->rigidBodies[i].state[0] = 1;
        bodies[i] = new btRigidBody(1.0f, new CountedMotionState(), shape);
        record.world->addRigidBody(bodies[i]);
    }
    auto* joint = new CountedConstraint(*bodies[0], *bodies[1]);
    model->joints[0].constraint = joint;
    record.world->addConstraint(joint);
    record.world->stepSimulation(1.0f / 60.0f);
}

class ModelPhysicsTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        // The model handle tables must exist before an instance can be created; TearDown shuts
        // them down.
        ASSERT_EQ(StartUpModelHandles(), 0);
        g_deletedMotionStates = g_deletedConstraints = g_deletedShapes = 0;
    }

    void TearDown() override {
        ShutDownModelHandles();
        GraphicsSystemFixture::TearDown();
    }
};

TEST_F(ModelPhysicsTest, DeletingAnInstanceDeletesEveryObjectOfItsWorld) {
    // The last two fields are kBodies and 1; BuildWorld fills kBodies rigid body entries and joint
    // 0 of the instance.
    const int base = CreateModelBase(MODELBASESHAPE{nullptr, 0, 0, kBodies, 1});
    // A second instance of the same base is made first and never given a world, so the last check
    // frees an instance whose world record was never filled.
    const int other = CreateModelInstance(base, nullptr);
    const int model = CreateModelInstance(base, nullptr);
    ASSERT_GE(model, 0);
    auto* entry = reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, model));
    BuildWorld(entry);
    ASSERT_EQ(entry->world.world->getNumCollisionObjects(), kBodies);

    // The reference stays valid after the release, so the record's pointers can be checked for
    // null.
    PHYSICSWORLDRECORD& record = entry->world;
    ASSERT_EQ(ReleaseModelPhysics(entry), 0);
    EXPECT_EQ(g_deletedMotionStates, kBodies);
    EXPECT_EQ(g_deletedConstraints, 1);
    EXPECT_EQ(g_deletedShapes, kBodies);
    EXPECT_EQ(entry->rigidBodies[0].state[0], 0);
    EXPECT_EQ(entry->joints[0].constraint, nullptr);
    const void* left[] = {record.configuration, record.dispatcher, record.broadphase,
                          record.solver,        record.world,      record.pairCallback};
    for (const void* object : left) EXPECT_EQ(object, nullptr);
    // Every pointer is already null, so destroying the record a second time reports -1.
    EXPECT_EQ(DestroyPhysicsWorld(&record), -1) << "the world is gone";

    // Rebuilds the world so that freeing the handle, not a direct release, must delete it: each
    // count reaches twice its first value.
    BuildWorld(entry);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, model), 0);
    EXPECT_EQ(g_deletedMotionStates, 2 * kBodies) << "deleting the instance releases the rebuilt world";
    EXPECT_EQ(g_deletedConstraints, 2);
    EXPECT_EQ(FreeHandle(&g_modelTables.models, other), 0) << "an instance without a world deletes cleanly";
}

}  // namespace
}  // namespace vorna
