// The system-information block: the OS, the processors and their features, measured once at start-up,
// written to the log and kept in the window state for graphics, sound and the software renderer.
#pragma once

#include <cstdint>

#include "platform/os/system_info.h"

namespace vorna {

// OS version codes; comparisons are numeric (Vista and later: OSVER_VISTA and above). Systems later
// than Windows 7 keep the code OSVER_WIN31.
inline constexpr std::int32_t OSVER_WIN31 = 0;
inline constexpr std::int32_t OSVER_WIN95 = 1;
inline constexpr std::int32_t OSVER_WIN98 = 2;
inline constexpr std::int32_t OSVER_WINME = 3;
inline constexpr std::int32_t OSVER_NT351 = 0x104;
inline constexpr std::int32_t OSVER_NT40 = 0x105;
inline constexpr std::int32_t OSVER_WIN2000 = 0x106;
inline constexpr std::int32_t OSVER_WINXP = 0x107;
inline constexpr std::int32_t OSVER_VISTA = 0x108;
inline constexpr std::int32_t OSVER_WIN7 = 0x109;

struct OSIDENTITY {
    std::int32_t code;  // OSVER_*
    char name[32];      // "Windows" followed by the version, e.g. "Windows7"
};

OSIDENTITY IdentifyOsVersion(const plat::OsVersion& version);

// Logs the system information and keeps it in g_windowState; raises the multimedia timer period to its
// minimum.
int LogSystemInformation();
// The processor part of it, for the features given: speed measurement (with a time-stamp counter),
// feature lines and flags, vendor and brand.
void LogProcessorInformation(const plat::CpuFeatures& features);

}  // namespace vorna
