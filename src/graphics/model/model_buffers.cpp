/*
 * Manages device vertex and index buffers for model bases and their instances. Meshes of a base
 * are packed per mesh group into a chain of records, each sharing one vertex and one 16-bit index
 * buffer within the record limits, and every mesh keeps its record and offsets. Instances get
 * their own dynamic vertex buffers for changed meshes, made only after the base's records exist.
 * Creation and release go through the main-thread forms, with fromWorker passed on.
 */
#include "graphics/model/model_buffers.h"

#include "core/memory/tracked_memory.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_mesh_groups.h"

namespace vorna {

// Compilation stops if the mesh group count no longer equals this product of the group dimensions.
static_assert(kModelMeshGroupCount == 2 * kModelSkinningKinds * (kModelMaxTexCoordSets + 1));

namespace {

void ReleaseBuffer(plat::Direct3DBuffer9*& buffer) {
    if (buffer == nullptr) return;
    ReleaseComObjectViaMainThread(buffer, 0);
    buffer = nullptr;
}

// next is read before the record is freed; the caller's head ends up null.
void FreeGroupChain(MODELBUFFERRECORD*& head) {
    while (head != nullptr) {
        MODELBUFFERRECORD* next = head->next;
        ReleaseBuffer(head->vertexBuffer);
        ReleaseBuffer(head->indexBuffer);
        FreeTrackedMemory(head);
        head = next;
    }
}

MODELBASEENTRY* BaseOf(int handle) {
    return reinterpret_cast<MODELBASEENTRY*>(CheckHandle(&g_modelTables.bases, handle));
}

MODELENTRY* ModelOf(int handle) {
    return reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, handle));
}

bool DeviceProcessesVertices() {
    return DeviceExists() != 0 &&
           (g_deviceState.hardwareVertexProcessing != 0 || g_deviceState.vertexShadersUsable != 0);
}

// Skinned and tangent-space meshes are drawn only by the shader path.
bool ProgrammableShadersInUse() {
    return g_deviceState.vertexShadersUsable != 0 && g_deviceState.pixelShadersUsable != 0;
}

// Skinned groups need both vertex and pixel shaders; other groups need device vertex processing.
bool InstanceMayBufferMesh(const MODELMESH& mesh) {
    return ModelGroupIsSkinned(mesh.group) ? ProgrammableShadersInUse() : DeviceProcessesVertices();
}

// A null record never takes a mesh; otherwise both the index and vertex totals must stay within
// the record limits.
bool RecordTakes(const MODELBUFFERRECORD* record, const MODELMESH& mesh) {
    return record != nullptr && record->indexCount + mesh.indexCount <= kModelRecordMaxIndices &&
           record->vertexCount + mesh.vertexCount <= kModelRecordMaxVertices;
}

MODELBUFFERRECORD* LastRecord(MODELBUFFERRECORD* head) {
    while (head != nullptr && head->next != nullptr) head = head->next;
    return head;
}

// A new zeroed record is appended when the last one cannot take the mesh, or becomes the head of
// an empty chain. It takes its vertex size and format from the group layout. Returns null when
// allocation fails.
MODELBUFFERRECORD* RecordFor(MODELBASEENTRY* base, const MODELMESH& mesh) {
    MODELBUFFERRECORD* last = LastRecord(base->groupChains[mesh.group]);
    if (RecordTakes(last, mesh)) return last;
    const MODELVERTEXLAYOUT layout = ModelGroupVertexLayout(mesh.group);
    auto* record = static_cast<MODELBUFFERRECORD*>(
        AllocTrackedMemoryZeroed(sizeof(MODELBUFFERRECORD), __FILE__, __LINE__));
    if (record == nullptr) return nullptr;
    record->vertexSize = layout.vertexSize;
    record->vertexFormat = layout.vertexFormat;
    if (last != nullptr)
        last->next = record;
    else
        base->groupChains[mesh.group] = record;
    return record;
}

// Buffer pointers are stored even after a failed call, so that FreeGroupChain releases whatever
// was made. Indices take 2 bytes each, so 300 indices give 600 bytes.
int CreateRecordBuffers(MODELBUFFERRECORD* record, int fromWorker) {
    plat::Direct3DVertexBuffer9* vertices = nullptr;
    plat::Direct3DIndexBuffer9* indices = nullptr;
    const auto vertexBytes = static_cast<std::uint32_t>(record->vertexCount * record->vertexSize);
    const auto indexBytes = static_cast<std::uint32_t>(record->indexCount) * sizeof(std::uint16_t);
    const int vertexResult =
        CreateVertexBufferViaMainThread(vertexBytes, plat::D3DUSAGE_WRITEONLY, record->vertexFormat,
                                        plat::D3DPOOL_DEFAULT, &vertices, fromWorker);
    record->vertexBuffer = vertices;
    if (vertexResult != plat::D3D_OK || vertices == nullptr) return -1;
    const int indexResult =
        CreateIndexBufferViaMainThread(indexBytes, plat::D3DUSAGE_WRITEONLY, plat::D3DFMT_INDEX16,
                                       plat::D3DPOOL_DEFAULT, &indices, fromWorker);
    record->indexBuffer = indices;
    return indexResult == plat::D3D_OK && indices != nullptr ? 0 : -1;
}

