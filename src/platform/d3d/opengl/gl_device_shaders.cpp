// Draws with programmable shaders: the bound pixel shader with the bound vertex shader or the fixed vertex
// part, the shader constants as they stand in the device's registers, and the textures of stages 0..7 as
// samplers s0..s7.
#include <algorithm>

#include "platform/d3d/opengl/gl_device.h"
#include "platform/d3d/opengl/gl_glsl_build.h"

namespace plat {

namespace {

constexpr int kFloatBytes = 4;
// Where the normal, tangent, binormal, blend indices and weights enter (gl_shader_program.h).
constexpr int kFirstShaderOnlyLocation = 11;

std::uint32_t AlphaTestFunction(const std::uint32_t* render) {
    if (render[D3DRS_ALPHATESTENABLE] == 0) return 0;
    return std::clamp<std::uint32_t>(render[D3DRS_ALPHAFUNC], D3DCMP_NEVER, D3DCMP_ALWAYS);
}

}  // namespace

HRESULT GlDevice::CheckShaderText(const ShaderSource& shader) {
    if (!context_->MakeCurrent()) return D3DERR_DEVICELOST;
    const GLuint stage = CompileGlslStage(shader.IsVertex() ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                          BuildShaderStageSource(shader));
    if (stage == 0) return D3DERR_INVALIDCALL;
    glDeleteShader(stage);
    return D3D_OK;
}

ProgramKey GlDevice::ShaderSamplerKey() const {
    ProgramKey key{};
    key.stageCount = static_cast<std::uint8_t>(kShaderSamplers);
    for (int stage = 0; stage < kShaderSamplers; ++stage) {
        TextureObject* texture = StageTexture(stage);
        key.stages[stage].sampled = texture != nullptr && texture->Gpu() != nullptr ? 1 : 0;
    }
    return key;
}

void GlDevice::UseShaderProgram(const GlShaderProgram& program, bool fixedVertexPart, bool pretransformed) {
    if (sent_.program != program.program) {
        glUseProgram(program.program);
        sent_.program = program.program;
    }
    const DeviceStates& states = States();
    const SurfaceBase& target = *RenderTarget(0);
    if (fixedVertexPart && pretransformed) {
        glUniform2f(program.targetScale, 2.0f / static_cast<float>(target.Width()),
                    2.0f / static_cast<float>(target.Height()));
    } else {
        if (fixedVertexPart) {
            const D3DMATRIX transform = WorldViewProjection(states);
            glUniformMatrix4fv(program.transform, 1, GL_FALSE, &transform.m[0][0]);
        }
        glUniform2f(program.pixelOffset, 1.0f / static_cast<float>(states.viewport.Width),
                    1.0f / static_cast<float>(states.viewport.Height));
    }
    glUniform4fv(program.vertexFloat, kVertexFloatConstants, &states.vertexFloat[0][0]);
    glUniform4iv(program.vertexInt, kIntConstants, &states.vertexInt[0][0]);
    glUniform1iv(program.vertexBool, kBoolConstants, states.vertexBool);
    glUniform4fv(program.pixelFloat, kPixelFloatConstants, &states.pixelFloat[0][0]);
    glUniform4iv(program.pixelInt, kIntConstants, &states.pixelInt[0][0]);
    glUniform1iv(program.pixelBool, kBoolConstants, states.pixelBool);
    glUniform1i(program.alphaFunc, static_cast<GLint>(AlphaTestFunction(states.render)));
    glUniform1f(program.alphaReference, static_cast<float>(states.render[D3DRS_ALPHAREF] & 0xFF));
}

DeclarationLayout GlDevice::DecodeVertexInput() const {
    const std::vector<D3DVERTEXELEMENT9>* elements = DeclarationElements();
    if (elements != nullptr) return DecodeVertexDeclaration(*elements);
    DeclarationLayout input{};
    input.layout = DecodeVertexFormat(States().fvf);
    for (AttributeFormat& attribute : input.shaderOnly) attribute.offset = -1;
    // A vertex format's normal follows the position.
    if ((States().fvf & D3DFVF_NORMAL) != 0) {
        input.shaderOnly[kNormalAttribute] = {input.layout.positionFloats * kFloatBytes, 3, GL_FLOAT,
                                              GL_FALSE};
    }
    return input;
}

void GlDevice::SetShaderOnlyAttributes(const DeclarationLayout& input, std::uint32_t stride, GLintptr base) {
    for (int i = 0; i < kShaderOnlyAttributes; ++i) {
        const AttributeFormat& attribute = input.shaderOnly[i];
        SetAttribute(static_cast<GLuint>(kFirstShaderOnlyLocation + i), attribute.offset >= 0, attribute.size,
                     attribute.type, attribute.normalised, stride, base + attribute.offset);
    }
}

// A vertex shader over the fixed pixel stages is not offered: such a draw is refused.
HRESULT GlDevice::DrawWithShaders(const DrawCall& draw, const DeclarationLayout& input) {
    const VertexLayout& layout = input.layout;
    const ShaderSource* pixel = BoundPixelShader();
    if (pixel == nullptr) return D3DERR_INVALIDCALL;
    const ShaderSource* vertex = BoundVertexShader();
    const GlShaderProgram* program = shaderPrograms_.Find(vertex, *pixel, layout.pretransformed);
    if (program == nullptr) return D3DERR_INVALIDCALL;
    const bool fixedVertexPart = vertex == nullptr;
    BindTargets();
    ApplyBlend();
    ApplyDepthAndRaster();
    ApplyDrawArea(fixedVertexPart && layout.pretransformed);
    UseShaderProgram(*program, fixedVertexPart, layout.pretransformed);
    BindStageTextures(ShaderSamplerKey());
    SetShaderOnlyAttributes(input, draw.stride, UploadVertices(draw, layout));
    IssueDraw(draw);
    return D3D_OK;
}

}  // namespace plat
