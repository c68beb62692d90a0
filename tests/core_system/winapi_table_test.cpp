/*
 * Tests that optional system libraries are bound into the global API table and released again. The
 * platform's module layer counts the loads of each library and can pretend that one is missing.
 * TearDown unbinds everything and clears the missing flag, so each test starts from an empty
 * table.
 */
#include "core/winapi/winapi_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/log/log.h"
#include "core/system/clock.h"
#include "platform/os/module.h"

namespace {

// These are the libraries that binding is expected to load, each exactly once.
const char* const kLibraries[] = {"ws2_32.dll",   "Imm32.dll",  "winmm.dll", "ole32.dll",
                                  "comctl32.dll", "dwmapi.dll", "User32.dll"};

class WinApiTableTest : public testing::Test {
  protected:
    void TearDown() override {
        vorna::UnbindOptionalApis();
        plat::SetModuleMissing("winmm.dll", false);
    }
};

TEST_F(WinApiTableTest, BindingTwiceLoadsEachLibraryOnce) {
    EXPECT_EQ(vorna::BindOptionalApis(), 0);
    // The handle is kept to show that the second bind reuses the library rather than replacing it.
    const plat::ModuleHandle multimedia = vorna::g_winApi.multimediaModule;
    EXPECT_EQ(vorna::BindOptionalApis(), 0);
    // A count of 1 after two binds means binding skips libraries that are already loaded.
    for (const char* name : kLibraries) EXPECT_EQ(plat::ModuleLoadCount(name), 1) << name;
    EXPECT_EQ(vorna::g_winApi.multimediaModule, multimedia);
    EXPECT_NE(vorna::g_winApi.timeGetTime, nullptr);
    EXPECT_NE(vorna::g_winApi.timeGetDevCaps, nullptr);
    EXPECT_NE(vorna::g_winApi.userModule, nullptr);
    EXPECT_GE(vorna::GetMillisecondClock(), 0);
}

TEST_F(WinApiTableTest, UnbindReleasesEveryLibraryAndEmptiesTheTable) {
    vorna::BindOptionalApis();
    EXPECT_EQ(vorna::UnbindOptionalApis(), 0);
    for (const char* name : kLibraries) EXPECT_EQ(plat::ModuleLoadCount(name), 0) << name;
    const vorna::WINAPITABLE empty{};
    // Compared byte for byte with a value-initialized table: after unbinding, every handle and
    // function pointer is null.
    EXPECT_EQ(std::memcmp(&vorna::g_winApi, &empty, sizeof empty), 0);
    EXPECT_EQ(vorna::GetMillisecondClock(), -1);
    EXPECT_EQ(vorna::UnbindOptionalApis(), 0);  // nothing left to release
}

TEST_F(WinApiTableTest, MissingLibraryLeavesItsSlotsEmptyAndDisablesTheClock) {
    // With winmm missing, only its slots stay empty; the other libraries still bind, and the
    // millisecond clock reports -1.
    plat::SetModuleMissing("winmm.dll", true);
    vorna::BindOptionalApis();
    EXPECT_EQ(vorna::g_winApi.multimediaModule, nullptr);
    EXPECT_EQ(vorna::g_winApi.timeGetTime, nullptr);
    EXPECT_EQ(vorna::g_winApi.timeBeginPeriod, nullptr);
    EXPECT_NE(vorna::g_winApi.comModule, nullptr);
    EXPECT_EQ(vorna::GetMillisecondClock(), -1);
    // Once the library is there, binding again fills exactly the empty library.
    plat::SetModuleMissing("winmm.dll", false);
    vorna::BindOptionalApis();
    EXPECT_NE(vorna::g_winApi.timeGetTime, nullptr);
    // ole32 keeps a count of 1: the second bind loaded only what was still missing.
    EXPECT_EQ(plat::ModuleLoadCount("ole32.dll"), 1);
}

TEST_F(WinApiTableTest, AfterUnbindTheLogWritesNothing) {
    vorna::BindOptionalApis();
    // The log state is saved here and restored only after the file has been read, because the file
    // name comes from g_logFile.
    const vorna::LOGFILESTATE savedLog = vorna::g_logFile;
    std::snprintf(vorna::g_logFile.folder, sizeof vorna::g_logFile.folder, ".");
    vorna::g_logFile.noTimeStamp = 1;
    vorna::OpenLogFile();
    vorna::WriteLogText("bound\n");
    vorna::UnbindOptionalApis();
    // This write must leave no trace. The file holds only the first line, with its \n written as
    // \r\n.
    vorna::WriteLogText("unbound\n");

    std::ifstream file(std::string("./") + vorna::g_logFile.fileName, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    vorna::g_logFile = savedLog;
    EXPECT_EQ(log, "bound\r\n");
}

}  // namespace
