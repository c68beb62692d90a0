/*
 * Manages shader handles in a handle table, each entry keeping a copy of its code and the device
 * object made from it. Every creation path allocates a handle and then runs LoadShaderIntoHandle,
 * which copies the code, asks the main-thread helpers for the device object and reads the constant
 * table. The async path packs the arguments into a job, and RunShaderLoadJob unpacks them in the
 * same order on a worker. ApplyShaderHandle binds through the render-state cache, and
 * ReleaseShaderObjects and RecreateShaderObjects drop and rebuild the objects around a device
 * rebuild.
 */
#include "graphics/shader/shader_handles.h"

#include <cstring>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/handle/handle_types.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/shader/embedded_shaders.h"

namespace vorna {

namespace {

constexpr std::uint32_t kCommentToken = 0xFFFE;
constexpr std::uint32_t kLowHalf = 0xFFFF;
constexpr int kConstantCountByte = 24;
constexpr int kConstantDescriptionsByte = 40;
constexpr std::uint32_t kShaderModel3 = 0x300;

int InitShaderEntry(HANDLEHEAD* /*entry*/) {
    return 0;
}

// All three must hold: a device, programmable shaders in the render cache, and an initialised
// screen.
bool CanMakeShaders() {
    return DeviceExists() != 0 && g_renderCache.programmableShaders != 0 && g_screenState.initialised != 0;
}

// A comment block right after the version token is where compiled code keeps its constant table: the
// count at byte 24, the descriptions from byte 40.
void ReadConstantTable(SHADERENTRY* entry) {
    // Cleared first, so code without a table leaves 0 and null.
    entry->constantCount = 0;
    entry->constantDescriptions = nullptr;
    const std::uint32_t* code = entry->code;
    // Requires at least 40 bytes, which covers the count at bytes 24 to 27, and only the low 16
    // bits of the second token are compared with the comment token.
    if (entry->codeBytes < kConstantDescriptionsByte || (code[1] & kLowHalf) != kCommentToken) return;
    std::memcpy(&entry->constantCount, reinterpret_cast<const std::uint8_t*>(code) + kConstantCountByte,
                sizeof(std::int32_t));
    entry->constantDescriptions = reinterpret_cast<const std::uint8_t*>(code) + kConstantDescriptionsByte;
}

// Null when the main-thread creation fails; fromWorker is passed on to the helper.
plat::Unknown* MakeDeviceShader(int vertexFlag, const std::uint32_t* code, int fromWorker) {
    if (vertexFlag != 0) {
        plat::Direct3DVertexShader9* shader = nullptr;
        return CreateVertexShaderViaMainThread(code, &shader, fromWorker) == 0 ? shader : nullptr;
    }
    plat::Direct3DPixelShader9* shader = nullptr;
    return CreatePixelShaderViaMainThread(code, &shader, fromWorker) == 0 ? shader : nullptr;
}

// Returns the byte count of the parameters; the write order of handle, code, size, vertexFlag and
// freeCode must match RunShaderLoadJob's reads.
int PackShaderJob(ASYNCJOB* job, int handle, const void* code, int size, int vertexFlag, int freeCode) {
    int bytes = 0;
    PutJobParamInt(job, &bytes, handle);
    PutJobParamPointer(job, &bytes, code);
    PutJobParamInt(job, &bytes, size);
    PutJobParamInt(job, &bytes, vertexFlag);
    PutJobParamInt(job, &bytes, freeCode);
    return bytes;
}

int QueueShaderJob(int handle, const void* code, int size, int vertexFlag, int freeCode) {
    // The first pack, with a null job, only gives the size to allocate; the second writes into the
    // allocated job.
    ASYNCJOB* job = AllocateAsyncJob(PackShaderJob(nullptr, handle, code, size, vertexFlag, freeCode));
    if (job == nullptr) return -1;
    PackShaderJob(job, handle, code, size, vertexFlag, freeCode);
    job->callback = RunShaderLoadJob;
    // Holding the queue's lock keeps a worker from taking the job before the handle counts as loading.
    EnterLock(&g_asyncLoad.lock);
    const int queued = QueueAsyncJob(job);
    if (queued == 0) AddPendingLoad(&g_shaderTable, handle, job->index);
    LeaveLock(&g_asyncLoad.lock);
    // A job that was not queued is freed here; the caller frees the handle.
    if (queued != 0) FreeTrackedMemory(job);
    return queued;
}

// -1 for an unknown handle, a handle of the other kind, a handle whose object is still null
// (loading or released), or no device.
int ApplyShaderHandle(int handle, int vertexFlag) {
    SHADERENTRY* entry = GetShaderEntry(handle, vertexFlag);
    if (entry == nullptr || entry->object == nullptr || DeviceExists() == 0) return -1;
    RENDERSTATECACHE& cache = g_renderCache;
    if (vertexFlag != 0) {
        auto* shader = static_cast<plat::Direct3DVertexShader9*>(entry->object);
        // The cache skips a device call when the shader is already bound, unless force is set.
        if (cache.vertexShader != shader || cache.force != 0) {
            DeviceSetVertexShader(shader);
            cache.vertexShader = shader;
        }
        return 0;
    }
    auto* shader = static_cast<plat::Direct3DPixelShader9*>(entry->object);
    if (cache.pixelShader != shader || cache.force != 0) {
        DeviceSetPixelShader(shader);
        cache.pixelShader = shader;
    }
    return 0;
}

// A shader going away is first taken off the device, so that the cache never names a freed object.
void UnbindFromDevice(plat::Unknown* object) {
    RENDERSTATECACHE& cache = g_renderCache;
    if (object == nullptr || DeviceExists() == 0) return;
    if (object == cache.vertexShader) {
        DeviceSetVertexShader(nullptr);
        cache.vertexShader = nullptr;
    }
    if (object == cache.pixelShader) {
        DeviceSetPixelShader(nullptr);
        cache.pixelShader = nullptr;
    }
}

template <typename Visit>
void ForEachShaderEntry(Visit visit) {
    const HANDLETABLE& table = g_shaderTable;
    // Does nothing before the table is set up or while it has no live entries, and skips empty
    // slots between the lowest and highest index.
    if (table.setUp == 0 || table.liveCount == 0) return;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<SHADERENTRY*>(table.slots[index]);
        if (entry != nullptr) visit(entry);
    }
}

}  // namespace