// The meshes' contents come with the model loader, which fills the buffers; here they get their room.
int BuildGroupChains(MODELBASEENTRY* base, int fromWorker) {
    for (int index = 0; index < base->meshCount; ++index) {
        MODELMESH& mesh = base->meshes[index];
        if (ModelGroupVertexLayout(mesh.group).needsShaders != 0 && !ProgrammableShadersInUse()) continue;
        MODELBUFFERRECORD* record = RecordFor(base, mesh);
        if (record == nullptr) return -1;
        mesh.record = record;
        mesh.firstVertex = record->vertexCount;
        mesh.firstIndex = record->indexCount;
        record->vertexCount += mesh.vertexCount;
        record->indexCount += mesh.indexCount;
    }
    for (MODELBUFFERRECORD* head : base->groupChains) {
        for (MODELBUFFERRECORD* record = head; record != nullptr; record = record->next)
            if (CreateRecordBuffers(record, fromWorker) != 0) return -1;
    }
    return 0;
}

}  // namespace

void ReleaseInstanceBuffers(MODELENTRY* model) {
    for (int mesh = 0; mesh < model->meshBufferCount; ++mesh) ReleaseBuffer(model->meshVertexBuffers[mesh]);
}

// Instance buffers are released too, and mesh records cleared, since instances are built from the
// base's records.
void ReleaseBaseBuffers(MODELBASEENTRY* base) {
    for (MODELBUFFERRECORD*& head : base->groupChains) FreeGroupChain(head);
    for (int mesh = 0; mesh < base->meshCount; ++mesh) base->meshes[mesh].record = nullptr;
    base->buffersMade = 0;
    for (MODELENTRY* model = base->firstInstance; model != nullptr; model = model->nextOfBase)
        ReleaseInstanceBuffers(model);
}

int ReleaseModelBaseBuffers(int base) {
    MODELBASEENTRY* entry = BaseOf(base);
    if (entry == nullptr) return -1;
    ReleaseBaseBuffers(entry);
    return 0;
}

int ReleaseModelInstanceBuffers(int model) {
    MODELENTRY* entry = ModelOf(model);
    if (entry == nullptr) return -1;
    ReleaseInstanceBuffers(entry);
    return 0;
}

// Returns 0 without building when the device does no vertex processing or the buffers already
// exist. On failure, partial chains are freed and records cleared, and buffersMade stays 0, so a
// later call can retry. Once built, each instance of the base is set up.
int SetUpModelBaseBuffers(int base, int fromWorker) {
    MODELBASEENTRY* entry = BaseOf(base);
    if (entry == nullptr) return -1;
    if (!DeviceProcessesVertices() || entry->buffersMade != 0) return 0;
    if (BuildGroupChains(entry, fromWorker) != 0) {
        for (MODELBUFFERRECORD*& head : entry->groupChains) FreeGroupChain(head);
        for (int mesh = 0; mesh < entry->meshCount; ++mesh) entry->meshes[mesh].record = nullptr;
        return -1;
    }
    entry->buffersMade = 1;
    for (MODELENTRY* model = entry->firstInstance; model != nullptr; model = model->nextOfBase)
        SetUpModelInstanceBuffers(model->head.handle, fromWorker);
    return 0;
}

// Makes a buffer only for meshes marked changed that have no buffer yet, a base record and an
// allowed path. Each is sized vertexCount × the record's vertex size. A failed creation only skips
// that mesh, and the function still returns 0. refillVertices asks for the contents to be written
// later.
int SetUpModelInstanceBuffers(int model, int fromWorker) {
    MODELENTRY* entry = ModelOf(model);
    if (entry == nullptr) return -1;
    const MODELBASEENTRY* base = entry->base;
    for (int mesh = 0; mesh < entry->meshBufferCount; ++mesh) {
        const MODELMESH& shape = base->meshes[mesh];
        if (entry->meshChanged[mesh] == 0 || entry->meshVertexBuffers[mesh] != nullptr) continue;
        if (shape.record == nullptr || !InstanceMayBufferMesh(shape)) continue;
        plat::Direct3DVertexBuffer9* made = nullptr;
        const auto bytes = static_cast<std::uint32_t>(shape.vertexCount * shape.record->vertexSize);
        if (CreateVertexBufferViaMainThread(bytes, plat::D3DUSAGE_WRITEONLY | plat::D3DUSAGE_DYNAMIC,
                                            shape.record->vertexFormat, plat::D3DPOOL_DEFAULT, &made,
                                            fromWorker) != plat::D3D_OK ||
            made == nullptr) {
            continue;
        }
        entry->meshVertexBuffers[mesh] = made;
        entry->refillVertices = 1;
    }
    return 0;
}

// Base release already clears its own instances; the model pass also reaches the rest, and buffers
// already nulled are skipped.
int ReleaseAllModelBuffers() {
    ForEachModelTableEntry<MODELBASEENTRY>(g_modelTables.bases,
                                           [](MODELBASEENTRY* base) { ReleaseBaseBuffers(base); });
    ForEachModelTableEntry<MODELENTRY>(g_modelTables.models,
                                       [](MODELENTRY* model) { ReleaseInstanceBuffers(model); });
    return 0;
}

// Returns -1 while the base table is not set up. A failure on one base does not stop the others,
// and the result is still 0.
int SetUpAllModelBuffers(int fromWorker) {
    if (g_modelTables.bases.setUp == 0) return -1;
    ForEachModelTableEntry<MODELBASEENTRY>(g_modelTables.bases, [fromWorker](MODELBASEENTRY* base) {
        SetUpModelBaseBuffers(base->head.handle, fromWorker);
    });
    return 0;
}

}  // namespace vorna
