/*
 * Manages the device-side buffers of the entries in the vertex and index tables. A
 * DEVICEBUFFERKIND bundles a table, a create call, a write call and a log text, so one path serves
 * both kinds. CreateDeviceBuffer makes a write-only default-pool buffer of elementSize *
 * elementCount bytes and fills it from the system copy with the kind's write call.
 * RecreateDeviceBuffers walks both tables to give entries their buffers back. ReleaseDeviceBuffers
 * walks them with the tables' delete callback, which leaves each entry and its copy in place.
 */
#include "graphics/buffer/device_buffer_objects.h"

#include "core/log/log.h"
#include "graphics/buffer/device_buffer_write.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"

namespace vorna {

namespace {

// Position, normal, diffuse and specular colours and two texture coordinate sets.
constexpr std::uint32_t kVertexBufferFormat =
    plat::D3DFVF_XYZ | plat::D3DFVF_NORMAL | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR | plat::D3DFVF_TEX2;

// The vertex buffer is handed back as the common buffer type so both kinds share one create
// signature; index buffers use the 16-bit index format.
int CreateVertexBufferOnDevice(std::uint32_t bytes, plat::Direct3DBuffer9** buffer) {
    plat::Direct3DVertexBuffer9* made = nullptr;
    const int result = CreateVertexBufferViaMainThread(bytes, plat::D3DUSAGE_WRITEONLY, kVertexBufferFormat,
                                                       plat::D3DPOOL_DEFAULT, &made, 0);
    *buffer = made;
    return result;
}

int CreateIndexBufferOnDevice(std::uint32_t bytes, plat::Direct3DBuffer9** buffer) {
    plat::Direct3DIndexBuffer9* made = nullptr;
    const int result = CreateIndexBufferViaMainThread(bytes, plat::D3DUSAGE_WRITEONLY, plat::D3DFMT_INDEX16,
                                                      plat::D3DPOOL_DEFAULT, &made, 0);
    *buffer = made;
    return result;
}

// One kind's table, device calls and log text, so a single code path handles both kinds.
struct DEVICEBUFFERKIND {
    HANDLETABLE* table;
    int (*create)(std::uint32_t bytes, plat::Direct3DBuffer9** buffer);
    int (*write)(int firstElement, const void* data, int elementCount, int handle);
    const char* createFailure;
};

const DEVICEBUFFERKIND kVertexKind{&g_deviceBufferTables.vertex, CreateVertexBufferOnDevice,
                                   WriteVertexBufferData, "頂点バッファの作成に失敗しました\n"};
const DEVICEBUFFERKIND kIndexKind{&g_deviceBufferTables.index, CreateIndexBufferOnDevice,
                                  WriteIndexBufferData, "インデックスバッファの作成に失敗しました\n"};

int CreateDeviceBuffer(const DEVICEBUFFERKIND& kind, DEVICEBUFFERENTRY* entry) {
    // An entry that already has a device buffer is left alone, so recreating twice makes nothing
    // new.
    if (entry->deviceBuffer != nullptr) return 0;
    const auto bytes =
        static_cast<std::uint32_t>(entry->elementSize) * static_cast<std::uint32_t>(entry->elementCount);
    plat::Direct3DBuffer9* made = nullptr;
    // A failed result and a null buffer both count as failure; the entry keeps no buffer.
    if (kind.create(bytes, &made) != plat::D3D_OK || made == nullptr) {
        WriteLogText(kind.createFailure);
        return -1;
    }
    entry->deviceBuffer = made;
    // The whole copy is written from element 0; if the lock fails, the buffer stays on the entry
    // unfilled and -1 comes back.
    return kind.write(0, entry->systemCopy, entry->elementCount, entry->head.handle);
}

int CreateDeviceBufferOfHandle(const DEVICEBUFFERKIND& kind, int handle) {
    // Bad or still-loading handles give -1.
    auto* entry = reinterpret_cast<DEVICEBUFFERENTRY*>(CheckLoadedHandle(kind.table, handle));
    return entry == nullptr ? -1 : CreateDeviceBuffer(kind, entry);
}

template <typename Visit>
void ForEachEntry(const HANDLETABLE& table, Visit visit) {
    // Tables never set up or empty are skipped; slots from lowestIndex to highestIndex inclusive
    // are visited and null ones passed over.
    if (table.setUp == 0 || table.liveCount == 0) return;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<DEVICEBUFFERENTRY*>(table.slots[index]);
        if (entry != nullptr) visit(entry);
    }
}

}  // namespace

bool CanHoldDeviceBuffers() {
    // Without a device this is false, whatever the flags hold.
    return DeviceExists() != 0 &&
           (g_deviceState.hardwareVertexProcessing != 0 || g_deviceState.vertexShadersUsable != 0);
}

int CreateVertexDeviceBuffer(int vertexBuffer) {
    return CreateDeviceBufferOfHandle(kVertexKind, vertexBuffer);
}

int CreateIndexDeviceBuffer(int indexBuffer) {
    return CreateDeviceBufferOfHandle(kIndexKind, indexBuffer);
}

int RecreateDeviceBuffers() {
    // When the device cannot hold buffers, nothing is made and entries keep null.
    if (!CanHoldDeviceBuffers()) return 0;
    for (const DEVICEBUFFERKIND* kind : {&kVertexKind, &kIndexKind})
        ForEachEntry(*kind->table, [kind](DEVICEBUFFERENTRY* entry) { CreateDeviceBuffer(*kind, entry); });
    return 0;
}

int ReleaseDeviceBuffers() {
    for (HANDLETABLE* table : {&g_deviceBufferTables.vertex, &g_deviceBufferTables.index})
        ForEachEntry(*table, [](DEVICEBUFFERENTRY* entry) { FreeDeviceBufferEntry(&entry->head); });
    return 0;
}

}  // namespace vorna
