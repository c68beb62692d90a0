#include "platform/os/shared_library.h"

#include <dlfcn.h>

namespace plat {

SharedLibraryHandle LoadSharedLibrary(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Local binding: the module's names never stand in for the program's own.
    return static_cast<SharedLibraryHandle>(dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

void FreeSharedLibrary(SharedLibraryHandle library) {
    if (library != nullptr) dlclose(library);
}

void* FindSharedLibraryFunction(SharedLibraryHandle library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

}  // namespace plat
