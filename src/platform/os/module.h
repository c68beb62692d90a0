// Stand-ins for the optional system libraries the engine loads by name. A library is a table of named
// entry points that our layer implements; LoadModule hands out the table, FindModuleFunction looks up one
// entry (null when the layer does not implement it).
//
// A subsystem adds its entry points from its own source file, either with a registration call made before
// the engine binds the libraries or with a static registrar:
//     PLAT_MODULE_FUNCTION("ws2_32.dll", socket, &plat::OpenSocket);
// The registrar runs while the program starts. Its object file must be part of the link: a file of the
// static engine library that nothing else references is left out unless the library is linked whole.
#pragma once

namespace plat {

struct Module;
using ModuleHandle = const Module*;
using ModuleFunction = void*;

// The library with that name (ASCII case ignored), or null when our layer has none of that name or a test
// made it fail. Each successful load must be balanced by FreeModule.
ModuleHandle LoadModule(const char* name);
void FreeModule(ModuleHandle module);
// Our implementation of the named entry point (exact case), or null.
ModuleFunction FindModuleFunction(ModuleHandle module, const char* name);

// Adds or replaces an entry point; false when the library name is not one of ours.
bool RegisterModuleFunction(const char* moduleName, const char* functionName, ModuleFunction function);

// How many loads of the named library are outstanding (for tests of load and release balance).
int ModuleLoadCount(const char* name);
// Test hook: while set, LoadModule of that name fails as if the library were missing.
void SetModuleMissing(const char* name, bool missing);

struct ModuleFunctionRegistrar {
    ModuleFunctionRegistrar(const char* moduleName, const char* functionName, ModuleFunction function);
};

}  // namespace plat

#define PLAT_MODULE_FUNCTION_JOIN2(a, b) a##b
#define PLAT_MODULE_FUNCTION_JOIN(a, b) PLAT_MODULE_FUNCTION_JOIN2(a, b)
#define PLAT_MODULE_FUNCTION(moduleName, functionName, function)            \
    static const ::plat::ModuleFunctionRegistrar PLAT_MODULE_FUNCTION_JOIN( \
        moduleFunctionRegistrar_, __LINE__)(moduleName, #functionName,      \
                                            reinterpret_cast<::plat::ModuleFunction>(function))
