/*
 * Keeps lights as heap records in the global table, each found through a handle built from a check
 * value, the light type bits and its table index. Allocation, removal and ChangeLightingUse set
 * lightsChanged. RefreshDeviceLights then hands out device slots pass by pass in kSlotOrder and
 * sends only records whose slot moved or that are marked changed, or all of them after
 * RequestLightResend. It also switches off slots left over from the last refresh.
 * RemoveAllLightHandles spares the default light, and only ShutDownLights removes it.
 */
#include "graphics/light/light.h"

#include <cmath>
#include <cstring>

#include "core/handle/handle_table.h"
#include "core/handle/handle_types.h"
#include "core/lifecycle/fatal_error.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/renderstate/render_state_cache.h"

namespace vorna {

LIGHTTABLE g_lightTable = {{}, 0, 0, 0, 0, 0, 0, -1, {}, 0, -1};

namespace {

constexpr int kLightTypeBits = HandleTypeBits(HTYPE_LIGHT);
// The passes of the slot assignment: directional lights first, then spot, then point lights.
constexpr std::int32_t kSlotOrder[] = {plat::D3DLIGHT_DIRECTIONAL, plat::D3DLIGHT_SPOT, plat::D3DLIGHT_POINT};
// Normalised on creation to about (0.577, -0.577, 0.577).
constexpr float kDefaultDirection[3] = {1.0f, -1.0f, 1.0f};

plat::D3DLIGHT9 NewLightValues() {
    plat::D3DLIGHT9 light{};
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Ambient = {0.33f, 0.33f, 0.33f, 0.33f};
    light.Range = 2000.0f;
    light.Falloff = 1.0f;
    light.Attenuation0 = 0.1f;
    light.Theta = 2.0f;
    light.Phi = 2.0f;
    return light;
}

int FindFreeIndex() {
    LIGHTTABLE& table = g_lightTable;
    // While topIndex is below the limit, the entry just past it is taken even when freed entries
    // lie lower; only a full top leads to the scan.
    if (table.topIndex < kMaxLights) return table.topIndex;
    for (int index = 0; index < kMaxLights; ++index) {
        if (table.records[index] == nullptr) return index;
    }
    return -1;
}

int RemoveLightAt(int index) {
    LIGHTTABLE& table = g_lightTable;
    LIGHTRECORD* record = table.records[index];
    if (record->deviceSlot >= 0) table.lightsChanged = 1;
    --table.liveCount;
    FreeTrackedMemory(record);
    table.records[index] = nullptr;
    while (table.topIndex > 0 && table.records[table.topIndex - 1] == nullptr) --table.topIndex;
    table.lightsChanged = 1;
    return 0;
}

// Sends the enabled lights of one type to the next device slots.
void AssignSlotsOfType(std::int32_t type, int resendAll) {
    LIGHTTABLE& table = g_lightTable;
    int seen = 0;
    // Stops after passing liveCount records, so the free tail is not walked.
    for (int index = 0; index < kMaxLights && seen < table.liveCount; ++index) {
        LIGHTRECORD* record = table.records[index];
        if (record == nullptr) continue;
        ++seen;
        if (record->enabled == 0 || record->light.Type != type) continue;
        const int slot = table.nextSlot;
        // Slots of 256 and above are still sent, just not recorded in slotMap.
        if (slot < kLightSlotMapSize) table.slotMap[slot] = index;
        if (record->deviceSlot != slot || record->changed != 0 || resendAll != 0) {
            record->deviceSlot = slot;
            record->changed = 0;
            ApplyLightSlot(slot, &record->light, 1);
        }
        table.highestSlot = slot;
        ++table.nextSlot;
    }
}

}  // namespace

int AllocateLightHandle() {
    LIGHTTABLE& table = g_lightTable;
    const int index = FindFreeIndex();
    if (index < 0) {
        return WriteLogFormat("ライトハンドルの数が限界数( %d )に達していて新たなハンドルを作成できません",
                              kMaxLights);
    }
    auto* record =
        static_cast<LIGHTRECORD*>(AllocTrackedMemoryZeroed(sizeof(LIGHTRECORD), __FILE__, __LINE__));
    if (record == nullptr) ExitOnFatalError("ライト用のメモリの確保に失敗しました");
    record->light = NewLightValues();
    record->deviceSlot = -1;
    record->check = table.checkCounter;
    // Wraps to 0 at kHandleCheckWrap; a reused index gets a new check, so a handle to the removed
    // light fails CheckLightHandle.
    table.checkCounter = table.checkCounter + 1 == kHandleCheckWrap ? 0 : table.checkCounter + 1;
    record->handle = ComposeHandle(record->check, kLightTypeBits, index);
    table.records[index] = record;
    ++table.liveCount;
    // Filling a lower free entry leaves topIndex as it is.
    if (index == table.topIndex) ++table.topIndex;
    record->enabled = 1;
    record->changed = 1;
    table.lightsChanged = 1;
    return record->handle;
}

int CreateDirectionalLight(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // The negated test refuses a zero length and NaN, and isfinite refuses an overflowed length,
    // such as one from a component of 1e30.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return WriteLogFormat("ライトの方向が不正です( %f, %f, %f ) in CreateDirectionalLight",
                              static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
    }
    LIGHTRECORD* record = CheckLightHandle(AllocateLightHandle());
    if (record == nullptr) return -1;
    record->light.Type = plat::D3DLIGHT_DIRECTIONAL;
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    record->light.Direction = {x / length, y / length, z / length};
    return record->handle;
}

