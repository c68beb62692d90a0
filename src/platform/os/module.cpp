/*
 * Keeps a process-wide registry of named libraries, each a map of entry points. It is created on
 * first use with the multimedia-timer and component-library entries filled in. The public calls
 * work under the registry's mutex: they find a library by its canonical lower-case name, then
 * count loads, read or add entry points, or toggle the test failure flag.
 */
#include "platform/os/module.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/com_apartment.h"
#include "platform/os/multimedia_timer.h"

namespace plat {

struct Module {
    std::string name;  // lower case, with extension
    std::map<std::string, ModuleFunction, std::less<>> functions;
    // Outstanding loads; FreeModule never takes the count below zero.
    int loadCount = 0;
    bool missing = false;
};

namespace {

constexpr const char* kModuleNames[] = {"ws2_32.dll",   "imm32.dll",  "winmm.dll",  "ole32.dll",
                                        "comctl32.dll", "dwmapi.dll", "user32.dll", "kernel32.dll"};

// A name without an extension means the ".dll" of that name, as the system loader reads it.
std::string CanonicalName(const char* name) {
    std::string canonical(name);
    std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Example: "WINMM" becomes "winmm.dll", while "Kernel32.DLL" already has a dot and is only
    // lowered to "kernel32.dll".
    if (canonical.find('.') == std::string::npos) canonical += ".dll";
    return canonical;
}

class ModuleRegistry {
  public:
    ModuleRegistry() {
        // Libraries other than the two filled below load successfully but have no entry points
        // until a registration adds them.
        for (const char* name : kModuleNames) modules_.push_back(Module{name, {}, 0, false});
        Module& multimedia = *Find("winmm.dll");
        multimedia.functions = {
            {"timeGetTime", reinterpret_cast<ModuleFunction>(&TimeGetTime)},
            {"timeBeginPeriod", reinterpret_cast<ModuleFunction>(&TimeBeginPeriod)},
            {"timeEndPeriod", reinterpret_cast<ModuleFunction>(&TimeEndPeriod)},
            {"timeGetDevCaps", reinterpret_cast<ModuleFunction>(&TimeGetDevCaps)},
        };
        Module& com = *Find("ole32.dll");
        com.functions = {
            {"CoInitializeEx", reinterpret_cast<ModuleFunction>(&ComInitializeEx)},
            {"CoUninitialize", reinterpret_cast<ModuleFunction>(&ComUninitialize)},
        };
    }

    // Entries are never removed, so a handle stays valid for the life of the process.
    Module* Find(const char* name) {
        if (name == nullptr) return nullptr;
        const std::string canonical = CanonicalName(name);
        for (Module& module : modules_) {
            if (module.name == canonical) return &module;
        }
        return nullptr;
    }

    std::mutex mutex;

  private:
    std::vector<Module> modules_;
};

ModuleRegistry& Registry() {
    // A function-local static is built on its first call, so static registrars in other source
    // files can register during start-up whatever their order.
    static ModuleRegistry registry;
    return registry;
}

}  // namespace

ModuleHandle LoadModule(const char* name) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    Module* module = registry.Find(name);
    if (module == nullptr || module->missing) return nullptr;
    ++module->loadCount;
    return module;
}

void FreeModule(ModuleHandle module) {
    if (module == nullptr) return;
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The handle is looked up again by name, so a handle that is not in the registry changes
    // nothing.
    Module* entry = registry.Find(module->name.c_str());
    if (entry != nullptr && entry->loadCount > 0) --entry->loadCount;
}

ModuleFunction FindModuleFunction(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    // The lock is held because a registration can change the map while another thread reads it.
    // The map's transparent comparator finds the C string without building a std::string.
    std::lock_guard lock(Registry().mutex);
    const auto found = module->functions.find(name);
    return found == module->functions.end() ? nullptr : found->second;
}

bool RegisterModuleFunction(const char* moduleName, const char* functionName, ModuleFunction function) {
    if (functionName == nullptr) return false;
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    Module* module = registry.Find(moduleName);
    if (module == nullptr) return false;
    // An existing name is replaced, so the last registration wins.
    module->functions[functionName] = function;
    return true;
}

int ModuleLoadCount(const char* name) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const Module* module = registry.Find(name);
    return module == nullptr ? 0 : module->loadCount;
}

void SetModuleMissing(const char* name, bool missing) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    Module* module = registry.Find(name);
    // The flag affects only later loads; handles already given out keep working.
    if (module != nullptr) module->missing = missing;
}

ModuleFunctionRegistrar::ModuleFunctionRegistrar(const char* moduleName, const char* functionName,
                                                 ModuleFunction function) {
    RegisterModuleFunction(moduleName, functionName, function);
}

}  // namespace plat
