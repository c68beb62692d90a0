// Shared libraries loaded from a file, for modules that are not part of this program (the system-key hook
// module). The optional system libraries the engine binds by name are our own tables (module.h).
#pragma once

namespace plat {

struct SharedLibrary;
using SharedLibraryHandle = SharedLibrary*;

// Null when the file is missing or is no loadable library. Each load is balanced by FreeSharedLibrary.
SharedLibraryHandle LoadSharedLibrary(const char* path);
void FreeSharedLibrary(SharedLibraryHandle library);
// The exported C function of that name, or null.
void* FindSharedLibraryFunction(SharedLibraryHandle library, const char* name);

}  // namespace plat
