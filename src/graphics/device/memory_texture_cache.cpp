/*
 * Keeps a fixed table of system-memory dynamic textures keyed by width, height, level count and
 * format index. Acquiring scans the used slots for an idle match to lend; failing that it fills a
 * free slot, or evicts the least-used idle slot when all 2048 are taken. Giving a texture back
 * only clears busy, so the texture stays cached. Both entry points go through
 * CallOnMainThreadIfWorker. usedCount has to equal the number of slots with used set, because the
 * scan stops once it has seen that many.
 */
#include "graphics/device/memory_texture_cache.h"

#include "core/async/main_thread_call.h"
#include "core/log/log.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

// A global with no initialiser is zeroed, so every slot starts unused and usedCount starts at 0.
MEMORYTEXTURECACHE g_memoryTextures;

namespace {

constexpr int kNone = -1;

bool SameShape(const MEMORYTEXTURESLOT& slot, int width, int height, int levels, int formatIndex) {
    return slot.width == width && slot.height == height && slot.levels == levels &&
           slot.formatIndex == formatIndex;
}

int Lend(int index) {
    MEMORYTEXTURESLOT& slot = g_memoryTextures.slots[index];
    // useCount counts every loan over the slot's life and decides eviction.
    ++slot.useCount;
    slot.busy = 1;
    return index;
}

void ClearSlot(MEMORYTEXTURESLOT& slot) {
    if (slot.texture != nullptr) ReleaseComObject(slot.texture);
    // Resets every field, useCount included, to zero.
    slot = MEMORYTEXTURESLOT{};
}

// The idle slot used least (the later one of equals), emptied; -1 when every slot is lent out.
int Evict() {
    int chosen = kNone;
    for (int i = 0; i < kMemoryTextureSlots; ++i) {
        const MEMORYTEXTURESLOT& slot = g_memoryTextures.slots[i];
        if (slot.used == 0 || slot.busy != 0) continue;
        // <= lets a later slot with an equal count replace the earlier choice.
        if (chosen == kNone || slot.useCount <= g_memoryTextures.slots[chosen].useCount) chosen = i;
    }
    if (chosen == kNone) return kNone;
    ClearSlot(g_memoryTextures.slots[chosen]);
    --g_memoryTextures.usedCount;
    return chosen;
}

int Fill(int index, int width, int height, int levels, int formatIndex) {
    MEMORYTEXTURESLOT& slot = g_memoryTextures.slots[index];
    plat::Direct3DTexture9* texture = nullptr;
    if (DeviceCreateTexture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            static_cast<std::uint32_t>(levels), plat::D3DUSAGE_DYNAMIC,
                            g_deviceState.textureFormats[formatIndex], plat::D3DPOOL_SYSTEMMEM, &texture,
                            nullptr) != plat::D3D_OK) {
        // The caller gets WriteLogText's result in place of a slot index.
        return WriteLogText("メモリテクスチャの作成に失敗しました\n");
    }
    // Field order: used, busy, width, height, levels, formatIndex, useCount, texture; the new slot
    // starts lent out with one use.
    slot = MEMORYTEXTURESLOT{1,
                             1,
                             static_cast<std::int16_t>(width),
                             static_cast<std::int16_t>(height),
                             static_cast<std::uint8_t>(levels),
                             static_cast<std::uint8_t>(formatIndex),
                             1,
                             texture};
    ++g_memoryTextures.usedCount;
    return index;
}

int AcquireOnMainThread(int width, int height, int levels, int formatIndex) {
    // Rejects sizes and counts that the int16 and uint8 slot fields cannot hold, e.g. a width of
    // 40000, and format indexes outside the device's list.
    if (DeviceExists() == 0 || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX ||
        levels <= 0 || levels > UINT8_MAX || formatIndex < 0 || formatIndex >= kTexFormatListSize) {
        return kNone;
    }
    int firstFree = kNone;
    int seen = 0;
    int busyMatches = 0;
    int index = 0;
    // The scan ends after usedCount used slots, so slots past the last used one are never visited;
    // index is left just past the last slot checked.
    for (; index < kMemoryTextureSlots && seen < g_memoryTextures.usedCount; ++index) {
        const MEMORYTEXTURESLOT& slot = g_memoryTextures.slots[index];
        if (slot.used == 0) {
            if (firstFree == kNone) firstFree = index;
            continue;
        }
        ++seen;
        // A slot whose texture went with a device reset has nothing to lend.
        if (slot.texture == nullptr || !SameShape(slot, width, height, levels, formatIndex)) continue;
        if (slot.busy == 0) return Lend(index);
        // Sixteen slots of this shape are already lent, so no new one is made.
        if (++busyMatches == kMaxLoansOfOneShape) return kNone;
    }
    // With no free slot seen, the slot after the scanned range is taken; with the table full,
    // eviction picks instead and may find none.
    int target = firstFree != kNone ? firstFree : index;
    if (g_memoryTextures.usedCount >= kMemoryTextureSlots) target = Evict();
    // Covers an eviction that found every slot lent, and an index past the table.
    if (target == kNone || target >= kMemoryTextureSlots) return kNone;
    return Fill(target, width, height, levels, formatIndex);
}

struct MEMORYTEXTURESHAPE {
    int width;
    int height;
    int levels;
    int formatIndex;
};

int RunAcquireMemoryTextureRequest(MAINTHREADCALL* request) {
    const auto& shape = *static_cast<const MEMORYTEXTURESHAPE*>(request->data);
    return AcquireOnMainThread(shape.width, shape.height, shape.levels, shape.formatIndex);
}

int RunReleaseMemoryTextureRequest(MAINTHREADCALL* request) {
    const int slot = *static_cast<const int*>(request->data);
    // An out-of-range slot, including -1 from a failed acquire, is ignored; the texture and
    // useCount stay for reuse.
    if (slot >= 0 && slot < kMemoryTextureSlots) g_memoryTextures.slots[slot].busy = 0;
    return 0;
}

}  // namespace

int AcquireMemoryTexture(int width, int height, int levels, int formatIndex, int fromWorker) {
    MEMORYTEXTURESHAPE shape{width, height, levels, formatIndex};
    // shape lives in this frame; the request reads it through request->data before the call
    // returns.
    return CallOnMainThreadIfWorker(fromWorker, RunAcquireMemoryTextureRequest, &shape);
}

int ReleaseMemoryTexture(int slot, int fromWorker) {
    return CallOnMainThreadIfWorker(fromWorker, RunReleaseMemoryTextureRequest, &slot);
}

int FreeAllMemoryTextures() {
    // Every slot, used or not, is cleared and its texture released.
    for (MEMORYTEXTURESLOT& slot : g_memoryTextures.slots) ClearSlot(slot);
    g_memoryTextures.usedCount = 0;
    return 0;
}

}  // namespace vorna
