// Programs for draws with programmable shaders: the device's declarations put in front of each shader's
// GLSL body, and a fixed-function vertex part for a pixel shader drawn without a vertex shader.
//
// What a shader body sees (the register model of shader model 2.0):
// - vertex shaders: inputs a_position, a_diffuse (COLOR0), a_specular (COLOR1), a_texCoord0..7, a_normal,
//   a_tangent, a_binormal, a_blendIndices, a_blendWeight (vec4 each); registers vs_c[256] (float),
//   vs_i[16] (ivec4), vs_b[16] (bool); outputs gl_Position (Direct3D's clip space: y up, depth 0..w; the
//   device moves it to OpenGL's and onto Direct3D's pixel centres), v_diffuse, v_specular,
//   v_texCoord0..7.
// - pixel shaders: inputs v_diffuse, v_specular, v_texCoord0..7; registers ps_c[224], ps_i[16], ps_b[16];
//   samplers s0..s7 (the textures of stages 0..7 with their sampler states); output o_color. The alpha
//   test of the render states applies to o_color afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/d3d/opengl/gl_context.h"
#include "platform/d3d/shader_objects.h"

namespace plat {

inline constexpr int kShaderSamplers = 8;

struct GlShaderProgram {
    GLuint program;
    GLint targetScale;  // the fixed vertex part's, as in the stage programs
    GLint transform;
    GLint pixelOffset;
    GLint vertexFloat;
    GLint vertexInt;
    GLint vertexBool;
    GLint pixelFloat;
    GLint pixelInt;
    GLint pixelBool;
    GLint alphaFunc;
    GLint alphaReference;
};

// The source OpenGL compiles for a shader body (vertex or pixel).
std::string BuildShaderStageSource(const ShaderSource& shader);
// The vertex part of a pixel shader drawn from a vertex format without a vertex shader.
std::string BuildFixedVertexSource(bool pretransformed);

// Programs by the shaders they join; they belong to the context as the stage programs do.
class ShaderProgramCache {
  public:
    explicit ShaderProgramCache(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
    ~ShaderProgramCache();
    ShaderProgramCache(const ShaderProgramCache&) = delete;
    ShaderProgramCache& operator=(const ShaderProgramCache&) = delete;
    // A pixel shader with a vertex shader, or with the fixed vertex part when vertex is null. Null when
    // the pair does not link.
    const GlShaderProgram* Find(const ShaderSource* vertex, const ShaderSource& pixel, bool pretransformed);

  private:
    std::shared_ptr<GlContext> context_;
    std::unordered_map<std::uint64_t, GlShaderProgram> programs_;
};

}  // namespace plat
