/*
 * Keeps, for each kind of shader constant and each usage slot, the values that slot stored, and
 * decides per register which slot's value reaches the device. SetShaderConstants and
 * UnsetShaderConstants change one slot's values, used ranges and set flags, then settle ownership
 * register by register. SelectShaderConstantSlots recomputes every owner from the used ranges of
 * the active slots. Every path ends in UploadShaderConstants, which gathers the chosen bytes,
 * records them in the uploaded shadow and passes them to the matching device call. The shadow lets
 * ResendShaderConstants and ownerless registers repeat what the device last received.
 */
#include "graphics/shader/shader_constant_set.h"

#include <algorithm>
#include <cstring>

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

namespace {

// Register count and bytes per register of one kind; kind 2, for example, has 16 registers of 4
// bytes.
struct KindShape {
    int registers;
    int bytes;
};

// Indexed by the SHADERCONST_ values, so the order must follow the enum; no entry exceeds 256
// registers or 16 bytes, so every kind fits the fixed values and uploaded arrays.
constexpr KindShape kKindShapes[kShaderConstantKinds] = {
    {256, 16}, {16, 16}, {16, 4}, {224, 16}, {16, 16}, {16, 4},
};

// The range is [first, first + count) and must lie inside the kind; with kind 3 (224 registers),
// first 220 passes with count 4 but fails with count 5.
bool IsRange(int kind, int slot, int first, int count) {
    return kind >= 0 && kind < kShaderConstantKinds && slot >= 0 && slot < kShaderConstantSlots &&
           first >= 0 && count >= 0 && first + count <= kKindShapes[kind].registers;
}

void SendToDevice(int kind, int first, const void* values, int count) {
    // Without a device nothing is sent, but callers have already written the uploaded shadow, so
    // ResendShaderConstants can restore the values later.
    if (DeviceExists() == 0) return;
    const auto start = static_cast<std::uint32_t>(first);
    const auto registers = static_cast<std::uint32_t>(count);
    const auto* floats = static_cast<const float*>(values);
    const auto* ints = static_cast<const std::int32_t*>(values);
    // The count is passed as a register count, not a byte count; kind 5 is the one that reaches
    // the default branch.
    switch (kind) {
        case SHADERCONST_VERTEX_FLOAT:
            DeviceSetVertexShaderConstantF(start, floats, registers);
            break;
        case SHADERCONST_VERTEX_INT:
            DeviceSetVertexShaderConstantI(start, ints, registers);
            break;
        case SHADERCONST_VERTEX_BOOL:
            DeviceSetVertexShaderConstantB(start, ints, registers);
            break;
        case SHADERCONST_PIXEL_FLOAT:
            DeviceSetPixelShaderConstantF(start, floats, registers);
            break;
        case SHADERCONST_PIXEL_INT:
            DeviceSetPixelShaderConstantI(start, ints, registers);
            break;
        default:
            DeviceSetPixelShaderConstantB(start, ints, registers);
            break;
    }
}

// Inserts [first, end) into the sorted list, merging every range that overlaps or touches it.
// Example: {[0,4), [10,12)} plus [4,8) absorbs [0,4) into [0,8), then places it before [10,12).
void AddRange(SHADERCONSTANTRANGES* list, int first, int end) {
    SHADERCONSTANTRANGES merged{};
    bool placed = false;
    for (int i = 0; i < list->count; ++i) {
        const int rangeFirst = list->ranges[i].first;
        const int rangeEnd = list->ranges[i].end;
        // The test is strict, so a range ending exactly at first is not kept apart but merged.
        if (rangeEnd < first) {
            merged.ranges[merged.count++] = list->ranges[i];
        } else if (rangeFirst > end) {
            // The grown range goes in once, just before the first range that lies wholly after it.
            if (!placed)
                merged.ranges[merged.count++] = {static_cast<std::uint16_t>(first),
                                                 static_cast<std::uint16_t>(end)};
            placed = true;
            merged.ranges[merged.count++] = list->ranges[i];
        } else {
            // Overlapping or touching: swallowed into the new range.
            first = std::min(first, rangeFirst);
            end = std::max(end, rangeEnd);
        }
    }
    // Nothing lay after the new range, so it goes at the end.
    if (!placed)
        merged.ranges[merged.count++] = {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
    *list = merged;
}

// Cuts [first, end) out of every range, splitting where needed: {[0,8)} minus [2,5) leaves {[0,2),
// [5,8)}.
void RemoveRange(SHADERCONSTANTRANGES* list, int first, int end) {
    SHADERCONSTANTRANGES kept{};
    for (int i = 0; i < list->count; ++i) {
        const int rangeFirst = list->ranges[i].first;
        const int rangeEnd = list->ranges[i].end;
        // Ends are exclusive, so a range that only touches the removed one stays whole.
        if (rangeEnd <= first || rangeFirst >= end) {
            kept.ranges[kept.count++] = list->ranges[i];
            continue;
        }
        if (rangeFirst < first) {
            kept.ranges[kept.count++] = {static_cast<std::uint16_t>(rangeFirst),
                                         static_cast<std::uint16_t>(first)};
        }
        if (rangeEnd > end) {
            kept.ranges[kept.count++] = {static_cast<std::uint16_t>(end),
                                         static_cast<std::uint16_t>(rangeEnd)};
        }
    }
    *list = kept;
}

// The owners of every kind when exactly the slots of the mask are active: the highest wins.
void ComputeOwners(const SHADERCONSTANTSET& set, std::uint8_t (*owners)[kMaxShaderConstantRegisters]) {
    std::memset(owners, kNoConstantOwner,
                sizeof(std::uint8_t) * kShaderConstantKinds * kMaxShaderConstantRegisters);
    // Slots are filled in ascending order, so a higher active slot overwrites a lower one on
    // shared registers.
    for (int slot = 0; slot < kShaderConstantSlots; ++slot) {
        if (set.active[slot] == 0) continue;
        for (int kind = 0; kind < kShaderConstantKinds; ++kind) {
            FillUsedConstantRanges(&set.slots[kind][slot].used, owners[kind], slot);
        }
    }
}

}  // namespace

SHADERCONSTANTSET g_shaderConstants;

// After the memset every owner byte is 0, that is slot 0, and activeMask is 0; the loop then
// restores each slot's register count and size from kKindShapes.
int ResetShaderConstantSets(SHADERCONSTANTSET* set) {
    std::memset(set, 0, sizeof(*set));
    for (int kind = 0; kind < kShaderConstantKinds; ++kind) {
        for (SHADERCONSTANTSLOT& slot : set->slots[kind]) {
            slot.registerCount = kKindShapes[kind].registers;
            slot.registerSize = kKindShapes[kind].bytes;
        }
    }
    return 0;
}

// A count of 0 or less changes nothing; otherwise the add flag picks merging or cutting [first,
// first + count).
int UpdateUsedConstantRanges(SHADERCONSTANTRANGES* list, int add, int first, int count) {
    if (count <= 0) return 0;
    if (add != 0) {
        AddRange(list, first, first + count);
    } else {
        RemoveRange(list, first, first + count);
    }
    return 0;
}

// Writes slot into ownerMap over every register of the list; when called for several slots, the
// last call wins.
int FillUsedConstantRanges(const SHADERCONSTANTRANGES* list, std::uint8_t* ownerMap, int slot) {
    for (int i = 0; i < list->count; ++i) {
        for (int reg = list->ranges[i].first; reg < list->ranges[i].end; ++reg) {
            ownerMap[reg] = static_cast<std::uint8_t>(slot);
        }
    }
    return 0;
}

int UploadShaderConstants(int count, const void* data, SHADERCONSTANTSET* set, int kind, int first) {
    // A bad kind or an empty count is a silent 0; only a range past the kind's registers gives -1.
    if (kind < 0 || kind >= kShaderConstantKinds || count <= 0) return 0;
    if (first < 0 || first + count > kKindShapes[kind].registers) return -1;
    const int bytes = kKindShapes[kind].bytes;
    // 256 registers of 16 bytes, enough for a whole kind in one device call.
    std::uint8_t gathered[kMaxShaderConstantRegisters * kShaderConstantRegisterBytes];
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        const std::uint8_t owner = set->owner[kind][reg];
        // Given data, register i takes bytes [i * bytes, (i + 1) * bytes); without data it takes
        // its owner's stored value, or the shadow when it has no owner.
        const std::uint8_t* value = data != nullptr ? static_cast<const std::uint8_t*>(data) + i * bytes
                                    : owner != kNoConstantOwner ? set->slots[kind][owner].values[reg]
                                                                : set->uploaded[kind][reg];
        std::memcpy(&gathered[i * bytes], value, static_cast<std::size_t>(bytes));
        // The shadow is updated even without a device, so it always holds what should be on the
        // device.
        std::memcpy(set->uploaded[kind][reg], value, static_cast<std::size_t>(bytes));
    }
    SendToDevice(kind, first, gathered, count);
    return 0;
}

