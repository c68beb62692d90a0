// The fixed-function texture stages as GLSL: each combination of stage operations and arguments, shading
// mode, specular add and alpha test becomes one program, generated once and cached by that key.
// Pre-transformed vertices land with Direct3D's pixel centres (integers); transformed ones go through
// world, view and projection with the same pixel offset. Fog and lighting are not computed: vertices keep
// their own colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <epoxy/gl.h>

#include "platform/d3d/opengl/gl_context.h"

namespace plat {

struct StageKey {
    std::uint8_t colorOp;
    std::uint8_t colorArg[3];  // argument 1, 2, 0
    std::uint8_t alphaOp;
    std::uint8_t alphaArg[3];
    std::uint8_t toTemp;     // the result goes to the temporary register
    std::uint8_t texCoord;   // the coordinate set the stage reads
    std::uint8_t sampled;    // a texture is bound and the stage reads it
    std::uint8_t transform;  // the texture matrix of the stage applies to its coordinates
    bool operator==(const StageKey&) const = default;
};

struct ProgramKey {
    std::uint8_t pretransformed;
    std::uint8_t flat;
    std::uint8_t specularAdd;
    std::uint8_t alphaFunc;  // a comparison, or 0 when the alpha test is off
    std::uint8_t stageCount;
    StageKey stages[8];
    bool operator==(const ProgramKey&) const = default;
};

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

struct GlProgram {
    GLuint program;
    GLint targetScale;
    GLint transform;
    GLint pixelOffset;
    GLint textureMatrix;
    GLint textureFactor;
    GLint alphaReference;
    GLint stageConstant;
};

std::string BuildVertexSource(const ProgramKey& key);
std::string BuildFragmentSource(const ProgramKey& key);

// The programs belong to the context: once its window is gone they went with it, and freeing them would
// call OpenGL with no context current.
class ProgramCache {
  public:
    explicit ProgramCache(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;
    // Null when the program does not compile or link (the reason goes to the debug output).
    const GlProgram* Find(const ProgramKey& key);
    int Size() const { return static_cast<int>(programs_.size()); }

  private:
    std::shared_ptr<GlContext> context_;
    std::unordered_map<ProgramKey, GlProgram, ProgramKeyHash> programs_;
};

}  // namespace plat
