// Shader handles (HTYPE_SHADER): a vertex or pixel shader made from code the engine keeps, so that its
// device object can be made again after a device rebuild. The filters load theirs by file name from the
// embedded archive; user shaders come from GLSL files.
#pragma once

#include <cstdint>

#include "core/async/job_queue.h"
#include "core/handle/handle_table.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

struct SHADERENTRY {
    HANDLEHEAD head;
    std::int32_t isVertex;  // 1 vertex shader, 0 pixel shader
    std::uint32_t* code;    // the engine's copy, tracked memory
    std::int32_t codeBytes;
    plat::Unknown* object;  // the device's vertex or pixel shader, null while there is none
    // From the code's constant table when it has one (our GLSL code has none: 0 and null).
    std::int32_t constantCount;
    const void* constantDescriptions;
};

extern HANDLETABLE g_shaderTable;

// Part of the graphics start-up and shut-down; 0, or -1 when the table cannot be set up.
int StartUpShaderHandles();
int ShutDownShaderHandles();
// The delete callback: clears a user binding of the handle, takes the shader off the device when it is
// bound there, frees the code copy and releases the object. 0.
int FreeShaderEntry(HANDLEHEAD* entry);

// A shader handle or -1: needs a device with programmable shaders and the graphics system started. With
// the async flag (and not already on a worker) the shader is made by a background job and the handle
// counts as loading until then.
int CreateShaderHandleFromCode(int vertexFlag, const void* code, int size, int freeCode, int async,
                               int fromWorker);
// A handle of the archive's shader file, or -1 (unknown name, no archive, no programmable shaders).
int CreateShaderFromArchive(const char* fileName, int vertexFlag);
// A pixel-shader handle of the RGBA-mix pack's pattern (red * 64 + green * 16 + blue * 4 + alpha), or -1
// (a pattern outside 0..255, the pack not loaded, no programmable shaders).
int CreateShaderFromRgbaMixPack(int pattern);
// A handle of a GLSL file read through the file layer (a shader body as gl_shader_program.h describes),
// or -1 with a log line.
int LoadShaderFromGlslFile(const char* path, int vertexFlag);
int LoadShaderIntoHandle(int handle, int fromWorker, int size, int vertexFlag, const void* code,
                         int freeCode);
int RunShaderLoadJob(ASYNCJOB* job);

// The handle's valid, loaded entry of that kind, or null.
SHADERENTRY* GetShaderEntry(int handle, int vertexFlag);
int ApplyVertexShaderHandle(int handle);
int ApplyPixelShaderHandle(int handle);
// 0 with a device but programmable shaders off, else 300 when the adapter offers model 3.0 for both
// kinds, else 200.
int QueryShaderModelVersion();
// After a device rebuild: every entry's object made again from its kept code (results not checked).
int RecreateShaderObjects();
// Before a device goes: every entry's object released (the entries and their code stay).
int ReleaseShaderObjects();

}  // namespace vorna
