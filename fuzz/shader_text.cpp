// A user's GLSL shader file read by the engine on the OpenGL device: the text wrapped into shader code,
// the shader made (and so compiled) from it, bound as the user shader, put on the device for a draw, and
// deleted. The first byte picks a vertex (bit 0 set) or a pixel shader; the rest is the file.
#include <cstdint>
#include <fstream>
#include <string_view>

#include "core/handle/handle_table.h"
#include "fuzz_support.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/shader/shader_handles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::fuzz::StartEngine(vorna::fuzz::Drawing::Hardware, 32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorna::fuzz::InputReader in(data, size);
    const bool vertex = (in.Byte() & 1) != 0;
    const char* path = vertex ? "user.vso" : "user.pso";
    const std::string_view text = in.Rest();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    const int shader = vorna::LoadShaderFromGlslFile(path, vertex ? 1 : 0);
    if (shader == -1) return 0;
    if (vertex) {
        vorna::BindUserVertexShader(shader);
        vorna::ApplyVertexShaderHandle(shader);
    } else {
        vorna::BindUserPixelShader(shader);
        vorna::ApplyPixelShaderHandle(shader);
    }
    DrawRectangle(10, 10, 90, 70, 0xFFFFFF, 1);
    vorna::FlushVertexBatch(0);
    vorna::FreeHandle(&vorna::g_shaderTable, shader);
    return 0;
}
