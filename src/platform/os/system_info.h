// What the machine is, in the terms the engine asks for.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct CpuFeatures {
    bool cpuid = false;
    bool tsc = false;
    bool mmx = false;
    bool sse = false;
    bool sse2 = false;
    char vendor[13] = {};
    char brand[49] = {};  // empty when the processor reports none
};

inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWindows9x = 1;
inline constexpr int kPlatformNt = 2;

struct OsVersion {
    // The layer reports itself as a Windows-7-era NT system so that no old-system branch is taken.
    int platformId;
    int major;
    int minor;
    int build;
    std::string servicePack;  // in place of a service-pack text: the host system's name and release
    std::string name;         // the host system's own name and release, e.g. "Linux 6.1.0"
};

int LogicalProcessorCount();
CpuFeatures QueryCpuFeatures();
// The processor's time-stamp counter (the performance counter where the processor has none).
std::uint64_t ReadTimeStampCounter();
OsVersion QueryOsVersion();
std::uint64_t TotalPhysicalMemory();
// Memory the system could hand out without swapping.
std::uint64_t AvailablePhysicalMemory();
// The OEM code page the engine's character-code type is chosen from: 932 here.
int OemCodePage();

}  // namespace plat
