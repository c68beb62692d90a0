/*
 * Tests how a version record is mapped to an OS code and name, and what the system-information log
 * writes. The log fixture binds the optional APIs, points the log at the current folder with no
 * time stamps and an undated name, and opens it. Each test calls a log function, then reads
 * ./Log.txt back whole and checks both the text and the fields left in the global system info.
 * TearDown unbinds the APIs and restores the saved log state.
 */
#include "core/system/system_information.h"
#include "core/system/system_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/log/log.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"

namespace {

TEST(IdentifyOsVersionTest, NameAndCodeFollowPlatformAndVersion) {
    // On the 9x platform the service string picks the variant: "C" on 4.0 gives OSR2 and "A" on
    // 4.10 gives SE. NT 6.2 and later get the plain name "Windows" and share the code OSVER_WIN31
    // with Win32s, so the code alone cannot tell them apart.
    const struct {
        int platformId, major, minor;
        const char* service;
        std::int32_t code;
        const char* name;
    } cases[] = {
        {plat::kPlatformWin32s, 3, 10, "", vorna::OSVER_WIN31, "Windows3.1"},
        {plat::kPlatformWindows9x, 4, 0, "", vorna::OSVER_WIN95, "Windows95"},
        {plat::kPlatformWindows9x, 4, 0, "C", vorna::OSVER_WIN95, "Windows95OSR2"},
        {plat::kPlatformWindows9x, 4, 10, "", vorna::OSVER_WIN98, "Windows98"},
        {plat::kPlatformWindows9x, 4, 10, "A", vorna::OSVER_WIN98, "Windows98SE"},
        {plat::kPlatformWindows9x, 4, 90, "", vorna::OSVER_WINME, "WindowsMe"},
        {plat::kPlatformNt, 3, 51, "", vorna::OSVER_NT351, "WindowsNT 3.51"},
        {plat::kPlatformNt, 4, 0, "", vorna::OSVER_NT40, "Windows4.0"},
        {plat::kPlatformNt, 5, 0, "", vorna::OSVER_WIN2000, "Windows2000"},
        {plat::kPlatformNt, 5, 1, "", vorna::OSVER_WINXP, "WindowsXP"},
        {plat::kPlatformNt, 6, 0, "", vorna::OSVER_VISTA, "WindowsVista"},
        {plat::kPlatformNt, 6, 1, "Service Pack 1", vorna::OSVER_WIN7, "Windows7"},
        {plat::kPlatformNt, 6, 2, "", vorna::OSVER_WIN31, "Windows"},  // later systems have no code
        {plat::kPlatformNt, 10, 0, "", vorna::OSVER_WIN31, "Windows"},
    };
    for (const auto& entry : cases) {
        const plat::OsVersion version{entry.platformId, entry.major, entry.minor, 1000, entry.service, ""};
        const vorna::OSIDENTITY identity = vorna::IdentifyOsVersion(version);
        EXPECT_EQ(identity.code, entry.code) << entry.name;
        EXPECT_STREQ(identity.name, entry.name);
    }
}

// Logs into ./Log.txt without time stamps, with the optional libraries bound.
class SystemInformationLogTest : public testing::Test {
  protected:
    void SetUp() override {
        savedLog_ = vorna::g_logFile;
        vorna::BindOptionalApis();
        // The folder "." together with datedName 0 is what lets ReadLog find the file at
        // ./Log.txt.
        std::snprintf(vorna::g_logFile.folder, sizeof vorna::g_logFile.folder, ".");
        vorna::g_logFile.noTimeStamp = 1;
        vorna::g_logFile.datedName = 0;
        vorna::OpenLogFile();
    }
    void TearDown() override {
        vorna::UnbindOptionalApis();
        vorna::g_logFile = savedLog_;
    }