HANDLETABLE g_shaderTable;

int StartUpShaderHandles() {
    // Registers InitShaderEntry and FreeShaderEntry as the table's callbacks for this handle type.
    return SetUpHandleTableOfType(&g_shaderTable, HTYPE_SHADER, sizeof(SHADERENTRY), InitShaderEntry,
                                  FreeShaderEntry);
}

int ShutDownShaderHandles() {
    if (g_shaderTable.setUp == 0) return 0;
    // The handles are freed before the table itself is shut down.
    FreeAllHandles(&g_shaderTable, nullptr);
    ShutDownHandleTable(&g_shaderTable);
    return 0;
}

int FreeShaderEntry(HANDLEHEAD* head) {
    auto* entry = reinterpret_cast<SHADERENTRY*>(head);
    // User bindings naming this handle are reset to 0 so they do not refer to a handle that is
    // gone.
    if (g_userShaderBindings.vertexShader == head->handle) g_userShaderBindings.vertexShader = 0;
    if (g_userShaderBindings.pixelShader == head->handle) g_userShaderBindings.pixelShader = 0;
    FreeTrackedMemory(entry->code);
    entry->code = nullptr;
    if (entry->object != nullptr) {
        // Taken off the device and out of the cache before the object is released.
        UnbindFromDevice(entry->object);
        ReleaseComObjectViaMainThread(entry->object, 0);
        entry->object = nullptr;
    }
    return 0;
}

SHADERENTRY* GetShaderEntry(int handle, int vertexFlag) {
    auto* entry = reinterpret_cast<SHADERENTRY*>(CheckLoadedHandle(&g_shaderTable, handle));
    // vertexFlag is reduced to 0 or 1 before it is compared with isVertex.
    if (entry == nullptr || entry->isVertex != (vertexFlag != 0 ? 1 : 0)) return nullptr;
    return entry;
}

// The code is copied before the device sees it: archive files and callers' blocks need not be aligned
// to the code's 32-bit tokens.
int LoadShaderIntoHandle(int handle, int fromWorker, int size, int vertexFlag, const void* code,
                         int freeCode) {
    // A worker looks the entry up with FindHandleEntry, while the handle is still listed as a
    // pending load; the direct path uses CheckLoadedHandle.
    auto* entry = reinterpret_cast<SHADERENTRY*>(fromWorker != 0 ? FindHandleEntry(&g_shaderTable, handle)
                                                                 : CheckLoadedHandle(&g_shaderTable, handle));
    std::uint32_t* copy = nullptr;
    plat::Unknown* object = nullptr;
    if (entry != nullptr && code != nullptr && size > 0) {
        copy = static_cast<std::uint32_t*>(
            AllocTrackedMemoryZeroed(static_cast<std::size_t>(size), __FILE__, __LINE__));
        if (copy == nullptr) WriteLogText("メモリの確保に失敗しました");
    }
    if (copy != nullptr) {
        std::memcpy(copy, code, static_cast<std::size_t>(size));
        object = MakeDeviceShader(vertexFlag, copy, fromWorker);
        if (object == nullptr) WriteLogText("頂点シェーダーの作成に失敗しました\n");
    }
    // With freeCode set, the caller's block is freed on every outcome, including failure, so the
    // caller must not touch it afterwards.
    if (freeCode != 0) FreeTrackedMemory(const_cast<void*>(code));
    // On failure the entry is left as it was and the copy, if any, is freed.
    if (object == nullptr) {
        FreeTrackedMemory(copy);
        return -1;
    }
    entry->isVertex = vertexFlag != 0 ? 1 : 0;
    entry->code = copy;
    entry->codeBytes = size;
    entry->object = object;
    // Runs last, because it reads the code and codeBytes just stored.
    ReadConstantTable(entry);
    return 0;
}