// Null data makes each register send its owner's value or its shadow.
int ResendShaderConstants(SHADERCONSTANTSET* set) {
    for (int kind = 0; kind < kShaderConstantKinds; ++kind) {
        UploadShaderConstants(kKindShapes[kind].registers, nullptr, set, kind, 0);
    }
    return 0;
}

int SelectShaderConstantSlots(SHADERCONSTANTSET* set, std::uint32_t mask) {
    // The same mask as before changes nothing.
    if (mask == set->activeMask) return 0;
    set->activeMask = mask;
    // Only bits 0 to 3 are read; higher bits are still kept in activeMask.
    for (int slot = 0; slot < kShaderConstantSlots; ++slot) set->active[slot] = (mask >> slot) & 1;
    std::uint8_t owners[kShaderConstantKinds][kMaxShaderConstantRegisters];
    ComputeOwners(*set, owners);
    for (int kind = 0; kind < kShaderConstantKinds; ++kind) {
        // Runs of registers that a slot takes over; registers that lose every owner keep their device value.
        const int registers = kKindShapes[kind].registers;
        int reg = 0;
        while (reg < registers) {
            const auto changes = [&](int at) {
                return owners[kind][at] != kNoConstantOwner && owners[kind][at] != set->owner[kind][at];
            };
            // Only registers that gain a different real owner are sent; a register whose owner
            // becomes none is skipped here.
            if (!changes(reg)) {
                ++reg;
                continue;
            }
            int end = reg + 1;
            while (end < registers && changes(end)) ++end;
            // The new owners must be in place first, because UploadShaderConstants reads
            // set->owner to pick values.
            std::memcpy(&set->owner[kind][reg], &owners[kind][reg], static_cast<std::size_t>(end - reg));
            UploadShaderConstants(end - reg, nullptr, set, kind, reg);
            reg = end;
        }
        // This copy also clears registers that lost every owner, so they read kNoConstantOwner
        // afterwards.
        std::memcpy(set->owner[kind], owners[kind], sizeof(owners[kind]));
    }
    return 0;
}

