// User shaders from GLSL files: the text is read through the file layer (so archives on the path work)
// and wrapped into the device's shader code.
#include <cstdio>
#include <string>
#include <vector>

#include "core/file/file_system.h"
#include "core/log/log.h"
#include "graphics/shader/shader_handles.h"
#include "platform/d3d/shader_code.h"

namespace vorna {

namespace {

// False when the file cannot be opened or read whole.
bool ReadTextFile(const char* path, std::string* text) {
    const STREAMVALUE stream = OpenStream(path, 0, 0, 0);
    if (stream == 0) return false;
    bool read = SeekStream(stream, 0, SEEK_END) == 0;
    const std::int32_t size = read ? TellStream(stream) : -1;
    read = size >= 0 && SeekStream(stream, 0, SEEK_SET) == 0;
    if (read) {
        text->assign(static_cast<std::size_t>(size), '\0');
        read = ReadStream(text->data(), 1, text->size(), stream) == text->size();
    }
    CloseStream(stream);
    return read;
}

}  // namespace

int LoadShaderFromGlslFile(const char* path, int vertexFlag) {
    std::string text;
    if (path == nullptr || !ReadTextFile(path, &text)) {
        return WriteLogFormat("シェーダーファイルの読み込みに失敗しました：%s", path != nullptr ? path : "");
    }
    const std::vector<std::uint32_t> code = plat::BuildGlslShaderCode(vertexFlag != 0, text);
    if (code.empty()) return WriteLogFormat("シェーダーファイルの内容が不正です：%s", path);
    return CreateShaderHandleFromCode(vertexFlag, code.data(),
                                      static_cast<int>(code.size() * sizeof(code[0])), 0, 0, 0);
}

}  // namespace vorna
