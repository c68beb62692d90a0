#include "graphics/graph/graph_record.h"
#include "graphics/model/model_buffers.h"
#include "graphics/model/model_entries.h"

namespace vorna {

namespace {

void ReleaseTextures(MODELTEXTURE*& textures, std::int32_t& count, bool ownedOnly) {
    for (int i = 0; i < count; ++i) {
        MODELTEXTURE& texture = textures[i];
        if (ownedOnly && texture.owned == 0) continue;
        for (MODELTEXTURESOURCE* source : {&texture.colorSource, &texture.alphaSource}) {
            delete[] static_cast<const std::uint8_t*>(source->data);
            *source = MODELTEXTURESOURCE{};
        }
        if (texture.graph >= 0) RemoveGraphHandle(texture.graph);
        texture.graph = -1;
    }
    delete[] textures;
    textures = nullptr;
    count = 0;
}

void UnlinkFromBase(MODELENTRY* model) {
    MODELBASEENTRY* base = model->base;
    if (model->previousOfBase != nullptr)
        model->previousOfBase->nextOfBase = model->nextOfBase;
    else
        base->firstInstance = model->nextOfBase;
    if (model->nextOfBase != nullptr)
        model->nextOfBase->previousOfBase = model->previousOfBase;
    else
        base->lastInstance = model->previousOfBase;
    model->previousOfBase = nullptr;
    model->nextOfBase = nullptr;
}

}  // namespace

int FreeModelEntry(HANDLEHEAD* entry) {
    auto* model = reinterpret_cast<MODELENTRY*>(entry);
    MODELBASEENTRY* base = model->base;
    if (base == nullptr) return 0;
    ReleaseInstanceBuffers(model);
    delete[] model->meshVertexBuffers;
    delete[] model->meshChanged;
    model->meshVertexBuffers = nullptr;
    model->meshChanged = nullptr;
    model->meshBufferCount = 0;
    if (base->rigidBodyCount > 0) ReleaseModelPhysics(model);
    delete[] model->rigidBodies;
    delete[] model->joints;
    model->rigidBodies = nullptr;
    model->joints = nullptr;
    ReleaseTextures(model->textures, model->textureCount, true);
    UnlinkFromBase(model);
    model->base = nullptr;
    // The base's delete callback lowers its count and keeps it while other instances remain.
    FreeHandle(&g_modelTables.bases, base->head.handle);
    return 0;
}

int FreeModelBaseEntry(HANDLEHEAD* entry) {
    auto* base = reinterpret_cast<MODELBASEENTRY*>(entry);
    --base->instanceCount;
    if (base->instanceCount > 0) return 1;
    ReleaseBaseBuffers(base);
    ReleaseTextures(base->textures, base->textureCount, false);
    delete[] base->meshes;
    base->meshes = nullptr;
    base->meshCount = 0;
    return 0;
}

}  // namespace vorna
