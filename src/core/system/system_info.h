// What the engine knows of the machine: the system texts and memory, the processor (count, speed, the
// instruction-set flags the pixel loops choose by), the OS code, and the clocks chosen at start-up.
// Written by the system-information step and the window creation, read everywhere; it lives from the
// first start to the end of the process, so a later start sees what an earlier one measured.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kOsDescriptionBytes = 512;
inline constexpr int kProcessorNameBytes = 256;

struct SYSTEMINFO {
    char osDescription[kOsDescriptionBytes];
    char processorName[kProcessorNameBytes];
    std::int32_t processorMhz;
    std::uint64_t availablePhysicalMemory;
    std::uint64_t totalPhysicalMemory;
    std::int32_t processorCount;  // logical processors
    std::int32_t osVersionCode;   // OSVER_*
    std::int32_t mmx;
    std::int32_t sse;
    std::int32_t sse2;
    std::int32_t tscAvailable;
    std::int64_t tscTicksPerSecond;
    // The clock: the performance counter when it is finer than the multimedia timer.
    std::int32_t usePerformanceCounter;
    std::int64_t performanceFrequency;
};

extern SYSTEMINFO g_systemInfo;

}  // namespace vorna
