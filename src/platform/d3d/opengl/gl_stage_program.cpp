/*
 * Generates GLSL for the fixed-function texture stages from a ProgramKey and caches the linked
 * programs. The vertex source places the position for pre-transformed or transformed vertices and
 * passes the colours and one coordinate per stage, optionally through a texture matrix. The
 * fragment source runs the stages in order on current and temp, then adds specular and applies the
 * alpha test as the key asks. ProgramCache::Find builds a program the first time a key is seen,
 * records its uniform locations and binds sampler u_textureN to unit N.
 */
#include "platform/d3d/opengl/gl_stage_program.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/d3d/d3d_constants.h"
#include "platform/d3d/opengl/gl_glsl_build.h"

namespace plat {

namespace {

// The upper bound on both the stages and the texture coordinate sets.
constexpr int kStages = 8;

std::string Number(int value) {
    return std::to_string(value);
}

// With flat shading the colours come from a single vertex. The qualifier is written on both the
// out and the in declarations, which have to agree for the pair to link.
const char* Interpolation(const ProgramKey& key) {
    return key.flat != 0 ? "flat " : "";
}

// All eight coordinate sets are declared as inputs, but only key.stageCount coordinates are passed
// on; u_textureMatrix always has 8 entries.
std::string VertexHeader(const ProgramKey& key) {
    std::string source =
        "#version 330 core\n"
        "layout(location = 0) in vec4 a_position;\n"
        "layout(location = 1) in vec4 a_diffuse;\n"
        "layout(location = 2) in vec4 a_specular;\n";
    for (int set = 0; set < kStages; ++set) {
        source += "layout(location = " + Number(3 + set) + ") in vec4 a_texCoord" + Number(set) + ";\n";
    }
    source +=
        "uniform vec2 u_targetScale;\n"
        "uniform mat4 u_transform;\n"
        "uniform vec2 u_pixelOffset;\n"
        "uniform mat4 u_textureMatrix[8];\n";
    source += std::string(Interpolation(key)) + "out vec4 v_diffuse;\n";
    source += std::string(Interpolation(key)) + "out vec4 v_specular;\n";
    for (int stage = 0; stage < key.stageCount; ++stage) source += "out vec2 v_coord" + Number(stage) + ";\n";
    return source;
}

// Pre-transformed: pixel centres sit on integers (GL's sit on halves) and row 0 is the top row, which is
// also row 0 of every GL image here, so y is not flipped. Transformed: Direct3D's viewport mapping (y
// down, depth 0..1) with the same half-pixel offset.
std::string PositionCode(const ProgramKey& key) {
    // For example, a transformed clip position (0.2, 0.4, 0.6, 2) with offsets (1/640, 1/480)
    // becomes (0.203125, -0.39583, -0.8, 2), so depth 0..w maps to -w..w.
    if (key.pretransformed != 0) {
        return "    float w = a_position.w == 0.0 ? 1.0 : 1.0 / a_position.w;\n"
               "    vec2 ndc = (a_position.xy + 0.5) * u_targetScale - 1.0;\n"
               "    gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);\n";
    }
    return "    vec4 clip = u_transform * vec4(a_position.xyz, 1.0);\n"
           "    gl_Position = vec4(clip.x + clip.w * u_pixelOffset.x, -clip.y + clip.w * u_pixelOffset.y,\n"
           "                       2.0 * clip.z - clip.w, clip.w);\n";
}

// Two-component coordinates are extended to (u, v, 1, 0) before the texture matrix, so that its third row
// moves them.
std::string CoordinateCode(const ProgramKey& key) {
    // Each stage reads the set named in its texCoord field, so two stages may share one set; only
    // xy are kept.
    std::string source;
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const StageKey& entry = key.stages[stage];
        const std::string input = "a_texCoord" + Number(entry.texCoord);
        const std::string output = "    v_coord" + Number(stage) + " = ";
        if (entry.transform != 0) {
            source +=
                output + "(u_textureMatrix[" + Number(stage) + "] * vec4(" + input + ".xy, 1.0, 0.0)).xy;\n";
        } else {
            source += output + input + ".xy;\n";
        }
    }
    return source;
}

// Only stageCount samplers and coordinates are declared, so stage code must never name a stage
// beyond that count.
std::string FragmentHeader(const ProgramKey& key) {
    std::string source = "#version 330 core\n";
    source += std::string(Interpolation(key)) + "in vec4 v_diffuse;\n";
    source += std::string(Interpolation(key)) + "in vec4 v_specular;\n";
    for (int stage = 0; stage < key.stageCount; ++stage) {
        source += "in vec2 v_coord" + Number(stage) + ";\n";
        source += "uniform sampler2D u_texture" + Number(stage) + ";\n";
    }
    source +=
        "uniform vec4 u_textureFactor;\n"
        "uniform float u_alphaReference;\n"
        "uniform vec4 u_stageConstant[8];\n"
        "out vec4 o_color;\n";
    return source;
}

// The value an argument names, before this stage writes its result.
std::string ArgumentValue(std::uint8_t argument, int stage) {
    std::string value;
    switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
            value = "v_diffuse";
            break;
        case D3DTA_CURRENT:
            value = stage == 0 ? "v_diffuse" : "current";
            break;
        case D3DTA_TEXTURE:
            value = "tex";
            break;
        case D3DTA_TFACTOR:
            value = "u_textureFactor";
            break;
        case D3DTA_SPECULAR:
            value = "v_specular";
            break;
        case D3DTA_TEMP:
            value = "temp";
            break;
        case D3DTA_CONSTANT:
            value = "u_stageConstant[" + Number(stage) + "]";
            break;
        default:
            value = "vec4(0.0)";
            break;
    }
    if ((argument & D3DTA_ALPHAREPLICATE) != 0) value = "vec4(" + value + ".a)";
    if ((argument & D3DTA_COMPLEMENT) != 0) value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The operation on one part of the colour: part is ".rgb" or ".a".
std::string OperationCode(std::uint8_t op, const std::string (&args)[3], const char* part, int stage) {
    const std::string a1 = args[0] + part;
    const std::string a2 = args[1] + part;
    const std::string a0 = args[2] + part;
    const std::string previous = std::string(stage == 0 ? "v_diffuse" : "current") + part;
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a1;
        case D3DTOP_SELECTARG2:
            return a2;
        case D3DTOP_MODULATE:
            return a1 + " * " + a2;
        case D3DTOP_MODULATE2X:
            return a1 + " * " + a2 + " * 2.0";
        case D3DTOP_MODULATE4X:
            return a1 + " * " + a2 + " * 4.0";
        case D3DTOP_ADD:
            return a1 + " + " + a2;
        case D3DTOP_ADDSIGNED:
            return a1 + " + " + a2 + " - 0.5";
        case D3DTOP_ADDSIGNED2X:
            return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
        case D3DTOP_SUBTRACT:
            return a1 + " - " + a2;
        case D3DTOP_ADDSMOOTH:
            return a1 + " + " + a2 + " - " + a1 + " * " + a2;
        case D3DTOP_BLENDDIFFUSEALPHA:
            return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA:
            return "mix(" + a2 + ", " + a1 + ", tex.a)";
        case D3DTOP_BLENDFACTORALPHA:
            return "mix(" + a2 + ", " + a1 + ", u_textureFactor.a)";
        case D3DTOP_BLENDTEXTUREALPHAPM:
            return a1 + " + " + a2 + " * (1.0 - tex.a)";
        case D3DTOP_BLENDCURRENTALPHA:
            return "mix(" + a2 + ", " + a1 + ", " + std::string(stage == 0 ? "v_diffuse" : "current") + ".a)";
        case D3DTOP_MODULATEALPHA_ADDCOLOR:
            // These operations read args[0] without the part suffix, so they take argument 1's
            // alpha even while computing rgb.
            return a1 + " + " + args[0] + ".a * " + a2;
        case D3DTOP_MODULATECOLOR_ADDALPHA:
            return a1 + " * " + a2 + " + " + args[0] + ".a";
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
            return "(1.0 - " + args[0] + ".a) * " + a2 + " + " + a1;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            return "(1.0 - " + a1 + ") * " + a2 + " + " + args[0] + ".a";
        case D3DTOP_DOTPRODUCT3:
            // Each channel maps from 0..1 to -1..1 first, so (1, 0.5, 0.5) dotted with itself
            // gives 1; StageCode's vec3(...) spreads the scalar over rgb.
            return "dot(" + args[0] + ".rgb * 2.0 - 1.0, " + args[1] + ".rgb * 2.0 - 1.0)";
        case D3DTOP_MULTIPLYADD:
            return a0 + " + " + a1 + " * " + a2;
        case D3DTOP_LERP:
            return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        default:  // DISABLE for alpha keeps what the stages before made; unknown operations pass argument 1
            return op == D3DTOP_DISABLE ? previous : a1;
    }
}

