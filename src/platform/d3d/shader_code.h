// Shader code as the device takes it. The token layout is Direct3D's (a version token, comment blocks,
// the end token), so that code can be handed around, stored in archives and measured like compiled code,
// but the one comment block it carries holds GLSL text: the device compiles that text when a shader is
// made. The text is a shader body without a #version line; the device puts its own declarations in front
// (see shader_glsl.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr std::uint32_t kVertexShaderVersion2 = 0xFFFE0200u;
inline constexpr std::uint32_t kPixelShaderVersion2 = 0xFFFF0200u;
inline constexpr std::uint32_t kShaderCommentToken = 0xFFFEu;
inline constexpr std::uint32_t kShaderEndToken = 0x0000FFFFu;

struct GlslShaderText {
    bool vertex;
    std::string_view text;
};

// Empty when the text does not fit in one comment block (about 128 KB) or holds a NUL byte.
std::vector<std::uint32_t> BuildGlslShaderCode(bool vertex, std::string_view glsl);
// Reads code made by BuildGlslShaderCode; false for anything else (a wrong version token, a comment of
// another kind, a missing end token or an unterminated text). Reads as far as the comment block says it
// reaches, and one token more.
bool ReadGlslShaderCode(const std::uint32_t* code, GlslShaderText* out);
// The bytes of valid code, end token included; 0 for code ReadGlslShaderCode refuses.
std::size_t GlslShaderCodeBytes(const std::uint32_t* code);

}  // namespace plat
