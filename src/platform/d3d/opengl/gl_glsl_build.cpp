/*
 * Compiles single GLSL stages and links pairs of them. On failure it writes the driver's log to
 * the debug output and returns 0, so callers only need to test for a zero name.
 */
#include "platform/d3d/opengl/gl_glsl_build.h"

#include "platform/os/debug_output.h"

namespace plat {

namespace {

// Longer logs are cut short; one byte is held back so the zero-filled buffer always ends in a
// terminator.
constexpr int kInfoLogBytes = 1024;

}  // namespace

GLuint CompileGlslStage(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    char log[kInfoLogBytes] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    WriteDebugOutput("GLSL stage does not compile:\n");
    WriteDebugOutput(log);
    WriteDebugOutput(source.c_str());
    glDeleteShader(shader);
    return 0;
}

GLuint LinkGlslProgram(GLuint vertex, GLuint fragment) {
    // A stage that failed to compile makes the link fail at once without creating a program, so
    // callers can pass compile results straight through.
    if (vertex == 0 || fragment == 0) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    char log[kInfoLogBytes] = {};
    glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    WriteDebugOutput("GLSL program does not link:\n");
    WriteDebugOutput(log);
    // The failed program is deleted so that a 0 return leaves no program behind; the attached
    // stages are not deleted here.
    glDeleteProgram(program);
    return 0;
}

}  // namespace plat
