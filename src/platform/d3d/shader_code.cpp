/*
 * Packs GLSL text into a Direct3D-style token stream and reads it back. The stream is a version
 * token, one comment token whose high half holds the block length in words, the tag word, the
 * NUL-padded text and the end token.
 */
#include "platform/d3d/shader_code.h"

#include <cstring>

namespace plat {

namespace {

constexpr std::uint32_t kGlslTag = 0x4C534C47u;  // "GLSL"
// The length field is read back through this mask, so BuildGlslShaderCode refuses any longer
// block.
constexpr std::uint32_t kMaxCommentWords = 0x7FFFu;
constexpr int kCommentLengthShift = 16;
constexpr std::uint32_t kLowHalf = 0xFFFFu;

bool IsVersion(std::uint32_t token) {
    return token == kVertexShaderVersion2 || token == kPixelShaderVersion2;
}

}  // namespace

std::vector<std::uint32_t> BuildGlslShaderCode(bool vertex, std::string_view glsl) {
    if (glsl.find('\0') != std::string_view::npos) return {};
    // The tag word, then the text with at least one NUL after it.
    const std::size_t textWords = glsl.size() / 4 + 1;
    const std::size_t commentWords = 1 + textWords;
    if (commentWords > kMaxCommentWords) return {};
    // The zero fill provides the NUL padding after the copied text.
    std::vector<std::uint32_t> code(3 + commentWords, 0);
    code[0] = vertex ? kVertexShaderVersion2 : kPixelShaderVersion2;
    code[1] = kShaderCommentToken | static_cast<std::uint32_t>(commentWords) << kCommentLengthShift;
    code[2] = kGlslTag;
    std::memcpy(&code[3], glsl.data(), glsl.size());
    code.back() = kShaderEndToken;
    return code;
}

bool ReadGlslShaderCode(const std::uint32_t* code, GlslShaderText* out) {
    if (code == nullptr || !IsVersion(code[0])) return false;
    if ((code[1] & kLowHalf) != kShaderCommentToken) return false;
    const std::uint32_t commentWords = (code[1] >> kCommentLengthShift) & kMaxCommentWords;
    if (commentWords < 2 || code[2] != kGlslTag) return false;
    // For a block of 4 words the end token sits at index 6, the last of 7 words.
    if (code[2 + commentWords] != kShaderEndToken) return false;
    const char* text = reinterpret_cast<const char*>(&code[3]);
    // The text may run through every block word after the tag; finding no NUL there means the text
    // is unterminated.
    const std::size_t room = static_cast<std::size_t>(commentWords - 1) * 4;
    const void* end = std::memchr(text, '\0', room);
    if (end == nullptr) return false;
    if (out != nullptr) {
        out->vertex = code[0] == kVertexShaderVersion2;
        out->text = std::string_view(text, static_cast<std::size_t>(static_cast<const char*>(end) - text));
    }
    return true;
}

std::size_t GlslShaderCodeBytes(const std::uint32_t* code) {
    if (!ReadGlslShaderCode(code, nullptr)) return 0;
    const std::uint32_t commentWords = (code[1] >> kCommentLengthShift) & kMaxCommentWords;
    // The version and comment tokens, the block and the end token: a block of 4 words gives 28
    // bytes.
    return (3 + static_cast<std::size_t>(commentWords)) * 4;
}

}  // namespace plat
