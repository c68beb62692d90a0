/*
 * Builds model bases and instances for the engine's tests from plain shape descriptions.
 * CreateModelBase checks the shape and takes a handle from the base table. It copies each mesh's
 * group and counts into the base, gives every texture an owned entry with no graph, then asks for
 * the base's device buffers. CreateModelInstance takes a handle from the model table and sizes its
 * per-mesh and physics arrays from the base. It fills the instance's tracked data blocks, appends
 * it to the base's instance chain and makes its buffers only when the base already has its own.
 */
#include "graphics/model/model_create.h"

#include <algorithm>

#include "core/memory/tracked_memory.h"
#include "graphics/model/model_buffers.h"
#include "graphics/model/model_mesh_groups.h"

namespace vorna {

namespace {

// A value-initialised array of count items, so every field starts at zero or null; a count of zero
// or below gives null rather than an empty array, which the later delete[] calls accept.
template <typename Item>
Item* MakeZeroed(int count) {
    return count > 0 ? new Item[static_cast<std::size_t>(count)]{} : nullptr;
}

// Each texture starts with no graph (-1) and owned set to 1, so ReleaseTextures treats it as the
// holder's own.
MODELTEXTURE* MakeTextures(int count) {
    auto* textures = MakeZeroed<MODELTEXTURE>(count);
    for (int i = 0; i < count; ++i) textures[i] = MODELTEXTURE{-1, 1, {}, {}, {}};
    return textures;
}

// Only the group and the two counts are kept; record stays null and both offsets 0 until buffers
// are set up, whatever the caller's meshes held.
MODELMESH* CopyMeshes(const MODELBASESHAPE& shape) {
    auto* meshes = MakeZeroed<MODELMESH>(shape.meshCount);
    for (int i = 0; i < shape.meshCount; ++i) {
        const MODELMESH& given = shape.meshes[i];
        meshes[i] = MODELMESH{given.group, given.vertexCount, given.indexCount, nullptr, 0, 0};
    }
    return meshes;
}

// Rejects negative counts, and a null mesh array when there are meshes to read. With meshCount 0
// the all_of range is empty, so a null meshes passes. Each mesh needs a group below
// kModelMeshGroupCount and counts within one buffer record's limits; for example, indexCount 0 or
// 0xC0000 fails.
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

// The engine's data in those blocks comes from the loader; the tests only see them come and go.
constexpr std::size_t kInstanceDataBlockBytes = 16;

void* MakeTrackedBlock(std::size_t bytes) {
    return AllocTrackedMemoryZeroed(bytes, __FILE__, __LINE__);
}

bool IsValidDataShape(const MODELINSTANCEDATASHAPE& data) {
    return data.slotCount >= 0 && data.frameCount >= 0 && data.listLength >= 0;
}

// Gives the frame its two buffers, then pushes listLength nodes at the head of its list. If a node
// can't be made it stops there, leaving a shorter list that FreeModelFrameListOf still walks to
// its end.
void FillFrame(MODELFRAMEDATA& frame, int listLength) {
    for (void*& buffer : frame.buffers) buffer = MakeTrackedBlock(kInstanceDataBlockBytes);
    for (int i = 0; i < listLength; ++i) {
        auto* node = static_cast<MODELLISTNODE*>(MakeTrackedBlock(sizeof(MODELLISTNODE)));
        if (node == nullptr) return;
        node->next = frame.list;
        frame.list = node;
    }
}

void GiveInstanceData(MODELENTRY* model, const MODELINSTANCEDATASHAPE& data) {
    for (void*& block : model->workBlocks) block = MakeTrackedBlock(kInstanceDataBlockBytes);
    // slotCount is set only once the table exists, so a failed allocation leaves zero slots and
    // the loop below does nothing; slotsUsed counts only the blocks actually made, which is what
    // FreeModelSlotOf lowers.
    if (data.slotCount > 0) {
        model->slots =
            static_cast<void**>(MakeTrackedBlock(sizeof(void*) * static_cast<std::size_t>(data.slotCount)));
        if (model->slots != nullptr) model->slotCount = data.slotCount;
    }
    for (int slot = 0; slot < model->slotCount; ++slot) {
        model->slots[slot] = MakeTrackedBlock(kInstanceDataBlockBytes);
        if (model->slots[slot] != nullptr) ++model->slotsUsed;
    }
    FillFrame(model->whole, data.listLength);
    // As with slots, frameCount stays 0 when the table can't be made, so no frame is filled.
    if (data.frameCount > 0) {
        model->frames = static_cast<MODELFRAMEDATA*>(
            MakeTrackedBlock(sizeof(MODELFRAMEDATA) * static_cast<std::size_t>(data.frameCount)));
        if (model->frames != nullptr) model->frameCount = data.frameCount;
    }
    for (int frame = 0; frame < model->frameCount; ++frame) FillFrame(model->frames[frame], data.listLength);
}

// Appends at the tail of the base's chain: with no instances yet the model becomes both first and
// last; otherwise the old last one points forward to it.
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
    // The tables and the shape are checked before a handle is taken, so a rejected shape uses no
    // slot.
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
    // The result is ignored, so the handle is returned even when no buffers were made; whether
    // instances make theirs at creation then depends on the base's buffersMade.
    SetUpModelBaseBuffers(handle, 0);
    return handle;
}

int CreateModelInstance(int base, const std::uint8_t* meshChanged, const MODELINSTANCEDATASHAPE& data) {
    auto* baseEntry = reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, base));
    if (baseEntry == nullptr || !IsValidDataShape(data)) return -1;
    const int handle = AllocateHandle(&g_modelTables.models, -1);
    if (handle < 0) return -1;
    auto* model = reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
    model->meshBufferCount = baseEntry->meshCount;
    // One flag per base mesh; a null meshChanged leaves them all zero, so the instance changes
    // none. With meshCount 0 the array is null and copy_n copies nothing.
    model->meshChanged = MakeZeroed<std::uint8_t>(baseEntry->meshCount);
    if (meshChanged != nullptr) std::copy_n(meshChanged, baseEntry->meshCount, model->meshChanged);
    model->meshVertexBuffers = MakeZeroed<plat::Direct3DBuffer9*>(baseEntry->meshCount);
    model->rigidBodies = MakeZeroed<RIGIDBODYRECORD>(baseEntry->rigidBodyCount);
    model->joints = MakeZeroed<PHYSICSJOINTRECORD>(baseEntry->jointCount);
    GiveInstanceData(model, data);
    LinkToBase(model, baseEntry);
    // Instances of a base without buffers get none here. Because linking comes first, the instance
    // is already in its base's chain when its buffers are set up.
    if (baseEntry->buffersMade != 0) SetUpModelInstanceBuffers(handle, 0);
    return handle;
}

}  // namespace vorna
