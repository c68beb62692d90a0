// An OpenGL 3.3 context (the platform layer's, on a stand-in window) that runs one of the filters' GLSL
// bodies over a textured quad, with the declarations the device puts in front of a pixel shader (registers
// ps_c, samplers s0 and s1, texture coordinates v_texCoord0 and v_texCoord1, output o_color). It stands in
// for the device until the device runs programmable shaders, so that the shader form can be held against the
// software form now.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/filter/filter_shader_forms.h"
#include "platform/d3d/opengl/gl_context.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "softrender/pixel/pixel_image.h"
#include "support/stand_in_window.h"

namespace vorna::test {

// An RGBA8 texture (or render target) of the harness.
struct GlImage {
    // Texture name 0 means none has been created.
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

class GlslHarness {
  public:
    // GL calls need a current context, so textures and the vertex array are deleted only when the
    // context can be made current. The context is then released before the window member is
    // destroyed.
    ~GlslHarness() {
        if (context_ != nullptr && context_->MakeCurrent()) {
            for (GLuint texture : textures_) glDeleteTextures(1, &texture);
            glDeleteVertexArrays(1, &vertexArray_);
        }
        context_.reset();
    }

    ::testing::AssertionResult Open() {
        if (!window_.Open("GlslHarness")) return ::testing::AssertionFailure() << SDL_GetError();
        std::string error;
        context_ = plat::GlContext::Create(plat::GetSdlWindow(window_.handle()), &error);
        if (context_ == nullptr || !context_->MakeCurrent()) return ::testing::AssertionFailure() << error;
        // An OpenGL 3.3 core context draws only with a vertex array bound, even with no vertex
        // attributes. This one stays bound for every Run.
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        return ::testing::AssertionSuccess();
    }

    // An A8R8G8B8 pixel image as a texture; rows stay in order (row 0 first).
    GlImage Upload(const PIXELIMAGE& image) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch;
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                out[0] = row[x * 4 + 2];
                out[1] = row[x * 4 + 1];
                out[2] = row[x * 4 + 0];
                out[3] = row[x * 4 + 3];
            }
        }
        return MakeTexture(image.width, image.height, rgba.data());
    }

    // With no pixel data the contents start undefined. Run's quad covers the whole viewport, so
    // every pixel is written.
    GlImage MakeTarget(int width, int height) { return MakeTexture(width, height, nullptr); }

    // Draws the body over the whole target, sampling s0 (and s1) across their whole textures.
    ::testing::AssertionResult Run(const std::string& body, const FILTERSHADERPASS& pass, const GlImage& s0,
                                   const GlImage* s1, const GlImage& target) {
        // Each call compiles and links its own program and deletes it at the end; a compile or
        // link failure returns the GL log.
        const GLuint program = Link(body);
        if (program == 0) return ::testing::AssertionFailure() << "the shader did not compile:\n" << log_;
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The target texture becomes the colour attachment. The viewport matches its size, so the
        // quad maps onto every pixel once.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
        glViewport(0, 0, target.width, target.height);
        glUseProgram(program);
        // Uploads pass.registerCount vec4 registers, starting at pass.registers[0], into the ps_c
        // array.
        glUniform4fv(glGetUniformLocation(program, "ps_c"), pass.registerCount, &pass.registers[0][0]);
        // Only s0 follows the pass's bilinear flag; s1 is always sampled nearest.
        BindSampler(program, "s0", 0, s0, pass.bilinear != 0);
        if (s1 != nullptr) BindSampler(program, "s1", 1, *s1, false);
        // Four vertices with no attributes: the vertex shader makes the corners from gl_VertexID.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Waits until the draw is done before the framebuffer and program are deleted and before a
        // later Read.
        glFinish();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteProgram(program);
        return ::testing::AssertionSuccess();
    }

    // The target's pixels as an A8R8G8B8 image (the caller frees it).
    PIXELIMAGE Read(const GlImage& target) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(target.width) * target.height * 4);
        glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glDeleteFramebuffers(1, &framebuffer);
        PIXELIMAGE image{};
        CreatePixelImageARGB8(target.width, target.height, &image);
        for (int y = 0; y < target.height; ++y) {
            auto* row = static_cast<std::uint8_t*>(image.pixels) + y * image.pitch;
            for (int x = 0; x < target.width; ++x) {
                const std::uint8_t* in = &rgba[(static_cast<std::size_t>(y) * target.width + x) * 4];
                row[x * 4 + 2] = in[0];
                row[x * 4 + 1] = in[1];
                row[x * 4 + 0] = in[2];
                row[x * 4 + 3] = in[3];
            }
        }
        return image;
    }

    static std::string ReadBody(const std::string& fileName) {
        // A missing file yields an empty string, which the caller checks for.
        std::ifstream file(std::string(VORNA_FILTER_GLSL_DIR) + "/" + fileName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private:
    // Records the name in textures_ so the destructor deletes it. Filtering and wrapping are set
    // only when BindSampler binds the texture.
    GlImage MakeTexture(int width, int height, const void* pixels) {
        GlImage image{0, width, height};
        glGenTextures(1, &image.texture);
        glBindTexture(GL_TEXTURE_2D, image.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        textures_.push_back(image.texture);
        return image;
    }

    // Clamping makes samples beyond 0..1 take the edge texel. The sampler uniform is pointed at
    // the texture unit the image is bound to.
    static void BindSampler(GLuint program, const char* name, int unit, const GlImage& image, bool bilinear) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, image.texture);
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glUniform1i(glGetUniformLocation(program, name), unit);
    }

    // On failure the log, at most 2047 characters, is kept in log_ for Run's message; the shader
    // is deleted and 0 is returned.
    GLuint Compile(GLenum kind, const std::string& source) {
        const GLuint shader = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
            log_ = log;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // The quad's corners come from the vertex index: texture coordinates 0..1 across the whole target,
    // row 0 of every texture at the target's row 0.
    GLuint Link(const std::string& body) {
        // Vertex ids 0 to 3 give corners (0,0), (1,0), (0,1), (1,1), which as a triangle strip
        // cover the square. corner * 2 - 1 stretches it over clip space -1..1.
        static const char* kVertex =
            "#version 330 core\n"
            "out vec4 v_texCoord0;\nout vec4 v_texCoord1;\n"
            "void main() {\n"
            "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
            "    v_texCoord0 = vec4(corner, 0.0, 1.0);\n"
            "    v_texCoord1 = v_texCoord0;\n"
            "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
            "}\n";
        const std::string fragment =
            "#version 330 core\n"
            "in vec4 v_texCoord0;\nin vec4 v_texCoord1;\n"
            "uniform vec4 ps_c[224];\nuniform sampler2D s0;\nuniform sampler2D s1;\n"
            "out vec4 o_color;\n#line 1\n" +
            body;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex);
        const GLuint pixel = Compile(GL_FRAGMENT_SHADER, fragment);
        // Either compile failure leaves log_ holding that shader's message.
        if (vertex == 0 || pixel == 0) return 0;
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, pixel);
        glLinkProgram(program);
        // The program keeps the compiled code after linking, so the shader objects are no longer
        // needed.
        glDeleteShader(vertex);
        glDeleteShader(pixel);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
            log_ = log;
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    // Declared before context_, so it is destroyed after it. The destructor also resets context_
    // explicitly.
    StandInMainWindow window_;
    std::shared_ptr<plat::GlContext> context_;
    GLuint vertexArray_ = 0;
    std::vector<GLuint> textures_;
    // The last compile or link log, read by Run when a program fails.
    std::string log_;
};

}  // namespace vorna::test
