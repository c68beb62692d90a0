/*
 * Turns the device's Direct3D 9 fixed-function states into OpenGL calls and draws with them.
 * DrawVertices is the entry: it decodes the vertex input and hands off to the shader path when a
 * shader is bound. Otherwise it rebuilds the program key only after StatesChanged has flagged a
 * group that feeds it, then applies targets, blending, depth and rasterising, the draw area,
 * uniforms, textures and samplers before uploading vertices and drawing. Each setter compares
 * against sent_ and calls OpenGL only on a difference, so sent_ has to match OpenGL's real state;
 * a change made behind its back would be skipped later.
 */
#include <algorithm>
#include <bit>
#include <iterator>

#include "platform/d3d/opengl/gl_device.h"

namespace plat {

namespace {

// Each upload starts on a multiple of this, so 40 bytes written at offset 0 leave the next upload
// at 48. The rounding in StreamData uses it as a mask, so it has to stay a power of two.
constexpr GLintptr kStreamAlignment = 16;
constexpr int kPositionLocation = 0;
constexpr int kDiffuseLocation = 1;
constexpr int kSpecularLocation = 2;
// Texture coordinate set n goes to location 3 + n. enabledAttributes_ keeps one bit per location
// in 32 bits, so every location must stay below 32.
constexpr int kFirstTexCoordLocation = 3;

// Unknown values give GL_ONE. D3DBLEND_BOTHSRCALPHA and D3DBLEND_BOTHINVSRCALPHA also land here,
// but ApplyBlend replaces both factors for them.
GLenum BlendFactor(std::uint32_t factor) {
    switch (factor) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR:
            return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        default:
            return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown operation give GL_FUNC_ADD.
GLenum BlendEquation(std::uint32_t op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS and any unknown value give GL_ALWAYS.
GLenum Comparison(std::uint32_t func) {
    switch (func) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// D3DPT_TRIANGLELIST and any unknown type give GL_TRIANGLES.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

// D3DTADDRESS_MIRRORONCE is clamped without mirroring. D3DTADDRESS_WRAP and unknown modes repeat.
GLint AddressMode(std::uint32_t mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
        case D3DTADDRESS_MIRRORONCE:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

// Linear and anisotropic minification both count as linear. For example, an anisotropic minFilter
// with a linear mipFilter gives GL_LINEAR_MIPMAP_LINEAR.
GLint MinificationFilter(std::uint32_t minFilter, std::uint32_t mipFilter) {
    const bool linear = minFilter >= D3DTEXF_LINEAR;
    if (mipFilter == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Unpacks 0xAARRGGBB into red, green, blue, alpha in 0..1. For example, 0x80FF0000 gives (1, 0, 0,
// 0.502).
void ColorToFloats(D3DCOLOR color, float out[4]) {
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>(color >> 24) / 255.0f;
}

}  // namespace

// Targets marks the framebuffer attachments for rebinding, and the four listed groups mark the
// program key for rebuilding. Other groups need no flag, because the Apply methods and UseProgram
// read States() again on every draw.
void GlDevice::StatesChanged(StateGroup group) {
    if (group == StateGroup::Targets) targetsChanged_ = true;
    if (group == StateGroup::Render || group == StateGroup::Stage || group == StateGroup::Texture ||
        group == StateGroup::VertexInput) {
        programChanged_ = true;
    }
}

void GlDevice::BindTargets() {
    // The early return also skips glBindFramebuffer, so anything else that binds another draw
    // framebuffer has to set targetsChanged_, or later draws would go there.
    if (!targetsChanged_) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    SurfaceBase& target = *RenderTarget(0);
    // Only render target 0 is attached, at its own GPU level.
    ImageOf(target)->Attach(GL_DRAW_FRAMEBUFFER, target.GpuLevel());
    // Depth and stencil are detached first, so a depth-stencil from an earlier binding does not
    // stay attached when none is set now.
    GlImage::Detach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT);
    GlImage::Detach(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT);
    if (DepthStencil() != nullptr) ImageOf(*DepthStencil())->Attach(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    targetsChanged_ = false;
}

void GlDevice::SetScissor(bool enabled, const Rect& rect) {
    // The rectangle is compared and sent only while the test is on. The initial {-1,-1,-1,-1} in
    // sent_ forces the first enabled call to send it.
    if (sent_.scissor != enabled) {
        enabled ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        sent_.scissor = enabled;
    }
    if (!enabled) return;
    const Rect& last = sent_.scissorRect;
    if (last.left == rect.left && last.top == rect.top && last.right == rect.right &&
        last.bottom == rect.bottom) {
        return;
    }
    // Edges become origin and size without flipping rows: {10, 20, 110, 70} is sent as (10, 20,
    // 100, 50).
    glScissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    sent_.scissorRect = rect;
}

void GlDevice::SetColorMask(std::uint32_t mask) {
    if (sent_.colorMask == mask) return;
    // Bit 0 is red, 1 green, 2 blue and 3 alpha, the same bits as D3DCOLORWRITEENABLE.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    sent_.colorMask = mask;
}

void GlDevice::SetDepthWrite(bool enabled) {
    if (sent_.depthWrite == enabled) return;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    sent_.depthWrite = enabled;
}

void GlDevice::SetGlViewport(const Rect& viewport, float depthNear, float depthFar) {
    // As with the scissor, the -1 rectangle in sent_ makes the first call send the viewport. Depth
    // bounds are compared as exact floats.
    const Rect& last = sent_.viewport;
    if (last.left != viewport.left || last.top != viewport.top || last.right != viewport.right ||
        last.bottom != viewport.bottom) {
        glViewport(viewport.left, viewport.top, viewport.right - viewport.left,
                   viewport.bottom - viewport.top);
        sent_.viewport = viewport;
    }
    if (sent_.depthNear != depthNear || sent_.depthFar != depthFar) {
        glDepthRange(depthNear, depthFar);
        sent_.depthNear = depthNear;
        sent_.depthFar = depthFar;
    }
}

void GlDevice::ApplyBlend() {
    const std::uint32_t* render = States().render;
    const bool blend = render[D3DRS_ALPHABLENDENABLE] != 0;
    if (sent_.blend != blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        sent_.blend = blend;
    }
    // The colour mask is applied even when blending is off, because write enables hold for every
    // draw. It is narrowed by WritableChannels, so the alpha that stands for unused bits is never
    // written even when the state asks for all four channels.
    SetColorMask(render[D3DRS_COLORWRITEENABLE] & WritableChannels(*RenderTarget(0)));
    // Factors, equation and blend colour are sent only while blending is on. sent_ can lag the
    // render states meanwhile and catches up at the next blended draw.
    if (!blend) return;
    GLenum source = BlendFactor(render[D3DRS_SRCBLEND]);
    GLenum destination = BlendFactor(render[D3DRS_DESTBLEND]);
    // The two combined modes set both factors from the source blend alone and ignore
    // D3DRS_DESTBLEND.
    if (render[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
        source = GL_SRC_ALPHA;
        destination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (render[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
        source = GL_ONE_MINUS_SRC_ALPHA;
        destination = GL_SRC_ALPHA;
    }
    if (sent_.blendSource != source || sent_.blendDestination != destination) {
        glBlendFunc(source, destination);
        sent_.blendSource = source;
        sent_.blendDestination = destination;
    }
    const GLenum equation = BlendEquation(render[D3DRS_BLENDOP]);
    if (sent_.blendEquation != equation) {
        glBlendEquation(equation);
        sent_.blendEquation = equation;
    }
    // The packed colour is compared directly. The initial 0 in sent_ matches OpenGL's default
    // blend colour of (0, 0, 0, 0).
    const std::uint32_t factor = render[D3DRS_BLENDFACTOR];
    if (sent_.blendFactor != factor) {
        float channels[4];
        ColorToFloats(factor, channels);
        glBlendColor(channels[0], channels[1], channels[2], channels[3]);
        sent_.blendFactor = factor;
    }
}

void GlDevice::ApplyDepthAndRaster() {
    const std::uint32_t* render = States().render;
    // The depth test is on only when a depth-stencil is set, whatever D3DRS_ZENABLE says. Any
    // non-zero ZENABLE value counts as on.
    const bool depthTest = render[D3DRS_ZENABLE] != 0 && DepthStencil() != nullptr;
    if (sent_.depthTest != depthTest) {
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        sent_.depthTest = depthTest;
    }
    SetDepthWrite(render[D3DRS_ZWRITEENABLE] != 0);
    const GLenum depthFunc = Comparison(render[D3DRS_ZFUNC]);
    if (sent_.depthFunc != depthFunc) {
        glDepthFunc(depthFunc);
        sent_.depthFunc = depthFunc;
    }
    // Rows run downwards in both Direct3D's screen and the images here, so a triangle Direct3D sees as
    // clockwise is one OpenGL calls counter-clockwise (its front faces).
    const bool cull = render[D3DRS_CULLMODE] == D3DCULL_CW || render[D3DRS_CULLMODE] == D3DCULL_CCW;
    if (sent_.cull != cull) {
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        sent_.cull = cull;
    }
    // Following the winding note above, D3DCULL_CW removes OpenGL front faces and D3DCULL_CCW
    // removes back faces. The face is sent only while culling is on.
    const GLenum cullFace = render[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
    if (cull && (sent_.cullFace != cullFace)) {
        glCullFace(cullFace);
        sent_.cullFace = cullFace;
    }
    const GLenum polygonMode = render[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                               : render[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                             : GL_FILL;
    if (sent_.polygonMode != polygonMode) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        sent_.polygonMode = polygonMode;
    }
}

// Pixels outside the viewport (and outside the scissor rectangle when that test is on) are never drawn,
// pre-transformed vertices included.
void GlDevice::ApplyDrawArea(bool pretransformed) {
    // Width and height become right and bottom edges: X=0, Y=0, 640x480 gives {0, 0, 640, 480}.
    // With scissor {100, 100, 200, 200} enabled, the area is that rectangle.
    const D3DVIEWPORT9& viewport = States().viewport;
    const Rect viewportRect{static_cast<int>(viewport.X), static_cast<int>(viewport.Y),
                            static_cast<int>(viewport.X + viewport.Width),
                            static_cast<int>(viewport.Y + viewport.Height)};
    Rect area = viewportRect;
    if (States().render[D3DRS_SCISSORTESTENABLE] != 0) area = Intersect(area, States().scissor);
    // An empty intersection becomes a zero rectangle, so the always-on scissor test discards every
    // pixel of the draw.
    if (IsEmpty(area)) area = Rect{0, 0, 0, 0};
    // Pre-transformed vertices get a viewport over the whole target with depth 0..1. Other
    // vertices get the Direct3D viewport with its MinZ and MaxZ.
    if (pretransformed) {
        SetGlViewport(RenderTarget(0)->Bounds(), 0.0f, 1.0f);
    } else {
        SetGlViewport(viewportRect, viewport.MinZ, viewport.MaxZ);
    }
    SetScissor(true, area);
}

ProgramKey GlDevice::BuildProgramKey(const VertexLayout& layout) const {
    const DeviceStates& states = States();
    // The key holds everything that selects a generated program. Fields left at zero mean the
    // feature is off.
    ProgramKey key{};
    key.pretransformed = layout.pretransformed ? 1 : 0;
    key.flat = states.render[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? 1 : 0;
    key.specularAdd = states.render[D3DRS_SPECULARENABLE] != 0 ? 1 : 0;
    if (states.render[D3DRS_ALPHATESTENABLE] != 0) {
        // Stays 0 while alpha testing is off. Otherwise it is clamped to 1..8, the range from
        // D3DCMP_NEVER to D3DCMP_ALWAYS.
        key.alphaFunc =
            static_cast<std::uint8_t>(std::clamp<std::uint32_t>(states.render[D3DRS_ALPHAFUNC], 1, 8));
    }
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        const std::uint32_t* entry = states.stage[stage];
        // Stages are read in order up to the first disabled or zero colour operation, so any
        // enabled stage after that gap is ignored. stageCount ends as the number of leading
        // enabled stages.
        if (entry[D3DTSS_COLOROP] == D3DTOP_DISABLE || entry[D3DTSS_COLOROP] == 0) break;
        StageKey& out = key.stages[stage];
        out.colorOp = static_cast<std::uint8_t>(entry[D3DTSS_COLOROP]);
        out.colorArg[0] = static_cast<std::uint8_t>(entry[D3DTSS_COLORARG1]);
        out.colorArg[1] = static_cast<std::uint8_t>(entry[D3DTSS_COLORARG2]);
        // The arguments are stored in the order ARG1, ARG2, ARG0, and each is cut to its low 8
        // bits.
        out.colorArg[2] = static_cast<std::uint8_t>(entry[D3DTSS_COLORARG0]);
        out.alphaOp = static_cast<std::uint8_t>(entry[D3DTSS_ALPHAOP]);
        out.alphaArg[0] = static_cast<std::uint8_t>(entry[D3DTSS_ALPHAARG1]);
        out.alphaArg[1] = static_cast<std::uint8_t>(entry[D3DTSS_ALPHAARG2]);
        out.alphaArg[2] = static_cast<std::uint8_t>(entry[D3DTSS_ALPHAARG0]);
        out.toTemp = entry[D3DTSS_RESULTARG] == D3DTA_TEMP ? 1 : 0;
        // The mask keeps only the low bits of the index, which also drops the generation flags
        // Direct3D keeps in the high bits.
        out.texCoord = static_cast<std::uint8_t>(entry[D3DTSS_TEXCOORDINDEX] & (kMaxTexCoordSets - 1));
        TextureObject* texture = StageTexture(stage);
        // A stage counts as sampled only when a texture with GPU storage is bound.
        // BindStageTextures relies on this before dereferencing Gpu().
        out.sampled = texture != nullptr && texture->Gpu() != nullptr ? 1 : 0;
        out.transform = entry[D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE ? 1 : 0;
        key.stageCount = static_cast<std::uint8_t>(stage + 1);
    }
    return key;
}

void GlDevice::UseProgram(const GlProgram& program, const ProgramKey& key) {
    if (sent_.program != program.program) {
        glUseProgram(program.program);
        sent_.program = program.program;
    }
    const DeviceStates& states = States();
    const SurfaceBase& target = *RenderTarget(0);
    // Uniforms are uploaded on every draw, even with the same program, because sent_ does not
    // track them. For a 640x480 target, the scale is (2/640, 2/480).
    glUniform2f(program.targetScale, 2.0f / static_cast<float>(target.Width()),
                2.0f / static_cast<float>(target.Height()));
    if (key.pretransformed == 0) {
        const D3DMATRIX transform = WorldViewProjection(states);
        glUniformMatrix4fv(program.transform, 1, GL_FALSE, &transform.m[0][0]);
        // For a 640x480 viewport this is (1/640, 1/480). The matrix is passed untransposed.
        glUniform2f(program.pixelOffset, 1.0f / static_cast<float>(states.viewport.Width),
                    1.0f / static_cast<float>(states.viewport.Height));
    }
    for (int stage = 0; stage < key.stageCount; ++stage) {
        if (key.stages[stage].transform != 0) {
            glUniformMatrix4fv(program.textureMatrix + stage, 1, GL_FALSE, &states.texture[stage].m[0][0]);
        }
    }
    float factor[4];
    ColorToFloats(states.render[D3DRS_TEXTUREFACTOR], factor);
    glUniform4fv(program.textureFactor, 1, factor);
    // The reference is kept in 0..255 and not normalised, so D3DRS_ALPHAREF 0x80 becomes 128.0.
    glUniform1f(program.alphaReference, static_cast<float>(states.render[D3DRS_ALPHAREF] & 0xFF));
    for (int stage = 0; stage < key.stageCount; ++stage) {
        float constant[4];
        ColorToFloats(states.stage[stage][D3DTSS_CONSTANT], constant);
        glUniform4fv(program.stageConstant + stage, 1, constant);
    }
}

GLuint GlDevice::SamplerFor(int stage) {
    const std::uint32_t* sampler = States().sampler[stage];
    // Each filter is masked to two bits, 0 to 3, from none to anisotropic.
    const std::uint32_t minFilter = sampler[D3DSAMP_MINFILTER] & 3;
    const std::uint32_t magFilter = sampler[D3DSAMP_MAGFILTER] & 3;
    const std::uint32_t mipFilter = sampler[D3DSAMP_MIPFILTER] & 3;
    const bool anisotropic = minFilter == D3DTEXF_ANISOTROPIC || magFilter == D3DTEXF_ANISOTROPIC;
    // The amount is forced to 1 unless a filter is anisotropic, so such samplers share a cache
    // entry whatever D3DSAMP_MAXANISOTROPY holds.
    const std::uint32_t anisotropy =
        anisotropic ? std::clamp<std::uint32_t>(sampler[D3DSAMP_MAXANISOTROPY], 1, 16) : 1;
    // Packs U, V and W into bits 0-8, min, mag and mip into 9-14, anisotropy (1..16, five bits)
    // into 15-19 and the border colour into 20-51. Stages with equal states share one sampler
    // object.
    const std::uint64_t key = (sampler[D3DSAMP_ADDRESSU] & 7) | (sampler[D3DSAMP_ADDRESSV] & 7) << 3 |
                              (sampler[D3DSAMP_ADDRESSW] & 7) << 6 | minFilter << 9 | magFilter << 11 |
                              mipFilter << 13 | anisotropy << 15 |
                              static_cast<std::uint64_t>(sampler[D3DSAMP_BORDERCOLOR]) << 20;
    auto found = samplers_.find(key);
    if (found != samplers_.end()) return found->second;
    GLuint name = 0;
    glGenSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, AddressMode(sampler[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, AddressMode(sampler[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, AddressMode(sampler[D3DSAMP_ADDRESSW]));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magFilter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, MinificationFilter(minFilter, mipFilter));
    float border[4];
    ColorToFloats(sampler[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
    // Anisotropy is set only where the context reports support, and it is capped at the context's
    // maximum.
    if (context_->MaxAnisotropy() > 1.0f) {
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::min(static_cast<float>(anisotropy), context_->MaxAnisotropy()));
    }
    samplers_.emplace(key, name);
    return name;
}

void GlDevice::BindStageTextures(const ProgramKey& key) {
    // OpenGL may reuse a deleted texture's name for a new texture, so once the context has deleted
    // any, the cached names are forgotten. Otherwise a matching name could skip a needed bind.
    if (sent_.deletedTextures != context_->DeletedTextures()) {
        std::fill(std::begin(sent_.textures), std::end(sent_.textures), 0);
        sent_.deletedTextures = context_->DeletedTextures();
    }
    for (int stage = 0; stage < key.stageCount; ++stage) {
        // Stages that are not sampled keep whatever OpenGL had bound there before. Texture unit n
        // serves stage n.
        if (key.stages[stage].sampled == 0) continue;
        const GLuint texture = static_cast<GlImage*>(StageTexture(stage)->Gpu())->Name();
        const GLuint sampler = SamplerFor(stage);
        if (sent_.textures[stage] != texture) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
            glBindTexture(GL_TEXTURE_2D, texture);
            sent_.textures[stage] = texture;
        }
        if (sent_.samplers[stage] != sampler) {
            glBindSampler(static_cast<GLuint>(stage), sampler);
            sent_.samplers[stage] = sampler;
        }
    }
}

GLintptr GlDevice::StreamData(Stream& stream, const void* data, GLsizeiptr bytes) {
    // The buffer is bound on every call, because the upload and the attribute pointers or indices
    // that follow use the bound buffer.
    glBindBuffer(stream.target, stream.buffer);
    if (bytes > stream.capacity) {
        // Grows to the larger of the request and double the old size. For example, a 64 KiB buffer
        // asked for 100 KiB becomes 128 KiB, and an empty one asked for 1000 bytes becomes 1000.
        stream.capacity = std::max(bytes, stream.capacity * 2);
        glBufferData(stream.target, stream.capacity, nullptr, GL_STREAM_DRAW);
        stream.offset = 0;
    } else if (stream.offset + bytes > stream.capacity) {
        // A fresh store: draws still reading the old one keep it.
        glBufferData(stream.target, stream.capacity, nullptr, GL_STREAM_DRAW);
        stream.offset = 0;
    }
    const GLintptr at = stream.offset;
    glBufferSubData(stream.target, at, bytes, data);
    // After rounding, the offset may pass the capacity; the next call's fit check then renews the
    // store.
    stream.offset = (at + bytes + kStreamAlignment - 1) & ~(kStreamAlignment - 1);
    return at;
}

void GlDevice::SetAttribute(GLuint location, bool present, GLint size, GLenum type, GLboolean normalised,
                            std::uint32_t stride, GLintptr offset) {
    // enabledAttributes_ mirrors the enabled arrays, so enabling and disabling happen only on a
    // change. The pointer is set again every time, because the base offset moves with each upload.
    const std::uint32_t bit = 1u << location;
    if (!present) {
        if ((enabledAttributes_ & bit) != 0) glDisableVertexAttribArray(location);
        enabledAttributes_ &= ~bit;
        return;
    }
    if ((enabledAttributes_ & bit) == 0) glEnableVertexAttribArray(location);
    enabledAttributes_ |= bit;
    glVertexAttribPointer(location, size, type, normalised, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

GLintptr GlDevice::UploadVertices(const DrawCall& draw, const VertexLayout& layout) {
    // Only vertices from minIndex onwards are uploaded: minIndex 100 with stride 32 and 50
    // vertices copies 1600 bytes starting 3200 bytes in. IssueDraw shifts indices to match.
    const std::uint8_t* first = draw.vertices + static_cast<std::size_t>(draw.minIndex) * draw.stride;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(draw.vertexCount) * draw.stride;
    // StreamData binds the vertex buffer before the pointers below are set, and OpenGL takes each
    // pointer's offset from the buffer bound at that moment.
    const GLintptr base = StreamData(vertices_, first, bytes);
    SetAttribute(kPositionLocation, true, layout.positionFloats, GL_FLOAT, GL_FALSE, draw.stride, base);
    // Colours are 0xAARRGGBB words: bytes blue, green, red, alpha.
    SetAttribute(kDiffuseLocation, layout.diffuseOffset >= 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, draw.stride,
                 base + layout.diffuseOffset);
    SetAttribute(kSpecularLocation, layout.specularOffset >= 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                 draw.stride, base + layout.specularOffset);
    for (int set = 0; set < kMaxTexCoordSets; ++set) {
        const bool present = set < layout.texCoordSets;
        // The size 2 and offset 0 given for absent sets are never read, since those arrays are
        // disabled.
        SetAttribute(static_cast<GLuint>(kFirstTexCoordLocation + set), present,
                     present ? layout.texCoordFloats[set] : 2, GL_FLOAT, GL_FALSE, draw.stride,
                     present ? base + layout.texCoordOffset[set] : 0);
    }
    return base;
}

void GlDevice::IssueDraw(const DrawCall& draw) {
    const GLenum mode = PrimitiveMode(draw.type);
    if (draw.indices == nullptr) {
        // Vertex 0 here is the first uploaded vertex, the one at draw.minIndex.
        glDrawArrays(mode, 0, static_cast<GLsizei>(draw.vertexCount));
        return;
    }
    // D3DFMT_INDEX16 gives 2-byte indices; any other format is read as 4-byte.
    const GLsizeiptr indexBytes = draw.indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    const GLintptr offset = StreamData(indices_, draw.indices, indexBytes * draw.indexCount);
    // The negative base vertex shifts indices down by minIndex: with minIndex 100, indices
    // 100..149 read uploaded vertices 0..49.
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.indexCount),
                             indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(offset), -static_cast<GLint>(draw.minIndex));
}

HRESULT GlDevice::DrawVertices(const DrawCall& draw) {
    const DeclarationLayout input = DecodeVertexInput();
    const VertexLayout& layout = input.layout;
    // These checks come before MakeCurrent, so a bad layout or a stride shorter than the layout
    // fails without touching the context.
    if (!layout.valid || draw.stride < static_cast<std::uint32_t>(layout.size)) return D3DERR_INVALIDCALL;
    // A context that cannot be made current is reported as a lost device.
    if (!context_->MakeCurrent()) return D3DERR_DEVICELOST;
    // A bound vertex or pixel shader sends the whole draw down the shader path, skipping the
    // fixed-function program.
    if (BoundPixelShader() != nullptr || BoundVertexShader() != nullptr) return DrawWithShaders(draw, input);
    if (programChanged_) {
        lastKey_ = BuildProgramKey(layout);
        lastProgram_ = programs_.Find(lastKey_);
        programChanged_ = false;
    }
    // A key with no program in the cache fails the draw. The key stays cached until a state change
    // flags it again.
    if (lastProgram_ == nullptr) return D3DERR_INVALIDCALL;
    BindTargets();
    ApplyBlend();
    ApplyDepthAndRaster();
    ApplyDrawArea(layout.pretransformed);
    UseProgram(*lastProgram_, lastKey_);
    BindStageTextures(lastKey_);
    // Uploading has to come before IssueDraw, which streams its indices into the other buffer and
    // draws from the attribute pointers set here.
    UploadVertices(draw, layout);
    IssueDraw(draw);
    return D3D_OK;
}

}  // namespace plat
