#include "graphics/model/model_create.h"

#include <algorithm>

#include "graphics/model/model_buffers.h"
#include "graphics/model/model_mesh_groups.h"

namespace vorna {

namespace {

template <typename Item>
Item* MakeZeroed(int count) {
    return count > 0 ? new Item[static_cast<std::size_t>(count)]{} : nullptr;
}

MODELTEXTURE* MakeTextures(int count) {
    auto* textures = MakeZeroed<MODELTEXTURE>(count);
    for (int i = 0; i < count; ++i) textures[i] = MODELTEXTURE{-1, 1, {}, {}, {}};
    return textures;
}

MODELMESH* CopyMeshes(const MODELBASESHAPE& shape) {
    auto* meshes = MakeZeroed<MODELMESH>(shape.meshCount);
    for (int i = 0; i < shape.meshCount; ++i) {
        const MODELMESH& given = shape.meshes[i];
        meshes[i] = MODELMESH{given.group, given.vertexCount, given.indexCount, nullptr, 0, 0};
    }
    return meshes;
}

bool IsValidShape(const MODELBASESHAPE& shape) {
    if (shape.meshCount < 0 || shape.textureCount < 0 || shape.rigidBodyCount < 0 || shape.jointCount < 0)
        return false;
    if (shape.meshCount > 0 && shape.meshes == nullptr) return false;
    return std::all_of(shape.meshes, shape.meshes + shape.meshCount, [](const MODELMESH& mesh) {
        return mesh.group >= 0 && mesh.group < kModelMeshGroupCount && mesh.vertexCount > 0 &&
               mesh.vertexCount <= kModelRecordMaxVertices && mesh.indexCount > 0 &&
               mesh.indexCount <= kModelRecordMaxIndices;
    });
}

void LinkToBase(MODELENTRY* model, MODELBASEENTRY* base) {
    model->base = base;
    model->previousOfBase = base->lastInstance;
    if (base->lastInstance != nullptr)
        base->lastInstance->nextOfBase = model;
    else
        base->firstInstance = model;
    base->lastInstance = model;
    ++base->instanceCount;
}

}  // namespace

int CreateModelBase(const MODELBASESHAPE& shape) {
    if (g_modelTables.bases.setUp == 0 || !IsValidShape(shape)) return -1;
    const int handle = AllocateHandle(&g_modelTables.bases, -1);
    if (handle < 0) return -1;
    auto* base = reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, handle));
    base->meshCount = shape.meshCount;
    base->meshes = CopyMeshes(shape);
    base->textureCount = shape.textureCount;
    base->textures = MakeTextures(shape.textureCount);
    base->rigidBodyCount = shape.rigidBodyCount;
    base->jointCount = shape.jointCount;
    SetUpModelBaseBuffers(handle, 0);
    return handle;
}

int CreateModelInstance(int base, const std::uint8_t* meshChanged) {
    auto* baseEntry = reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, base));
    if (baseEntry == nullptr) return -1;
    const int handle = AllocateHandle(&g_modelTables.models, -1);
    if (handle < 0) return -1;
    auto* model = reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
    model->meshBufferCount = baseEntry->meshCount;
    model->meshChanged = MakeZeroed<std::uint8_t>(baseEntry->meshCount);
    if (meshChanged != nullptr) std::copy_n(meshChanged, baseEntry->meshCount, model->meshChanged);
    model->meshVertexBuffers = MakeZeroed<plat::Direct3DBuffer9*>(baseEntry->meshCount);
    model->rigidBodies = MakeZeroed<RIGIDBODYRECORD>(baseEntry->rigidBodyCount);
    model->joints = MakeZeroed<PHYSICSJOINTRECORD>(baseEntry->jointCount);
    LinkToBase(model, baseEntry);
    if (baseEntry->buffersMade != 0) SetUpModelInstanceBuffers(handle, 0);
    return handle;
}

}  // namespace vorna
