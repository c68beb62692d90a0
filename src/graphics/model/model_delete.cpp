/*
 * Tears down model instances and bases when their handles are freed. FreeModelEntry releases an
 * instance's slots, buffers, work blocks, frame data, physics and owned textures. It then unlinks
 * the instance from its base and frees the base's handle. That runs FreeModelBaseEntry, which
 * lowers the instance count and releases the shared buffers, textures and meshes only when no
 * instance remains. Each pointer is nulled and each count zeroed as its memory goes.
 */
#include "core/memory/tracked_memory.h"
#include "graphics/graph/graph_record.h"
#include "graphics/model/model_buffers.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_instance_data.h"

namespace vorna {

namespace {

// Frees both source images and the graph of each texture, then the array itself. With ownedOnly,
// textures the holder did not make keep their graph and sources, and only the array goes.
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

// Slots go through FreeModelSlotOf, which keeps slotsUsed in step. meshVertexBuffers and
// meshChanged are deleted only after ReleaseInstanceBuffers has been given the entry with them
// still in place.
void FreeSlotsAndInstanceBuffers(MODELENTRY* model) {
    for (int slot = 0; slot < model->slotCount; ++slot) FreeModelSlotOf(model, slot);
    ReleaseInstanceBuffers(model);
    delete[] model->meshVertexBuffers;
    delete[] model->meshChanged;
    model->meshVertexBuffers = nullptr;
    model->meshChanged = nullptr;
    model->meshBufferCount = 0;
    FreeTrackedMemory(model->slots);
    model->slots = nullptr;
    model->slotCount = 0;
}

void FreeWorkBlocks(MODELENTRY* model) {
    for (void*& block : model->workBlocks) {
        FreeTrackedMemory(block);
        block = nullptr;
    }
}

// The buffers before the lists: the whole instance's first, then each frame's.
void FreeFrameData(MODELENTRY* model) {
    // Starting at kModelWholeInstance (-1) covers the whole instance before frames 0 to
    // frameCount-1. The frames table is freed last because FrameOf reads it.
    for (int frame = kModelWholeInstance; frame < model->frameCount; ++frame)
        for (int buffer = 0; buffer < kModelFrameBufferCount; ++buffer)
            FreeModelFrameBufferOf(model, frame, buffer);
    for (int frame = kModelWholeInstance; frame < model->frameCount; ++frame)
        FreeModelFrameListOf(model, frame);
    FreeTrackedMemory(model->frames);
    model->frames = nullptr;
    model->frameCount = 0;
}

// Moves the base's first or last pointer when the model sits at an end; a lone instance leaves
// both null. instanceCount is lowered not here but in FreeModelBaseEntry.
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
    // An entry with no base has nothing linked to it to release.
    if (base == nullptr) return 0;
    FreeSlotsAndInstanceBuffers(model);
    FreeWorkBlocks(model);
    FreeFrameData(model);
    // Physics is released only when the base lays out rigid bodies.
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
    // For example, with two instances, freeing the first lowers the count from 2 to 1 and returns
    // 1, keeping the base. Freeing the second lowers it to 0 and releases the buffers, textures
    // and meshes.
    if (base->instanceCount > 0) return 1;
    ReleaseBaseBuffers(base);
    ReleaseTextures(base->textures, base->textureCount, false);
    delete[] base->meshes;
    base->meshes = nullptr;
    base->meshCount = 0;
    return 0;
}

}  // namespace vorna