int SetShaderConstants(SHADERCONSTANTSET* set, int kind, int slot, int first, const void* data, int count,
                       int use) {
    if (!IsRange(kind, slot, first, count) || data == nullptr) return -1;
    SHADERCONSTANTSLOT& storage = set->slots[kind][slot];
    // With use 0, the values are stored but the used ranges stay as they were, so a later
    // SelectShaderConstantSlots does not give these registers to the slot.
    if (use != 0) UpdateUsedConstantRanges(&storage.used, 1, first, count);
    const int bytes = kKindShapes[kind].bytes;
    bool higherOwner = false;
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        std::memcpy(storage.values[reg], static_cast<const std::uint8_t*>(data) + i * bytes,
                    static_cast<std::size_t>(bytes));
        // UnsetShaderConstants uses these flags to find a lower slot to fall back on.
        set->setBySlot[kind][slot][reg] = 1;
        // An inactive slot only stores values; ownership and the device stay as they are.
        if (set->active[slot] == 0) continue;
        std::uint8_t& owner = set->owner[kind][reg];
        // The slot takes registers that have no owner or whose owner is the same or a lower slot;
        // a higher slot keeps its own.
        if (owner == kNoConstantOwner || owner <= slot) {
            owner = static_cast<std::uint8_t>(slot);
        } else {
            higherOwner = true;
        }
    }
    // When any register belongs to a higher slot, null data makes every register send its owner's
    // value, so the higher slot's values are not overwritten.
    if (set->active[slot] != 0) UploadShaderConstants(count, higherOwner ? nullptr : data, set, kind, first);
    return 0;
}

int UnsetShaderConstants(SHADERCONSTANTSET* set, int kind, int slot, int first, int count) {
    if (!IsRange(kind, slot, first, count)) return -1;
    UpdateUsedConstantRanges(&set->slots[kind][slot].used, 0, first, count);
    bool passed = false;
    for (int reg = first; reg < first + count; ++reg) {
        set->setBySlot[kind][slot][reg] = 0;
        std::uint8_t& owner = set->owner[kind][reg];
        // Registers owned by another slot are left alone, but their set flags for this slot are
        // still cleared.
        if (owner != slot) continue;
        owner = kNoConstantOwner;
        // The nearest lower slot whose set flag is on takes the register; with none left, it stays
        // without an owner and the device keeps its last value.
        for (int lower = slot - 1; lower >= 0; --lower) {
            if (set->setBySlot[kind][lower][reg] == 0) continue;
            owner = static_cast<std::uint8_t>(lower);
            passed = true;
            break;
        }
    }
    // One upload covers the whole range once any register passed; registers without an owner
    // resend their shadow.
    if (passed) UploadShaderConstants(count, nullptr, set, kind, first);
    return 0;
}

}  // namespace vorna
