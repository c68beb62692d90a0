/*
 * Reports machine facts from POSIX queries and /proc/meminfo, and on x86 builds from the CPUID and
 * RDTSC instructions. Memory sizes are page counts times the page size, with the kernel's
 * MemAvailable figure preferred for free memory. The OS version carries fixed NT numbers plus the
 * host's uname text, and the OEM code page is fixed.
 */
#include "platform/os/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/os/clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAT_HAS_CPUID 1
#else
#define PLAT_HAS_CPUID 0
#endif

namespace plat {
namespace {

constexpr int kReportedMajor = 6;
constexpr int kReportedMinor = 1;
constexpr int kReportedBuild = 7601;
constexpr int kOemCodePage = 932;

std::uint64_t PageBytes(long pages) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A failed sysconf gives -1, so a nonpositive count or page size yields 0 rather than a
    // wrapped product; 262144 pages of 4096 bytes give 1073741824.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The kernel's estimate of memory available without swapping, in bytes; 0 when it gives none.
std::uint64_t MemAvailableFromProc() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Stops at the first MemAvailable line; if none matches, kib stays 0 and the caller falls
        // back to sysconf.
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
    }
    std::fclose(file);
    return static_cast<std::uint64_t>(kib) * 1024u;
}

#if PLAT_HAS_CPUID
constexpr unsigned kLeafBrandFirst = 0x80000002u;
constexpr unsigned kLeafBrandLast = 0x80000004u;
constexpr unsigned kEdxTsc = 1u << 4;
constexpr unsigned kEdxMmx = 1u << 23;
constexpr unsigned kEdxSse = 1u << 25;
constexpr unsigned kEdxSse2 = 1u << 26;

void ReadVendor(CpuFeatures& features) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    // The vendor text comes back in EBX, EDX, ECX order, four bytes each, filling 12 chars before
    // the terminator.
    std::memcpy(features.vendor + 0, &ebx, 4);
    std::memcpy(features.vendor + 4, &edx, 4);
    std::memcpy(features.vendor + 8, &ecx, 4);
    features.vendor[12] = '\0';
}

void ReadBrand(CpuFeatures& features) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0x80000000u, eax, ebx, ecx, edx);
    // Leaf 0x80000000 reports the highest extended leaf; when that is below the last brand leaf,
    // the brand stays empty.
    if (eax < kLeafBrandLast) return;
    for (unsigned leaf = kLeafBrandFirst; leaf <= kLeafBrandLast; ++leaf) {
        __cpuid(leaf, eax, ebx, ecx, edx);
        const unsigned words[] = {eax, ebx, ecx, edx};
        // Each leaf gives 16 bytes, so leaf 0x80000003 writes at offset 16 and the three leaves
        // fill bytes 0 to 47.
        std::memcpy(features.brand + (leaf - kLeafBrandFirst) * sizeof words, words, sizeof words);
    }
    features.brand[48] = '\0';
}
#endif

}  // namespace

int LogicalProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // Never below 1, even when sysconf fails.
    return count > 0 ? static_cast<int>(count) : 1;
}

CpuFeatures QueryCpuFeatures() {
    CpuFeatures features;
#if PLAT_HAS_CPUID
    features.cpuid = true;
    ReadVendor(features);
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    features.tsc = (edx & kEdxTsc) != 0;
    features.mmx = (edx & kEdxMmx) != 0;
    // Each level is reported only when the one before it is, so sse2 implies sse and mmx.
    features.sse = features.mmx && (edx & kEdxSse) != 0;
    features.sse2 = features.sse && (edx & kEdxSse2) != 0;
    ReadBrand(features);
#endif
    return features;
}

std::uint64_t ReadTimeStampCounter() {
#if PLAT_HAS_CPUID
    return __rdtsc();
#else
    return PerformanceCounter();
#endif
}

OsVersion QueryOsVersion() {
    OsVersion version{kPlatformNt, kReportedMajor, kReportedMinor, kReportedBuild, {}, {}};
    utsname host{};
    if (uname(&host) == 0) version.name = std::string(host.sysname) + " " + host.release;
    version.servicePack = version.name;
    return version;
}

std::uint64_t TotalPhysicalMemory() {
    return PageBytes(sysconf(_SC_PHYS_PAGES));
}

std::uint64_t AvailablePhysicalMemory() {
    const std::uint64_t available = MemAvailableFromProc();
    return available != 0 ? available : PageBytes(sysconf(_SC_AVPHYS_PAGES));
}

int OemCodePage() {
    return kOemCodePage;
}

}  // namespace plat