LIGHTRECORD* CheckLightHandle(int handle) {
    const int index = DecodeHandleIndex(handle, kLightTypeBits, kMaxLights);
    if (index < 0) return nullptr;
    LIGHTRECORD* record = g_lightTable.records[index];
    // The record's check, shifted into the handle's check bits, must equal those bits.
    if (record == nullptr || (record->check << kHandleCheckShift) != (handle & HANDLE_CHECK_MASK)) {
        return nullptr;
    }
    return record;
}

int RemoveLightHandle(int handle) {
    if (CheckLightHandle(handle) == nullptr) return -1;
    return RemoveLightAt(handle & HANDLE_INDEX_MASK);
}

int RemoveAllLightHandles() {
    LIGHTTABLE& table = g_lightTable;
    // Walks down because each removal can lower topIndex.
    for (int index = table.topIndex - 1; index >= 0; --index) {
        const LIGHTRECORD* record = table.records[index];
        if (record != nullptr && record->handle != table.defaultLight) RemoveLightAt(index);
    }
    return 0;
}

int CreateDefaultLight() {
    LIGHTTABLE& table = g_lightTable;
    // Made again whenever the stored handle no longer names a live light, as after ShutDownLights.
    if (CheckLightHandle(table.defaultLight) == nullptr) {
        table.defaultLight =
            CreateDirectionalLight(kDefaultDirection[0], kDefaultDirection[1], kDefaultDirection[2]);
    }
    return table.defaultLight;
}

int ShutDownLights() {
    LIGHTTABLE& table = g_lightTable;
    RemoveAllLightHandles();
    RemoveLightHandle(table.defaultLight);
    table.defaultLight = -1;
    return 0;
}

int ChangeLightingUse(int flag) {
    // Flag 0 turns lighting off, and the flag is kept inverted.
    g_lightTable.lightingOff = flag == 0 ? 1 : 0;
    ApplyLightingRenderState(flag != 0 ? 1 : 0);
    g_lightTable.lightsChanged = 1;
    return 0;
}

int RequestLightResend() {
    g_lightTable.resendAll = 1;
    return 0;
}

int RefreshDeviceLights() {
    LIGHTTABLE& table = g_lightTable;
    // Set on every call, even when the early return follows.
    ApplyLightingRenderState(table.lightingOff != 0 ? 0 : 1);
    if (table.lightsChanged == 0 && table.resendAll == 0) return 0;
    const int previousHighest = table.highestSlot;
    table.nextSlot = 0;
    table.highestSlot = -1;
    for (const std::int32_t type : kSlotOrder) AssignSlotsOfType(type, table.resendAll);
    // Turns off slots in use last time that are now unused: an old highest of 5 and a new one of 2
    // clears slots 3, 4 and 5.
    for (int slot = table.highestSlot + 1; slot <= previousHighest; ++slot) ApplyLightSlot(slot, nullptr, 0);
    table.lightsChanged = 0;
    table.resendAll = 0;
    return 0;
}

}  // namespace vorna
