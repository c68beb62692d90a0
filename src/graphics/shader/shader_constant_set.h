// Shader-constant sets: every writer of shader constant registers (device defaults, lights, material, fog,
// transforms, built-in shaders, graph filters) stores into one of four usage slots; each register belongs
// to the highest active slot that uses it, and only the owner's value reaches the device, so that one
// writer cannot destroy another's values.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kShaderConstantKinds = 6;
inline constexpr int kShaderConstantSlots = 4;
inline constexpr int kMaxShaderConstantRegisters = 256;
inline constexpr int kShaderConstantRegisterBytes = 16;
inline constexpr std::uint8_t kNoConstantOwner = 255;

// The kinds, in the order of the device calls that send them.
enum : int {
    SHADERCONST_VERTEX_FLOAT = 0,
    SHADERCONST_VERTEX_INT = 1,
    SHADERCONST_VERTEX_BOOL = 2,
    SHADERCONST_PIXEL_FLOAT = 3,
    SHADERCONST_PIXEL_INT = 4,
    SHADERCONST_PIXEL_BOOL = 5,
};

// Sorted, disjoint register ranges [first, end).
struct SHADERCONSTANTRANGES {
    struct {
        std::uint16_t first;
        std::uint16_t end;
    } ranges[kMaxShaderConstantRegisters];
    std::int32_t count;
};

struct SHADERCONSTANTSLOT {
    SHADERCONSTANTRANGES used;
    std::int32_t registerCount;
    std::int32_t registerSize;  // bytes
    std::uint8_t values[kMaxShaderConstantRegisters][kShaderConstantRegisterBytes];
};

struct SHADERCONSTANTSET {
    std::int32_t active[kShaderConstantSlots];
    std::uint32_t activeMask;
    SHADERCONSTANTSLOT slots[kShaderConstantKinds][kShaderConstantSlots];
    std::uint8_t setBySlot[kShaderConstantKinds][kShaderConstantSlots][kMaxShaderConstantRegisters];
    std::uint8_t uploaded[kShaderConstantKinds][kMaxShaderConstantRegisters][kShaderConstantRegisterBytes];
    std::uint8_t owner[kShaderConstantKinds][kMaxShaderConstantRegisters];  // slot, or kNoConstantOwner
};

// The engine's one set, reset with slot 0 selected at every graphics start.
extern SHADERCONSTANTSET g_shaderConstants;

int ResetShaderConstantSets(SHADERCONSTANTSET* set);
// Bit n of the mask activates slot n; registers whose owner changes get their new owner's value.
int SelectShaderConstantSlots(SHADERCONSTANTSET* set, std::uint32_t mask);
// Stores count registers of the slot (with use set, the range enters the slot's used ranges) and sends
// them when the slot is active. -1 for a kind, slot or range outside the set.
int SetShaderConstants(SHADERCONSTANTSET* set, int kind, int slot, int first, const void* data, int count,
                       int use);
// Gives the range up; registers the slot owned pass to the nearest lower slot that set them. -1 as above.
int UnsetShaderConstants(SHADERCONSTANTSET* set, int kind, int slot, int first, int count);
// Sends registers to the device: the data given, or with null each register's owner's value (a register
// without owner sends what was last sent for it). A kind above 5 does nothing; -1 for registers outside
// the kind.
int UploadShaderConstants(int count, const void* data, SHADERCONSTANTSET* set, int kind, int first);
// Sends every register of every kind again, as after a device rebuild (a new device starts with zeros).
int ResendShaderConstants(SHADERCONSTANTSET* set);
int UpdateUsedConstantRanges(SHADERCONSTANTRANGES* list, int add, int first, int count);
int FillUsedConstantRanges(const SHADERCONSTANTRANGES* list, std::uint8_t* ownerMap, int slot);

}  // namespace vorna
