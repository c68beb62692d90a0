/*
 * Writes the system report to the log inside one indented section, filling g_systemInfo along the
 * way. It records the logical processor count, the OS code and description, and the processor's
 * speed, feature flags and name. It raises the multimedia timer's resolution before the speed
 * measurement that waits on the millisecond clock.
 */
#include "core/system/system_information.h"
#include "core/system/system_info.h"

#include "core/log/log.h"
#include "core/string/string_functions.h"
#include "core/system/clock.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/os/multimedia_timer.h"

namespace vorna {
namespace {

constexpr const char* kVornaVersionText = "1.00";
constexpr std::int32_t kSpeedMeasureMs = 100;
constexpr std::int64_t kSpeedMeasuresPerSecond = 1000 / kSpeedMeasureMs;
constexpr std::uint64_t kTicksPerMhzInMeasure = 100000;  // 1 MHz over kSpeedMeasureMs
constexpr char kServiceTextOsr2 = 'C';
constexpr char kServiceTextSecondEdition = 'A';

struct NtRelease {
    int major;
    int minor;  // -1: any
    std::int32_t code;
    const char* name;
};

constexpr NtRelease kNtReleases[] = {
    {3, -1, OSVER_NT351, "NT 3.51"}, {4, -1, OSVER_NT40, "4.0"},   {5, 0, OSVER_WIN2000, "2000"},
    {5, 1, OSVER_WINXP, "XP"},       {6, 0, OSVER_VISTA, "Vista"}, {6, 1, OSVER_WIN7, "7"},
};

void SetName(OSIDENTITY& identity, const char* version, const char* suffix = "") {
    FormatString(identity.name, sizeof identity.name, "Windows%s%s", version, suffix);
}

OSIDENTITY IdentifyWindows9x(const plat::OsVersion& version) {
    OSIDENTITY identity{OSVER_WIN31, {}};
    SetName(identity, "");
    // Only the first character of the service text counts; an empty text gives '\0', which matches
    // neither marker.
    const char serviceLead = version.servicePack.empty() ? '\0' : version.servicePack[0];
    // A minor version not listed keeps OSVER_WIN31 and the name "Windows"; e.g. minor 10 with
    // service text starting 'A' gives OSVER_WIN98 and "Windows98SE".
    if (version.minor == 0) {
        identity.code = OSVER_WIN95;
        SetName(identity, "95", serviceLead == kServiceTextOsr2 ? "OSR2" : "");
    } else if (version.minor == 10) {
        identity.code = OSVER_WIN98;
        SetName(identity, "98", serviceLead == kServiceTextSecondEdition ? "SE" : "");
    } else if (version.minor == 90) {
        identity.code = OSVER_WINME;
        SetName(identity, "Me");
    }
    return identity;
}

OSIDENTITY IdentifyNt(const plat::OsVersion& version) {
    OSIDENTITY identity{OSVER_WIN31, {}};
    SetName(identity, "");
    // Every row is checked and a later match overwrites an earlier one; e.g. 6.1 gives "Windows7",
    // while a version with no row, such as 6.2, keeps OSVER_WIN31 and plain "Windows".
    for (const NtRelease& release : kNtReleases) {
        if (release.major == version.major && (release.minor < 0 || release.minor == version.minor)) {
            identity.code = release.code;
            SetName(identity, release.name);
        }
    }
    return identity;
}

void LogOperatingSystem() {
    WriteLogText("ＯＳ  ");
    const plat::OsVersion version = plat::QueryOsVersion();
    const OSIDENTITY identity = IdentifyOsVersion(version);
    g_systemInfo.osVersionCode = identity.code;
    // The description joins the identified name, the build number and the full service text.
    FormatString(g_systemInfo.osDescription, sizeof g_systemInfo.osDescription, "%s ( Build %d %s )",
                 identity.name, version.build, version.servicePack.c_str());
    WriteLogFormat("%s", g_systemInfo.osDescription);
}

void RaiseTimerPeriod() {
    // Without both bound functions the resolution stays as it is; otherwise the finest period the
    // device reports is requested, and only when the caps query succeeds.
    if (g_winApi.timeGetDevCaps == nullptr || g_winApi.timeBeginPeriod == nullptr) return;
    plat::TimeCaps caps{};
    if (g_winApi.timeGetDevCaps(&caps, sizeof caps) == plat::kTimerNoError)
        g_winApi.timeBeginPeriod(caps.periodMin);
}

// Counts time-stamp ticks over 100 ms of the millisecond clock. Without that clock nothing is measured
// (the wait would never end).
void MeasureProcessorSpeed() {
    const std::int32_t start = GetMillisecondClock();
    // -1 means the multimedia timer is unbound; speed and tick rate then keep their earlier
    // values.
    if (start < 0) return;
    const std::uint64_t firstTicks = plat::ReadTimeStampCounter();
    // The difference is masked, so a wrap of the 31-bit clock still counts forward.
    while (((GetMillisecondClock() - start) & kMillisecondClockMask) < kSpeedMeasureMs) {
    }
    const std::uint64_t ticks = plat::ReadTimeStampCounter() - firstTicks;
    // e.g. 250,000,000 ticks in 100 ms give 2,500,000,000 ticks per second and 2500 MHz, logged as
    // 2.50 GHz.
    g_systemInfo.tscTicksPerSecond = static_cast<std::int64_t>(ticks) * kSpeedMeasuresPerSecond;
    g_systemInfo.processorMhz = static_cast<std::int32_t>(ticks / kTicksPerMhzInMeasure);
    WriteLogFormat("ＣＰＵ動作速度：大体%.2fGHz", g_systemInfo.processorMhz / 1000.0);
}

void LogFeatureLines(const plat::CpuFeatures& features) {
    // Each flag is set only when the ones before it are present, and the first missing one ends
    // the lines; e.g. without SSE, SSE2 is never checked.
    if (!features.cpuid) {
        WriteLogText("ＣＰＵＩＤ命令は使えません\n");
        return;
    }
    if (!features.mmx) {
        WriteLogText("ＭＭＸは使えません\n");
        return;
    }
    WriteLogText("ＭＭＸ命令を使用します\n");
    g_systemInfo.mmx = 1;
    if (!features.sse) return;
    WriteLogText("ＳＳＥ命令が使用可能です\n");
    g_systemInfo.sse = 1;
    if (!features.sse2) return;
    WriteLogText("ＳＳＥ２命令が使用可能です\n");
    g_systemInfo.sse2 = 1;
}

void LogVendorAndBrand(const plat::CpuFeatures& features) {
    if (!features.cpuid) return;
    char vendorLine[64];
    // %.12s reads at most 12 vendor bytes, so the vendor text needs no terminator.
    FormatString(vendorLine, sizeof vendorLine, "ＣＰＵベンダ：%.12s\n", features.vendor);
    WriteLogText(vendorLine);
    // An empty brand leaves processorName as it was.
    if (features.brand[0] == '\0') return;
    WriteLogFormat("ＣＰＵ名：%s", features.brand);
    FormatString(g_systemInfo.processorName, sizeof g_systemInfo.processorName, "%s", features.brand);
}

}  // namespace

OSIDENTITY IdentifyOsVersion(const plat::OsVersion& version) {
    switch (version.platformId) {
        case plat::kPlatformWin32s: {
            OSIDENTITY identity{OSVER_WIN31, {}};
            SetName(identity, "3.1");
            return identity;
        }
        case plat::kPlatformWindows9x:
            return IdentifyWindows9x(version);
        default:
            return IdentifyNt(version);
    }
}

void LogProcessorInformation(const plat::CpuFeatures& features) {
    // Cleared first because g_systemInfo outlives a start, so feature flags from an earlier start
    // do not carry over.
    g_systemInfo.mmx = 0;
    g_systemInfo.sse = 0;
    g_systemInfo.sse2 = 0;
    g_systemInfo.tscAvailable = features.tsc ? 1 : 0;
    if (features.tsc) MeasureProcessorSpeed();
    LogFeatureLines(features);
    LogVendorAndBrand(features);
}

int LogSystemInformation() {
    WriteLogText("システムの情報を出力します\n");
    IndentLog();
    char versionLine[64];
    FormatString(versionLine, sizeof versionLine, "Ｖｏｒｎａライブラリ Ver%s\n", kVornaVersionText);
    WriteLogText(versionLine);
    g_systemInfo.processorCount = plat::LogicalProcessorCount();
    WriteLogFormat("論理プロセッサの数 : %d", g_systemInfo.processorCount);
    LogOperatingSystem();
    RaiseTimerPeriod();
    LogProcessorInformation(plat::QueryCpuFeatures());
    UnindentLog();
    return 0;
}

}  // namespace vorna