    // Binary mode keeps the \r\n line ends, which the expected texts spell out.
    static std::string ReadLog() {
        std::ifstream file("./Log.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Every record gets the same vendor text; tsc is left unset unless a test sets it.
    static plat::CpuFeatures Features(bool cpuid, bool mmx, bool sse, bool sse2, const char* brand) {
        plat::CpuFeatures features;
        features.cpuid = cpuid;
        features.mmx = mmx;
        features.sse = sse;
        features.sse2 = sse2;
        std::snprintf(features.vendor, sizeof features.vendor, "GenuineTest!");
        std::snprintf(features.brand, sizeof features.brand, "%s", brand);
        return features;
    }

  private:
    vorna::LOGFILESTATE savedLog_{};
};

TEST_F(SystemInformationLogTest, ProcessorFeaturesDecideLinesAndFlags) {
    // The cases go from no CPUID, which gives a single line and no vendor, to all features. Each
    // flag in the system info mirrors the matching feature, and tscAvailable stays 0 because
    // Features never sets tsc.
    const struct {
        plat::CpuFeatures features;
        const char* log;
        std::int32_t mmx, sse, sse2;
    } cases[] = {
        {Features(false, false, false, false, ""), "ＣＰＵＩＤ命令は使えません\r\n", 0, 0, 0},
        {Features(true, false, false, false, ""), "ＭＭＸは使えません\r\nＣＰＵベンダ：GenuineTest!\r\n", 0,
         0, 0},
        {Features(true, true, true, false, "Test CPU 1"),
         "ＭＭＸ命令を使用します\r\nＳＳＥ命令が使用可能です\r\nＣＰＵベンダ：GenuineTest!\r\nＣＰＵ名：Test "
         "CPU 1\r\n",
         1, 1, 0},
        {Features(true, true, true, true, "Test CPU 2"),
         "ＭＭＸ命令を使用します\r\nＳＳＥ命令が使用可能です\r\nＳＳＥ２命令が使用可能です\r\n"
         "ＣＰＵベンダ：GenuineTest!\r\nＣＰＵ名：Test CPU 2\r\n",
         1, 1, 1},
    };
    for (const auto& entry : cases) {
        // Each expected text is the whole file, so reopening the log must start it empty for every
        // case.
        vorna::OpenLogFile();
        vorna::LogProcessorInformation(entry.features);
        EXPECT_EQ(ReadLog(), entry.log);
        EXPECT_EQ(vorna::g_systemInfo.mmx, entry.mmx);
        EXPECT_EQ(vorna::g_systemInfo.sse, entry.sse);
        EXPECT_EQ(vorna::g_systemInfo.sse2, entry.sse2);
        EXPECT_EQ(vorna::g_systemInfo.tscAvailable, 0);
    }
    // The processor name keeps the brand from the last case.
    EXPECT_STREQ(vorna::g_systemInfo.processorName, "Test CPU 2");
}

TEST_F(SystemInformationLogTest, WithoutTheMillisecondClockTheSpeedIsNotMeasured) {
    // Zeroed first, so that any speed measurement would show up as a nonzero value.
    vorna::g_systemInfo.processorMhz = 0;
    plat::CpuFeatures features = Features(false, false, false, false, "");
    features.tsc = true;
    const auto timeGetTime = vorna::g_winApi.timeGetTime;
    vorna::g_winApi.timeGetTime = nullptr;
    vorna::LogProcessorInformation(features);  // must return rather than wait for a clock that never runs
    // The bound timer is put back, so TearDown and later tests see the table as the fixture left
    // it.
    vorna::g_winApi.timeGetTime = timeGetTime;
    EXPECT_EQ(vorna::g_systemInfo.processorMhz, 0);
    EXPECT_EQ(vorna::g_systemInfo.tscAvailable, 1);
}

TEST_F(SystemInformationLogTest, LogsTheReportedSystemAndKeepsIt) {
    EXPECT_EQ(vorna::LogSystemInformation(), 0);
    const std::string log = ReadLog();
    // rfind with start 0 matches only at the beginning, so this checks the log opens with the
    // header.
    EXPECT_EQ(log.rfind("システムの情報を出力します\r\n\tＶｏｒｎａライブラリ Ver1.00\r\n\t論理", 0), 0u)
        << log;
    char processorLine[64];
    // The expected line is built with the same count the platform reports, so the check holds on
    // any machine.
    std::snprintf(processorLine, sizeof processorLine, "\t論理プロセッサの数 : %d\r\n",
                  plat::LogicalProcessorCount());
    EXPECT_NE(log.find(processorLine), std::string::npos) << log;
    // The platform layer here reports Windows 7, build 7601; the description kept in the system
    // info must begin the same way.
    EXPECT_NE(log.find("\tＯＳ  Windows7 ( Build 7601 "), std::string::npos) << log;
    EXPECT_EQ(vorna::g_systemInfo.osVersionCode, vorna::OSVER_WIN7);
    EXPECT_EQ(std::strncmp(vorna::g_systemInfo.osDescription, "Windows7 ( Build 7601 ", 22), 0);
    EXPECT_EQ(vorna::g_systemInfo.processorCount, plat::LogicalProcessorCount());
    // The report indents its lines and must undo every indent before it returns.
    EXPECT_EQ(vorna::g_logFile.indentLevel, 0);
#if defined(__x86_64__)
    EXPECT_EQ(vorna::g_systemInfo.sse2, 1);
    EXPECT_EQ(vorna::g_systemInfo.tscAvailable, 1);
    EXPECT_GT(vorna::g_systemInfo.processorMhz, 0);
    EXPECT_GT(vorna::g_systemInfo.tscTicksPerSecond, 0);
    EXPECT_NE(log.find("\tＣＰＵ動作速度：大体"), std::string::npos) << log;
#endif
}

}  // namespace
