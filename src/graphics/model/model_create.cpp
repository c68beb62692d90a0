#include "graphics/model/model_create.h"

#include "graphics/model/model_entries.h"

namespace vorna {

namespace {

MODELTEXTURE* MakeTextures(int count) {
    if (count <= 0) return nullptr;
    auto* textures = new MODELTEXTURE[static_cast<std::size_t>(count)];
    for (int i = 0; i < count; ++i) textures[i] = MODELTEXTURE{-1, 1};
    return textures;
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

int CreateBareModelBase(int textureCount, int rigidBodyCount, int jointCount) {
    if (g_modelTables.bases.setUp == 0 || textureCount < 0 || rigidBodyCount < 0 || jointCount < 0) return -1;
    const int handle = AllocateHandle(&g_modelTables.bases, -1);
    if (handle < 0) return -1;
    auto* base = reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, handle));
    base->textureCount = textureCount;
    base->textures = MakeTextures(textureCount);
    base->rigidBodyCount = rigidBodyCount;
    base->jointCount = jointCount;
    return handle;
}

int CreateModelInstance(int base) {
    auto* baseEntry = reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, base));
    if (baseEntry == nullptr) return -1;
    const int handle = AllocateHandle(&g_modelTables.models, -1);
    if (handle < 0) return -1;
    auto* model = reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
    if (baseEntry->rigidBodyCount > 0)
        model->rigidBodies = new RIGIDBODYRECORD[static_cast<std::size_t>(baseEntry->rigidBodyCount)]{};
    if (baseEntry->jointCount > 0)
        model->joints = new PHYSICSJOINTRECORD[static_cast<std::size_t>(baseEntry->jointCount)]{};
    LinkToBase(model, baseEntry);
    return handle;
}

}  // namespace vorna
