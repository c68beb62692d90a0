// The device over OpenGL 3.3 core. It draws into framebuffer objects only: the back buffer is a texture
// in the screen format (RGB565 for a 16-bit screen) that a present scales to the window's size and hands
// to the window's surface (gl_window_copy.h). Row 0 of every image is Direct3D's top row, as it is the
// window's, so pre-transformed vertices, locked rectangles and presents need no flipping. States are sent to
// OpenGL lazily, at the next draw or clear, and only where they differ from what OpenGL already has.
#pragma once

#include <memory>

#include "platform/d3d/device_base.h"
#include "platform/d3d/opengl/declaration_layout.h"
#include "platform/d3d/opengl/gl_context.h"
#include "platform/d3d/opengl/gl_device_loss.h"
#include "platform/d3d/opengl/gl_image.h"
#include "platform/d3d/opengl/gl_shader_program.h"
#include "platform/d3d/opengl/gl_stage_program.h"
#include "platform/d3d/opengl/gl_window_copy.h"
#include "platform/d3d/opengl/vertex_layout.h"

namespace plat {

class GlDevice final : public DeviceBase {
  public:
    // Null with the reason in error when no context can be made on the device window.
    static GlDevice* Create(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters,
                            const D3DCAPS9& caps, WindowHandle focusWindow, HRESULT* result);
    ~GlDevice() override;

  protected:
    bool KeepsTextureInMemory(D3DPOOL pool, std::uint32_t usage) const override;
    bool KeepsSurfaceInMemory(SurfaceKind kind, D3DPOOL pool) const override;
    HRESULT MakeTextureStorage(TextureObject& texture) override;
    HRESULT MakeSurfaceStorage(SurfaceObject& surface, SurfaceKind kind) override;
    HRESULT CopyIntoSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                            Point at) override;
    HRESULT CopyTextureLevels(TextureObject& source, TextureObject& destination) override;
    HRESULT ReadRenderTarget(SurfaceBase& source, SurfaceBase& destination) override;
    HRESULT StretchSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                           const Rect& destinationRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT FillSurface(SurfaceBase& surface, const Rect& rect, D3DCOLOR color) override;
    HRESULT ClearTargets(const std::vector<Rect>& rects, std::uint32_t flags, D3DCOLOR color, float z,
                         std::uint32_t stencil) override;
    HRESULT DrawVertices(const DrawCall& draw) override;
    HRESULT PresentBackBuffer(const Rect* source, const Rect* destination, WindowHandle window) override;
    HRESULT CooperativeLevel() override;
    void StatesChanged(StateGroup group) override;
    HRESULT CheckShaderText(const ShaderSource& shader) override;

  private:
    // Colour mask bits: red, green and blue, and alpha.
    static constexpr std::uint32_t kColorChannels = 0x7;
    static constexpr std::uint32_t kAlphaChannel = 0x8;
    static constexpr std::uint32_t kAllChannels = kColorChannels | kAlphaChannel;

    // The back buffer scaled to the window, the strips it leaves cleared, read into the window's surface;
    // false when nothing could be put there.
    bool CopyBackBufferToWindow(const Rect* source, const Rect* destination, SDL_Surface& surface);

    // What OpenGL has now, so that unchanged states are not sent again; a new context starts with these.
    struct SentStates {
        bool blend = false;
        bool depthTest = false;
        bool depthWrite = true;
        bool cull = false;
        bool scissor = false;
        GLenum blendSource = GL_ONE;
        GLenum blendDestination = GL_ZERO;
        GLenum blendEquation = GL_FUNC_ADD;
        GLenum depthFunc = GL_LESS;
        GLenum cullFace = GL_BACK;
        GLenum polygonMode = GL_FILL;
        std::uint32_t colorMask = kAllChannels;
        std::uint32_t blendFactor = 0;
        Rect viewport{-1, -1, -1, -1};
        Rect scissorRect{-1, -1, -1, -1};
        float depthNear = 0.0f;
        float depthFar = 1.0f;
        GLuint program = 0;
        GLuint textures[kMaxTextureStages] = {};
        unsigned deletedTextures = 0;  // the context's count when the names above were bound
        GLuint samplers[kMaxTextureStages] = {};
    };

    GlDevice(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps,
             std::shared_ptr<GlContext> context);
    bool SetUpObjects();

    static GlImage* ImageOf(SurfaceBase& surface);
    // The colour mask bits a draw into the target may write: not the alpha that stands for unused bits.
    static std::uint32_t WritableChannels(SurfaceBase& target);
    // Sets the stored alpha of the bound drawing surface back to one inside the rectangle.
    void RestoreOpaqueAlpha(const Rect& rect);
    void BindTargets();
    void BindSurfaceForDrawing(SurfaceBase& surface);
    void SetScissor(bool enabled, const Rect& rect);
    void SetColorMask(std::uint32_t mask);
    void SetDepthWrite(bool enabled);
    void SetGlViewport(const Rect& viewport, float depthNear, float depthFar);
    void ApplyBlend();
    void ApplyDepthAndRaster();
    void ApplyDrawArea(bool pretransformed);
    ProgramKey BuildProgramKey(const VertexLayout& layout) const;
    void UseProgram(const GlProgram& program, const ProgramKey& key);
    void BindStageTextures(const ProgramKey& key);
    GLuint SamplerFor(int stage);
    // Returns where the vertices start in the stream buffer.
    GLintptr UploadVertices(const DrawCall& draw, const VertexLayout& layout);
    void IssueDraw(const DrawCall& draw);
    // Draws with the bound shaders (gl_device_shaders.cpp).
    HRESULT DrawWithShaders(const DrawCall& draw, const DeclarationLayout& input);
    // The vertex input in force: the bound declaration's, or the vertex format's.
    DeclarationLayout DecodeVertexInput() const;
    void SetShaderOnlyAttributes(const DeclarationLayout& input, std::uint32_t stride, GLintptr base);
    void UseShaderProgram(const GlShaderProgram& program, bool fixedVertexPart, bool pretransformed);
    ProgramKey ShaderSamplerKey() const;
    // A piece of a stream buffer holding the data; the buffer is renewed (or grown) when it is used up.
    struct Stream {
        GLenum target;
        GLuint buffer;
        GLsizeiptr capacity;
        GLintptr offset;
    };
    static GLintptr StreamData(Stream& stream, const void* data, GLsizeiptr bytes);
    void SetAttribute(GLuint location, bool present, GLint size, GLenum type, GLboolean normalised,
                      std::uint32_t stride, GLintptr offset);

    std::shared_ptr<GlContext> context_;
    GLuint framebuffer_ = 0;
    GLuint vertexArray_ = 0;
    Stream vertices_{GL_ARRAY_BUFFER, 0, 0, 0};
    Stream indices_{GL_ELEMENT_ARRAY_BUFFER, 0, 0, 0};
    std::uint32_t enabledAttributes_ = 0;
    bool targetsChanged_ = true;
    bool programChanged_ = true;
    ProgramKey lastKey_{};
    const GlProgram* lastProgram_ = nullptr;
    ProgramCache programs_;
    ShaderProgramCache shaderPrograms_;
    GlWindowCopy windowCopy_;
    std::unordered_map<std::uint64_t, GLuint> samplers_;
    SentStates sent_;
    const GlDeviceSerial serial_ = NextGlDeviceSerial();
};

}  // namespace plat
