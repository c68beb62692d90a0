/*
 * Tears down an instance's physics world. ReleaseModelPhysics deletes each rigid body's shape and
 * clears each joint's constraint pointer. DestroyPhysicsWorld then removes and deletes every
 * constraint and every collision object, with each rigid body's motion state, before deleting the
 * world and the parts it was built from. Each deleted pointer is set to null.
 */
#include "graphics/model/model_physics.h"

#include <btBulletDynamicsCommon.h>

#include "graphics/model/model_entries.h"

namespace vorna {

namespace {

void RemoveAllConstraints(btDynamicsWorld* world) {
    // Walking from the last index down means each removal leaves the lower indices where they
    // were.
    for (int i = world->getNumConstraints() - 1; i >= 0; --i) {
        btTypedConstraint* constraint = world->getConstraint(i);
        world->removeConstraint(constraint);
        delete constraint;
    }
}

void RemoveAllCollisionObjects(btDynamicsWorld* world) {
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = world->getCollisionObjectArray()[i];
        btRigidBody* body = btRigidBody::upcast(object);
        // A rigid body's motion state is deleted before the body itself; upcast gives null for
        // other collision objects, which have none.
        if (body != nullptr) delete body->getMotionState();
        world->removeCollisionObject(object);
        delete object;
    }
}

template <typename Object>
void DeleteAndClear(Object*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

int DestroyPhysicsWorld(PHYSICSWORLDRECORD* record) {
    // Returns -1 when no world was made, so ReleaseModelPhysics reports -1 for such an instance
    // even after it has freed the shapes.
    if (record->world == nullptr) return -1;
    RemoveAllConstraints(record->world);
    RemoveAllCollisionObjects(record->world);
    // The world still refers to the pair callback, the solver, the broadphase and the dispatcher while it
    // goes, and the dispatcher to the configuration: each goes after what uses it.
    DeleteAndClear(record->pairCallback);
    DeleteAndClear(record->world);
    DeleteAndClear(record->solver);
    DeleteAndClear(record->broadphase);
    DeleteAndClear(record->dispatcher);
    DeleteAndClear(record->configuration);
    return 0;
}

void ReleaseRigidBodyRecord(RIGIDBODYRECORD* record) {
    DeleteAndClear(record->shape);
    record->state[0] = 0;
    record->state[1] = 0;
}

void ClearPhysicsJointRecord(PHYSICSJOINTRECORD* record) {
    // Only the pointer is cleared; the constraint itself is deleted later by RemoveAllConstraints.
    record->constraint = nullptr;
}

int ReleaseModelPhysics(MODELENTRY* model) {
    const MODELBASEENTRY* base = model->base;
    // Each loop also stops at once when its record array is null; the counts come from the base,
    // because the arrays were sized from it.
    for (int i = 0; model->rigidBodies != nullptr && i < base->rigidBodyCount; ++i)
        ReleaseRigidBodyRecord(&model->rigidBodies[i]);
    for (int i = 0; model->joints != nullptr && i < base->jointCount; ++i)
        ClearPhysicsJointRecord(&model->joints[i]);
    return DestroyPhysicsWorld(&model->world);
}

}  // namespace vorna