// A stage samples its texture only when an argument selects it or a blend operation weighs by its
// alpha, so stages that ignore their texture fetch nothing.
bool ReadsTexture(const StageKey& stage) {
    for (int i = 0; i < 3; ++i) {
        if ((stage.colorArg[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return true;
        if ((stage.alphaArg[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return true;
    }
    return stage.colorOp == D3DTOP_BLENDTEXTUREALPHA || stage.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
           stage.alphaOp == D3DTOP_BLENDTEXTUREALPHA || stage.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM;
}

// Writes rgb and alpha into result, then clamps into current or temp, so the next stage always
// sees values in 0..1. With DOTPRODUCT3 as the colour operation, alpha takes result.r, the dot
// product, and the alpha operation is ignored.
std::string StageCode(const StageKey& entry, int stage) {
    std::string source = "    // stage " + Number(stage) + "\n";
    if (ReadsTexture(entry)) {
        // A stage without a texture reads opaque black.
        source += entry.sampled != 0
                      ? "    tex = texture(u_texture" + Number(stage) + ", v_coord" + Number(stage) + ");\n"
                      : "    tex = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    const std::string colorArgs[3] = {ArgumentValue(entry.colorArg[0], stage),
                                      ArgumentValue(entry.colorArg[1], stage),
                                      ArgumentValue(entry.colorArg[2], stage)};
    const std::string alphaArgs[3] = {ArgumentValue(entry.alphaArg[0], stage),
                                      ArgumentValue(entry.alphaArg[1], stage),
                                      ArgumentValue(entry.alphaArg[2], stage)};
    const std::string color = OperationCode(entry.colorOp, colorArgs, ".rgb", stage);
    // A dot product fills all four channels.
    const std::string alpha = entry.colorOp == D3DTOP_DOTPRODUCT3
                                  ? "result.r"
                                  : OperationCode(entry.alphaOp, alphaArgs, ".a", stage);
    source += "    result.rgb = vec3(" + color + ");\n";
    source += "    result.a = " + alpha + ";\n";
    source +=
        std::string("    ") + (entry.toTemp != 0 ? "temp" : "current") + " = clamp(result, 0.0, 1.0);\n";
    return source;
}

// Unknown values, ALWAYS among them, pass every fragment; BuildFragmentSource calls this only when
// alphaFunc is not 0.
const char* Comparison(std::uint8_t func) {
    switch (func) {
        case D3DCMP_NEVER:
            return "false";
        case D3DCMP_LESS:
            return "alpha < u_alphaReference";
        case D3DCMP_EQUAL:
            return "alpha == u_alphaReference";
        case D3DCMP_LESSEQUAL:
            return "alpha <= u_alphaReference";
        case D3DCMP_GREATER:
            return "alpha > u_alphaReference";
        case D3DCMP_NOTEQUAL:
            return "alpha != u_alphaReference";
        case D3DCMP_GREATEREQUAL:
            return "alpha >= u_alphaReference";
        default:
            return "true";
    }
}

// The stages are deleted once linked. A failed compile gives a zero stage, which makes
// LinkGlslProgram return 0, and GL ignores deleting name 0.
GLuint LinkProgram(const ProgramKey& key) {
    const GLuint vertex = CompileGlslStage(GL_VERTEX_SHADER, BuildVertexSource(key));
    const GLuint fragment = CompileGlslStage(GL_FRAGMENT_SHADER, BuildFragmentSource(key));
    const GLuint program = LinkGlslProgram(vertex, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// Only the used stages declare samplers, so only units 0..stageCount-1 are assigned; the program
// is left in use afterwards.
GlProgram Describe(GLuint program, const ProgramKey& key) {
    GlProgram described{program,
                        glGetUniformLocation(program, "u_targetScale"),
                        glGetUniformLocation(program, "u_transform"),
                        glGetUniformLocation(program, "u_pixelOffset"),
                        glGetUniformLocation(program, "u_textureMatrix"),
                        glGetUniformLocation(program, "u_textureFactor"),
                        glGetUniformLocation(program, "u_alphaReference"),
                        glGetUniformLocation(program, "u_stageConstant")};
    glUseProgram(program);
    for (int stage = 0; stage < key.stageCount; ++stage) {
        glUniform1i(glGetUniformLocation(program, ("u_texture" + Number(stage)).c_str()), stage);
    }
    return described;
}

}  // namespace

// Hashes the key's object bytes one at a time, XOR then multiply, over the whole
// sizeof(ProgramKey).
std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::size_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof(ProgramKey); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The colours pass through unchanged; the per-stage coordinates come last.
std::string BuildVertexSource(const ProgramKey& key) {
    return VertexHeader(key) + "void main() {\n" + PositionCode(key) +
           "    v_diffuse = a_diffuse;\n"
           "    v_specular = a_specular;\n" +
           CoordinateCode(key) + "}\n";
}

// current starts as the diffuse colour and tex as opaque black, so a stage that reads an absent
// texture still gets defined values.
std::string BuildFragmentSource(const ProgramKey& key) {
    std::string source = FragmentHeader(key);
    source +=
        "void main() {\n"
        "    vec4 current = v_diffuse;\n"
        "    vec4 temp = vec4(0.0);\n"
        "    vec4 tex = vec4(0.0, 0.0, 0.0, 1.0);\n"
        "    vec4 result;\n";
    for (int stage = 0; stage < key.stageCount; ++stage) source += StageCode(key.stages[stage], stage);
    // The sum is capped per channel: a current of 0.8 plus a specular of 0.5 gives 1.0.
    if (key.specularAdd != 0) source += "    current.rgb = min(current.rgb + v_specular.rgb, vec3(1.0));\n";
    // An alphaFunc of 0 means the test is off and no discard is written; otherwise an alpha of 0.5
    // rounds to 128 before the comparison.
    if (key.alphaFunc != 0) {
        // The test compares the alpha as the 8-bit value the reference is given in.
        source += "    float alpha = floor(current.a * 255.0 + 0.5);\n";
        source += std::string("    if (!(") + Comparison(key.alphaFunc) + ")) discard;\n";
    }
    source += "    o_color = current;\n}\n";
    return source;
}

// Find never stores a failed link, so every entry holds a program to delete, unlike
// ShaderProgramCache.
ProgramCache::~ProgramCache() {
    if (programs_.empty() || !context_->MakeCurrent()) return;
    for (auto& [key, program] : programs_) glDeleteProgram(program.program);
}

// A failed link returns null and is tried again at the next call with the same key. Returned
// pointers stay valid across later insertions, since unordered_map does not move its elements.
const GlProgram* ProgramCache::Find(const ProgramKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end()) return &found->second;
    const GLuint program = LinkProgram(key);
    if (program == 0) return nullptr;
    return &programs_.emplace(key, Describe(program, key)).first->second;
}

}  // namespace plat
