/*
 * Stands in for the system device library. Loading hands out the address of one static token and
 * counts the load. Lookup resolves only "Direct3DCreate9", and only against that token. The entry
 * point builds the OpenGL or recording Direct3D9 object according to the backend selected at that
 * moment. The load count, the missing flag and the backend are atomics read on every call, so a
 * test can flip them between calls.
 */
#include "platform/d3d/d3d_library.h"

#include <atomic>
#include <cstring>

#include "platform/d3d/opengl/gl_direct3d.h"
#include "platform/d3d/recording/fake_device.h"

namespace plat {

struct Direct3DLibrary {
    int unused;
};

namespace {

constexpr Direct3DLibrary kLibrary{0};
std::atomic<int> g_loadCount{0};
std::atomic<bool> g_missing{false};
std::atomic<Direct3DBackend> g_backend{Direct3DBackend::OpenGL};

}  // namespace

const Direct3DLibrary* LoadDirect3DLibrary() {
    if (g_missing) return nullptr;
    ++g_loadCount;
    return &kLibrary;
}

void FreeDirect3DLibrary(const Direct3DLibrary* library) {
    // Any pointer other than the token is ignored, so freeing null or a foreign handle leaves the
    // load count unchanged.
    if (library == &kLibrary) --g_loadCount;
}

ModuleFunction FindDirect3DFunction(const Direct3DLibrary* library, const char* name) {
    if (library != &kLibrary || name == nullptr) return nullptr;
    if (std::strcmp(name, "Direct3DCreate9") == 0) return reinterpret_cast<ModuleFunction>(&Direct3DCreate9);
    return nullptr;
}

Direct3D9* Direct3DCreate9(std::uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (g_backend == Direct3DBackend::Recording) return CreateFakeDirect3D();
    return CreateGlDirect3D();
}

Direct3DBackend CurrentDirect3DBackend() {
    return g_backend;
}

void SelectDirect3DBackend(Direct3DBackend backend) {
    g_backend = backend;
}

void SetDirect3DLibraryMissing(bool missing) {
    g_missing = missing;
}

int Direct3DLibraryLoadCount() {
    return g_loadCount;
}

}  // namespace plat
