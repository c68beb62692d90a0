// The physics of a model instance: a rigid-body world of its own, torn down in the order that leaves no
// object pointing at one already deleted.
#pragma once

#include <cstdint>

class btCollisionConfiguration;
class btDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDynamicsWorld;
class btOverlappingPairCallback;
class btCollisionShape;
class btTypedConstraint;

namespace vorna {

struct PHYSICSWORLDRECORD {
    btCollisionConfiguration* configuration;
    btDispatcher* dispatcher;
    btBroadphaseInterface* broadphase;
    btConstraintSolver* solver;
    btDynamicsWorld* world;
    btOverlappingPairCallback* pairCallback;
};

// The world deletes the body itself; the record owns the shape, which the world never deletes.
struct RIGIDBODYRECORD {
    btCollisionShape* shape;
    std::int32_t state[2];
};

struct PHYSICSJOINTRECORD {
    btTypedConstraint* constraint;  // owned by the world
};

struct MODELENTRY;

// 0, or -1 when the instance has no world.
int ReleaseModelPhysics(MODELENTRY* model);
int DestroyPhysicsWorld(PHYSICSWORLDRECORD* record);
void ReleaseRigidBodyRecord(RIGIDBODYRECORD* record);
void ClearPhysicsJointRecord(PHYSICSJOINTRECORD* record);

}  // namespace vorna
