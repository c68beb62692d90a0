/*
 * Tests the module layer that stands in for loading system libraries: which library names load
 * regardless of case and extension, which entry points a loaded module resolves to, how loads and
 * frees are counted, a hook that makes a library count as missing, and registering extra entry
 * points. Lookups in the multimedia library resolve to the layer's own plat timer functions.
 */
#include "platform/os/module.h"

#include <gtest/gtest.h>

#include "platform/os/multimedia_timer.h"

namespace {

int ReplacementEntryPoint() {
    return 42;
}

TEST(ModuleTest, LoadsTheEngineLibrariesIgnoringCaseAndExtension) {
    // The names differ in case, and some lack the .dll extension; all are expected to load.
    const char* names[] = {"ws2_32.dll", "Imm32.dll",  "winmm.dll",  "ole32.dll", "comctl32.dll",
                           "dwmapi.dll", "User32.dll", "USER32.DLL", "user32",    "WinMM.Dll"};
    for (const char* name : names) {
        const plat::ModuleHandle module = plat::LoadModule(name);
        EXPECT_NE(module, nullptr) << name;
        plat::FreeModule(module);
    }
    // A library outside the engine's set, an empty name and a null name all give no handle.
    EXPECT_EQ(plat::LoadModule("d3d9.dll"), nullptr);
    EXPECT_EQ(plat::LoadModule(""), nullptr);
    EXPECT_EQ(plat::LoadModule(nullptr), nullptr);
}

TEST(ModuleTest, MultimediaLibraryOffersTheTimerFunctions) {
    const plat::ModuleHandle winmm = plat::LoadModule("winmm.dll");
    ASSERT_NE(winmm, nullptr);
    // The expected addresses are the layer's own timer functions, so a lookup by name in winmm
    // returns those functions directly.
    const struct {
        const char* name;
        plat::ModuleFunction expected;
    } cases[] = {
        {"timeGetTime", reinterpret_cast<plat::ModuleFunction>(&plat::TimeGetTime)},
        {"timeBeginPeriod", reinterpret_cast<plat::ModuleFunction>(&plat::TimeBeginPeriod)},
        {"timeEndPeriod", reinterpret_cast<plat::ModuleFunction>(&plat::TimeEndPeriod)},
        {"timeGetDevCaps", reinterpret_cast<plat::ModuleFunction>(&plat::TimeGetDevCaps)},
        {"timegettime", nullptr},  // entry points are matched with their case
        {"noSuchFunction", nullptr},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(plat::FindModuleFunction(winmm, entry.name), entry.expected) << entry.name;
    // A null module finds nothing, even for a name winmm offers.
    EXPECT_EQ(plat::FindModuleFunction(nullptr, "timeGetTime"), nullptr);
    plat::FreeModule(winmm);
}

TEST(ModuleTest, LoadsAndFreesAreCounted) {
    const int before = plat::ModuleLoadCount("dwmapi.dll");
    const plat::ModuleHandle first = plat::LoadModule("dwmapi.dll");
    const plat::ModuleHandle second = plat::LoadModule("DWMAPI");
    // Both names denote one library, so the second load returns the same handle and raises the
    // count instead of making a new module.
    EXPECT_EQ(first, second);
    EXPECT_EQ(plat::ModuleLoadCount("dwmapi.dll"), before + 2);
    plat::FreeModule(first);
    plat::FreeModule(second);
    plat::FreeModule(second);  // one free too many leaves the count at zero
    EXPECT_EQ(plat::ModuleLoadCount("dwmapi.dll"), 0);
}

TEST(ModuleTest, MissingHookMakesTheLoadFail) {
    // The missing flag is per library: ole32 fails while winmm still loads, and clearing the flag
    // lets ole32 load again.
    plat::SetModuleMissing("ole32.dll", true);
    EXPECT_EQ(plat::LoadModule("ole32.dll"), nullptr);
    EXPECT_NE(plat::LoadModule("winmm.dll"), nullptr);
    plat::FreeModule(plat::LoadModule("winmm.dll"));
    plat::SetModuleMissing("ole32.dll", false);
    const plat::ModuleHandle ole = plat::LoadModule("ole32.dll");
    EXPECT_NE(ole, nullptr);
    plat::FreeModule(ole);
}

TEST(ModuleTest, RegisteredEntryPointsAreFoundAfterwards) {
    const auto entry = reinterpret_cast<plat::ModuleFunction>(&ReplacementEntryPoint);
    EXPECT_TRUE(plat::RegisterModuleFunction("comctl32.dll", "TestOnlyEntryPoint", entry));
    // Registering fails for a library name the layer does not know.
    EXPECT_FALSE(plat::RegisterModuleFunction("nosuch.dll", "TestOnlyEntryPoint", entry));
    const plat::ModuleHandle module = plat::LoadModule("COMCTL32.DLL");
    ASSERT_NE(module, nullptr);
    // The lookup goes through a load of comctl32 under a differently cased name, so a registration
    // belongs to the library, not to the spelling of its name.
    const auto found = reinterpret_cast<int (*)()>(plat::FindModuleFunction(module, "TestOnlyEntryPoint"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found(), 42);
    plat::FreeModule(module);
}

}  // namespace