int RunShaderLoadJob(ASYNCJOB* job) {
    int offset = 0;
    const int handle = GetJobParamInt(job, &offset);
    const void* code = GetJobParamPointer(job, &offset);
    const int size = GetJobParamInt(job, &offset);
    const int vertexFlag = GetJobParamInt(job, &offset);
    const int freeCode = GetJobParamInt(job, &offset);
    const int result = LoadShaderIntoHandle(handle, 1, size, vertexFlag, code, freeCode);
    // The pending mark is removed before a failed handle is freed; the job itself always reports
    // 0.
    RemovePendingLoad(&g_shaderTable, handle);
    if (result != 0) FreeHandle(&g_shaderTable, handle);
    return 0;
}

int CreateShaderHandleFromCode(int vertexFlag, const void* code, int size, int freeCode, int async,
                               int fromWorker) {
    if (!CanMakeShaders()) return -1;
    const int handle = AllocateHandle(&g_shaderTable, -1);
    if (handle < 0) return -1;
    int result = 0;
    // A caller already on a worker loads directly, even with the async flag.
    if (async == 0 || fromWorker != 0) {
        result = LoadShaderIntoHandle(handle, fromWorker, size, vertexFlag, code, freeCode);
    } else {
        // After queuing, the handle is returned at once while its object is still null; a failed
        // job frees the handle later.
        result = QueueShaderJob(handle, code, size, vertexFlag, freeCode);
    }
    if (result != 0) {
        FreeHandle(&g_shaderTable, handle);
        return -1;
    }
    return handle;
}

int CreateShaderFromArchive(const char* fileName, int vertexFlag) {
    const void* code = nullptr;
    std::uint32_t size = 0;
    // A nonzero result from FindEmbeddedShaderFile means the name was not found; the archive keeps
    // ownership of the code, so freeCode is 0 below.
    if (FindEmbeddedShaderFile(fileName, &code, &size) != 0 || !CanMakeShaders()) return -1;
    const int handle = AllocateHandle(&g_shaderTable, -1);
    if (handle < 0) return -1;
    if (LoadShaderIntoHandle(handle, 0, static_cast<int>(size), vertexFlag, code, 0) != 0) {
        FreeHandle(&g_shaderTable, handle);
        return -1;
    }
    return handle;
}

int CreateShaderFromRgbaMixPack(int pattern) {
    if (pattern < 0 || pattern >= kRgbaMixPatterns) return -1;
    const EMBEDDEDSHADERS& packs = g_embeddedShaders;
    if (packs.rgbaMixCode[pattern] == nullptr) return -1;
    // Always a pixel shader, made synchronously from the pack's own block.
    return CreateShaderHandleFromCode(0, packs.rgbaMixCode[pattern], packs.rgbaMixSize[pattern], 0, 0, 0);
}

int ApplyVertexShaderHandle(int handle) {
    return ApplyShaderHandle(handle, 1);
}

int ApplyPixelShaderHandle(int handle) {
    return ApplyShaderHandle(handle, 0);
}

int QueryShaderModelVersion() {
    // Caps are still queried when there is no device, as long as the Direct3D object exists.
    if (DeviceExists() != 0 && g_renderCache.programmableShaders == 0) return 0;
    plat::D3DCAPS9 caps{};
    if (g_deviceState.direct3d == nullptr ||
        QueryAdapterDeviceCaps(ChosenAdapter(), plat::D3DDEVTYPE_HAL, &caps) != 0) {
        return 0;
    }
    // Only the low 16 bits of each version are compared with 0x300, and both kinds must reach it.
    const bool model3 = (caps.VertexShaderVersion & kLowHalf) >= kShaderModel3 &&
                        (caps.PixelShaderVersion & kLowHalf) >= kShaderModel3;
    return model3 ? 300 : 200;
}

int RecreateShaderObjects() {
    ForEachShaderEntry([](SHADERENTRY* entry) {
        // Only entries that keep code but have no object are rebuilt; an entry whose creation
        // fails stays null.
        if (entry->code != nullptr && entry->object == nullptr)
            entry->object = MakeDeviceShader(entry->isVertex, entry->code, 0);
    });
    return 0;
}

int ReleaseShaderObjects() {
    ForEachShaderEntry([](SHADERENTRY* entry) {
        if (entry->object == nullptr) return;
        // Released directly, not through the main thread; code and entry stay so
        // RecreateShaderObjects can rebuild.
        ReleaseComObject(entry->object);
        entry->object = nullptr;
    });
    return 0;
}

}  // namespace vorna
