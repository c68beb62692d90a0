/*
 * Builds its objects lazily on the first Draw: a program that places the four strip vertices at a
 * rectangle's corners, an empty vertex array and a nearest and a linear sampler. Each Draw then
 * sets the rectangle in clip space and samples the texture through one of the samplers. The
 * destructor frees the objects only when the program exists and the context can be made current.
 */
#include "platform/d3d/opengl/present_copy.h"

#include "platform/d3d/opengl/gl_glsl_build.h"

namespace plat {

namespace {

// Vertex numbers 0 to 3 give corners (0,0), (1,0), (0,1) and (1,1), with bit 0 as x and bit 1 as
// y, which a triangle strip draws as two triangles.
constexpr int kCorners = 4;

// The four corners of a strip come from the vertex number alone; corner (0, 0) is the window's top left
// and reads the image's row 0.
constexpr const char* kVertexSource =
    "#version 330 core\n"
    "uniform vec4 u_placed;\n"
    "out vec2 v_coord;\n"
    "void main() {\n"
    "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
    "    v_coord = corner;\n"
    "    gl_Position = vec4(mix(u_placed.xy, u_placed.zw, corner), 0.0, 1.0);\n"
    "}\n";

constexpr const char* kFragmentSource =
    "#version 330 core\n"
    "uniform sampler2D u_image;\n"
    "in vec2 v_coord;\n"
    "out vec4 o_color;\n"
    "void main() {\n"
    "    o_color = texture(u_image, v_coord);\n"
    "}\n";

// Clamping to the edge keeps linear filtering at the image's border from blending in texels of the
// opposite edge.
GLuint MakeSampler(GLint filter) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sampler;
}

float WindowX(int x, int width) {
    return 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
}

// Rows run top-down but clip y runs up: for a height of 480, y = 0 gives 1.0 and y = 480 gives
// -1.0.
float WindowY(int y, int height) {
    return 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height);
}

}  // namespace

PresentCopy::~PresentCopy() {
    if (program_ == 0 || !context_->MakeCurrent()) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteSamplers(2, samplers_);
}

bool PresentCopy::MakeObjects() {
    const GLuint vertex = CompileGlslStage(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = CompileGlslStage(GL_FRAGMENT_SHADER, kFragmentSource);
    program_ = LinkGlslProgram(vertex, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program_ == 0) return false;
    placedLocation_ = glGetUniformLocation(program_, "u_placed");
    glUseProgram(program_);
    // A sampler uniform keeps its value in the program, so unit 0 is set once here rather than on
    // every Draw.
    glUniform1i(glGetUniformLocation(program_, "u_image"), 0);
    glGenVertexArrays(1, &vertexArray_);
    samplers_[0] = MakeSampler(GL_NEAREST);
    samplers_[1] = MakeSampler(GL_LINEAR);
    return true;
}

bool PresentCopy::Draw(GLuint texture, const Rect& placed, int width, int height, bool filtered,
                       PresentCopyBinding* bound) {
    if (program_ == 0 && !MakeObjects()) return false;
    glUseProgram(program_);
    glUniform4f(placedLocation_, WindowX(placed.left, width), WindowY(placed.top, height),
                WindowX(placed.right, width), WindowY(placed.bottom, height));
    const GLuint sampler = samplers_[filtered ? 1 : 0];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kCorners);
    *bound = PresentCopyBinding{program_, sampler};
    return true;
}

}  // namespace plat
