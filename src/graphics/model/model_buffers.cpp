#include "graphics/model/model_buffers.h"

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/model/model_entries.h"

namespace vorna {

namespace {

void ReleaseBuffer(plat::Direct3DBuffer9*& buffer) {
    if (buffer == nullptr) return;
    ReleaseComObjectViaMainThread(buffer, 0);
    buffer = nullptr;
}

void FreeGroupChain(MODELBUFFERRECORD*& head) {
    while (head != nullptr) {
        MODELBUFFERRECORD* next = head->next;
        ReleaseBuffer(head->vertexBuffer);
        ReleaseBuffer(head->indexBuffer);
        delete head;
        head = next;
    }
}

template <typename Entry, typename Visit>
void ForEachEntry(HANDLETABLE& table, Visit visit) {
    if (table.setUp == 0 || table.liveCount == 0) return;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<Entry*>(table.slots[index]);
        if (entry != nullptr) visit(entry);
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

}  // namespace

void ReleaseInstanceBuffers(MODELENTRY* model) {
    for (int mesh = 0; mesh < model->meshBufferCount; ++mesh) ReleaseBuffer(model->meshVertexBuffers[mesh]);
}

void ReleaseBaseBuffers(MODELBASEENTRY* base) {
    for (MODELBUFFERRECORD*& head : base->groupChains) FreeGroupChain(head);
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

// The meshes themselves come with the model loader, which this program does not have: a base holds no
// mesh to put into buffers yet, so setting up marks the (empty) groups as made.
int SetUpModelBaseBuffers(int base, int fromWorker) {
    MODELBASEENTRY* entry = BaseOf(base);
    if (entry == nullptr) return -1;
    if (!DeviceProcessesVertices() || entry->buffersMade != 0) return 0;
    entry->buffersMade = 1;
    for (MODELENTRY* model = entry->firstInstance; model != nullptr; model = model->nextOfBase)
        SetUpModelInstanceBuffers(model->head.handle, fromWorker);
    return 0;
}

int SetUpModelInstanceBuffers(int model, int /*fromWorker*/) {
    return ModelOf(model) == nullptr ? -1 : 0;
}

int ReleaseAllModelBuffers() {
    ForEachEntry<MODELBASEENTRY>(g_modelTables.bases, [](MODELBASEENTRY* base) { ReleaseBaseBuffers(base); });
    ForEachEntry<MODELENTRY>(g_modelTables.models, [](MODELENTRY* model) { ReleaseInstanceBuffers(model); });
    return 0;
}

int SetUpAllModelBuffers(int fromWorker) {
    if (g_modelTables.bases.setUp == 0) return -1;
    ForEachEntry<MODELBASEENTRY>(g_modelTables.bases, [fromWorker](MODELBASEENTRY* base) {
        SetUpModelBaseBuffers(base->head.handle, fromWorker);
    });
    return 0;
}

}  // namespace vorna
