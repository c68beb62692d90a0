// Lights of 3D drawing, kept by the engine in a fixed table of its own and handed to the device only when
// 3D is drawn: enabled lights take device light slots in a fixed order by type (directional, then spot,
// then point), and only a light whose slot or contents changed is sent again.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_types.h"

namespace vorna {

inline constexpr int kMaxLights = 4096;
inline constexpr int kLightSlotMapSize = 256;

struct LIGHTRECORD {
    std::int32_t check;
    std::int32_t handle;
    plat::D3DLIGHT9 light;
    std::int32_t deviceSlot;  // the device slot it was last sent to; -1 none
    std::int32_t enabled;
    std::int32_t changed;  // 1: must be sent again
};

struct LIGHTTABLE {
    LIGHTRECORD* records[kMaxLights];  // null: free
    std::int32_t liveCount;
    std::int32_t topIndex;      // one past the highest used index
    std::int32_t checkCounter;  // 0..1022
    std::int32_t lightsChanged;
    std::int32_t resendAll;  // set by the device restore: every enabled light goes out again
    std::int32_t lightingOff;
    std::int32_t defaultLight;                // -1 when none
    std::int32_t slotMap[kLightSlotMapSize];  // device slot -> table index
    std::int32_t nextSlot;
    std::int32_t highestSlot;  // -1 when none
};

extern LIGHTTABLE g_lightTable;

// A new enabled light of type 0 with the default colours and ranges: its handle, or -1 when every entry
// of the table holds a light. A record that cannot be allocated ends the program.
int AllocateLightHandle();
// A directional light along (x, y, z), normalised: its handle, or -1 (also for a zero direction).
int CreateDirectionalLight(float x, float y, float z);
// The record of a valid light handle, else null.
LIGHTRECORD* CheckLightHandle(int handle);
int RemoveLightHandle(int handle);
// Removes every light but the default light. 0.
int RemoveAllLightHandles();
// The draw-settings reset: the default light along (1, -1, 1), made when none exists. Its handle or -1.
int CreateDefaultLight();
// The graphics shut-down: every light, the default light included, is removed. 0.
int ShutDownLights();
int ChangeLightingUse(int flag);
// The device restore: every enabled light is sent again at the next refresh.
int RequestLightResend();
// Brings the device's lights up to date before a draw with lighting in use. 0.
int RefreshDeviceLights();

}  // namespace vorna
