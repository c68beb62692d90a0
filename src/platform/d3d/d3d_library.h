// The device library as the engine loads it by name: LoadDirect3DLibrary stands for loading the system
// library, FindDirect3DFunction for looking up its entry points ("Direct3DCreate9"; the extended
// "Direct3DCreate9Ex" is not offered, so the engine makes a plain device and the managed pool exists).
// Which implementation the entry point hands out is chosen here: OpenGL by default, or the recording
// fake that tests select.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"
#include "platform/os/module.h"

namespace plat {

struct Direct3DLibrary;

using Direct3DCreate9Function = Direct3D9* (*)(std::uint32_t sdkVersion);

// Null while a test makes the library missing.
const Direct3DLibrary* LoadDirect3DLibrary();
void FreeDirect3DLibrary(const Direct3DLibrary* library);
// Null for a name the library does not export.
ModuleFunction FindDirect3DFunction(const Direct3DLibrary* library, const char* name);

// The entry point itself: null unless sdkVersion is D3D_SDK_VERSION.
Direct3D9* Direct3DCreate9(std::uint32_t sdkVersion);

enum class Direct3DBackend { OpenGL, Recording };
Direct3DBackend CurrentDirect3DBackend();
void SelectDirect3DBackend(Direct3DBackend backend);

// Test hooks.
void SetDirect3DLibraryMissing(bool missing);
int Direct3DLibraryLoadCount();

}  // namespace plat
