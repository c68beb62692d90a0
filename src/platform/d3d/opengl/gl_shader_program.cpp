/*
 * Builds and caches GL programs for draws with programmable shaders. Each shader body is wrapped
 * in the device's declarations and a main that runs the body and then an epilogue. The vertex
 * epilogue moves gl_Position from Direct3D's clip space to OpenGL's, and the pixel epilogue
 * applies the alpha test. Without a vertex shader, a fixed vertex part positions the vertices and
 * copies colours and coordinates through. ShaderProgramCache keys programs by shader serials and
 * the pre-transformed flag and links each pair once; Describe records the uniform locations that
 * UseShaderProgram writes and ties samplers s0..s7 to units 0..7.
 */
#include "platform/d3d/opengl/gl_shader_program.h"

#include "platform/d3d/device_base.h"
#include "platform/d3d/opengl/gl_glsl_build.h"

namespace plat {

namespace {

constexpr int kTexCoordSets = 8;
// This bit is set only for the fixed vertex part, so pre-transformed and transformed draws of one
// pixel shader get separate programs; with a vertex shader the flag does not enter the key.
constexpr std::uint64_t kPretransformedBit = 1ull << 63;
// The vertex serial goes in the high 32 bits and the pixel serial in the low bits.
constexpr int kVertexSerialShift = 32;

std::string Number(int value) {
    return std::to_string(value);
}

// Locations 0..10 match the fixed stage programs' inputs; 11..15 are the shader-only attributes
// that SetShaderOnlyAttributes feeds starting at location 11.
std::string VertexInputs() {
    std::string source =
        "layout(location = 0) in vec4 a_position;\n"
        "layout(location = 1) in vec4 a_diffuse;\n"
        "layout(location = 2) in vec4 a_specular;\n";
    for (int set = 0; set < kTexCoordSets; ++set) {
        source += "layout(location = " + Number(3 + set) + ") in vec4 a_texCoord" + Number(set) + ";\n";
    }
    source +=
        "layout(location = 11) in vec4 a_normal;\n"
        "layout(location = 12) in vec4 a_tangent;\n"
        "layout(location = 13) in vec4 a_binormal;\n"
        "layout(location = 14) in vec4 a_blendIndices;\n"
        "layout(location = 15) in vec4 a_blendWeight;\n";
    return source;
}

// The vertex side passes "out" and the pixel side "in", so both sides declare the same names and
// the link can match them.
std::string Varyings(const char* direction) {
    std::string source = std::string(direction) + " vec4 v_diffuse;\n" + direction + " vec4 v_specular;\n";
    for (int set = 0; set < kTexCoordSets; ++set) {
        source += std::string(direction) + " vec4 v_texCoord" + Number(set) + ";\n";
    }
    return source;
}

// The body's main becomes a function that the device's own main calls before its epilogue.
std::string WrapBody(const std::string& declarations, const std::string& body, const char* epilogue) {
    return "#version 330 core\n" + declarations + "#define main vorna_shader_main\n#line 1\n" + body +
           "\n#undef main\nvoid main() {\n    vorna_shader_main();\n" + epilogue + "}\n";
}

std::string VertexStageSource(const std::string& body) {
    // The register arrays are sized from the shared constants, so the arrays UseShaderProgram
    // sends fill them exactly. For example, clip (0.5, 0.5, 0.25, 1) on an 800x600 viewport, with
    // offsets (1/800, 1/600), becomes (0.50125, -0.49833, -0.5, 1).
    const std::string declarations = VertexInputs() + Varyings("out") + "uniform vec4 vs_c[" +
                                     Number(kVertexFloatConstants) +
                                     "];\n"
                                     "uniform ivec4 vs_i[" +
                                     Number(kIntConstants) + "];\nuniform bool vs_b[" +
                                     Number(kBoolConstants) + "];\nuniform vec2 vorna_pixelOffset;\n";
    // Direct3D's clip space to OpenGL's: y turned (rows run down in every image here), depth 0..w to
    // -w..w, and half a pixel so that Direct3D's pixel centres sit on integers.
    return WrapBody(
        declarations, body,
        "    vec4 p = gl_Position;\n"
        "    gl_Position = vec4(p.x + p.w * vorna_pixelOffset.x, -p.y + p.w * vorna_pixelOffset.y,\n"
        "                       2.0 * p.z - p.w, p.w);\n");
}

// The epilogue rounds alpha to 0..255, so an o_color.a of 0.5 gives floor(127.5 + 0.5) = 128. With
// a reference of 128, function 7 passes it and function 5 discards it.
std::string PixelStageSource(const std::string& body) {
    // The pixel side has no pixel offset; the sampler uniforms get their units in Describe.
    std::string declarations = Varyings("in") + "uniform vec4 ps_c[" + Number(kPixelFloatConstants) +
                               "];\nuniform ivec4 ps_i[" + Number(kIntConstants) + "];\nuniform bool ps_b[" +
                               Number(kBoolConstants) + "];\n";
    for (int sampler = 0; sampler < kShaderSamplers; ++sampler) {
        declarations += "uniform sampler2D s" + Number(sampler) + ";\n";
    }
    declarations +=
        "out vec4 o_color;\n"
        "uniform int vorna_alphaFunc;\n"
        "uniform float vorna_alphaReference;\n";
    // The alpha test compares the 8-bit alpha as the fixed stages do; comparison numbers are Direct3D's
    // (1 never .. 8 always, 0 when the test is off).
    return WrapBody(
        declarations, body,
        "    float alpha = floor(clamp(o_color.a, 0.0, 1.0) * 255.0 + 0.5);\n"
        "    float r = vorna_alphaReference;\n"
        "    bool pass = vorna_alphaFunc == 0 || vorna_alphaFunc == 8 ||\n"
        "                (vorna_alphaFunc == 2 && alpha < r) || (vorna_alphaFunc == 3 && alpha == r) ||\n"
        "                (vorna_alphaFunc == 4 && alpha <= r) || (vorna_alphaFunc == 5 && alpha > r) ||\n"
        "                (vorna_alphaFunc == 6 && alpha != r) || (vorna_alphaFunc == 7 && alpha >= r);\n"
        "    if (!pass) discard;\n");
}

// A uniform the program lacks gets location -1, and GL ignores uniform calls made with it, so one
// struct serves both the fixed and the shader vertex parts. The sampler units never change, so
// they are set once here, which needs the program in use; it is left in use afterwards.
GlShaderProgram Describe(GLuint program) {
    GlShaderProgram described{program,
                              glGetUniformLocation(program, "u_targetScale"),
                              glGetUniformLocation(program, "u_transform"),
                              glGetUniformLocation(program, "u_pixelOffset"),
                              glGetUniformLocation(program, "vs_c"),
                              glGetUniformLocation(program, "vs_i"),
                              glGetUniformLocation(program, "vs_b"),
                              glGetUniformLocation(program, "ps_c"),
                              glGetUniformLocation(program, "ps_i"),
                              glGetUniformLocation(program, "ps_b"),
                              glGetUniformLocation(program, "vorna_alphaFunc"),
                              glGetUniformLocation(program, "vorna_alphaReference")};
    // A shader's vertex stage declares vorna_pixelOffset rather than u_pixelOffset, so the same
    // pixelOffset field serves both kinds of vertex part.
    if (described.pixelOffset < 0) described.pixelOffset = glGetUniformLocation(program, "vorna_pixelOffset");
    glUseProgram(program);
    for (int sampler = 0; sampler < kShaderSamplers; ++sampler) {
        // Single-digit names are enough for the eight samplers.
        const char name[] = {'s', static_cast<char>('0' + sampler), '\0'};
        glUniform1i(glGetUniformLocation(program, name), sampler);
    }
    return described;
}

}  // namespace

std::string BuildShaderStageSource(const ShaderSource& shader) {
    return shader.IsVertex() ? VertexStageSource(shader.Text()) : PixelStageSource(shader.Text());
}

// a_position.w holds the reciprocal w, so w = 1/rhw, and an rhw of 0 is treated as 1. Multiplying
// by w gives back a homogeneous position, so GL's division returns the same ndc while
// interpolation stays perspective-correct. For example, pixel (0, 0) on a 640x480 target gives ndc
// (-0.99844, -0.99792), and z in 0..1 maps to -1..1.
std::string BuildFixedVertexSource(bool pretransformed) {
    std::string source = "#version 330 core\n" + VertexInputs() + Varyings("out") +
                         "uniform vec2 u_targetScale;\n"
                         "uniform mat4 u_transform;\n"
                         "uniform vec2 u_pixelOffset;\n"
                         "void main() {\n";
    // The same placement as the stage programs': pixel centres on integers, row 0 at the top.
    if (pretransformed) {
        source +=
            "    float w = a_position.w == 0.0 ? 1.0 : 1.0 / a_position.w;\n"
            "    vec2 ndc = (a_position.xy + 0.5) * u_targetScale - 1.0;\n"
            "    gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);\n";
    } else {
        source +=
            "    vec4 clip = u_transform * vec4(a_position.xyz, 1.0);\n"
            "    gl_Position = vec4(clip.x + clip.w * u_pixelOffset.x, -clip.y + clip.w * u_pixelOffset.y,\n"
            "                       2.0 * clip.z - clip.w, clip.w);\n";
    }
    source += "    v_diffuse = a_diffuse;\n    v_specular = a_specular;\n";
    for (int set = 0; set < kTexCoordSets; ++set) {
        source += "    v_texCoord" + Number(set) + " = a_texCoord" + Number(set) + ";\n";
    }
    return source + "}\n";
}

ShaderProgramCache::~ShaderProgramCache() {
    // Programs are deleted only when the context can be made current; entries with name 0 stand
    // for pairs that failed to link and are skipped.
    if (programs_.empty() || !context_->MakeCurrent()) return;
    for (auto& [key, program] : programs_) {
        if (program.program != 0) glDeleteProgram(program.program);
    }
}

const GlShaderProgram* ShaderProgramCache::Find(const ShaderSource* vertex, const ShaderSource& pixel,
                                                bool pretransformed) {
    // For example, vertex serial 3 and pixel serial 5 give the key 0x0000000300000005, and no
    // vertex shader with pre-transformed vertices and pixel serial 5 gives 0x8000000000000005.
    std::uint64_t key = static_cast<std::uint64_t>(vertex != nullptr ? vertex->Serial() : 0)
                            << kVertexSerialShift |
                        pixel.Serial();
    if (vertex == nullptr && pretransformed) key |= kPretransformedBit;
    auto found = programs_.find(key);
    // A remembered failure returns null without compiling again.
    if (found != programs_.end()) return found->second.program != 0 ? &found->second : nullptr;
    const GLuint vertexStage =
        CompileGlslStage(GL_VERTEX_SHADER, vertex != nullptr ? BuildShaderStageSource(*vertex)
                                                             : BuildFixedVertexSource(pretransformed));
    const GLuint pixelStage = CompileGlslStage(GL_FRAGMENT_SHADER, BuildShaderStageSource(pixel));
    const GLuint program = LinkGlslProgram(vertexStage, pixelStage);
    // The stages are deleted after linking; a linked program keeps working without them.
    if (vertexStage != 0) glDeleteShader(vertexStage);
    if (pixelStage != 0) glDeleteShader(pixelStage);
    // A pair that does not link is remembered too, so that it is not tried at every draw.
    GlShaderProgram& entry = programs_.emplace(key, GlShaderProgram{}).first->second;
    // Describe runs only for a linked program, so a failed entry stays zero-filled. Pointers to
    // map elements survive later insertions, since rehashing does not move elements.
    if (program != 0) entry = Describe(program);
    return program != 0 ? &entry : nullptr;
}

}  // namespace plat
