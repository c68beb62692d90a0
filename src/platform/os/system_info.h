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
    char brand[49] = {};
};

struct OsVersion {
    // The layer reports itself as a Windows-7-era NT system so that no old-system branch is taken.
    int platformId;  // 2: NT family
    int major;
    int minor;
    int build;
    std::string servicePack;
    std::string name;  // the host system's own name, for the log
};

int LogicalProcessorCount();
CpuFeatures QueryCpuFeatures();
std::uint64_t ReadTimeStampCounter();
OsVersion QueryOsVersion();
std::uint64_t TotalPhysicalMemory();
std::uint64_t AvailablePhysicalMemory();
// The OEM code page the engine's character-code type is chosen from: 932 here.
int OemCodePage();

}  // namespace plat
