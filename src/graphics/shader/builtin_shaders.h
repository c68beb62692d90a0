// What a device start makes of the shaders: whether programmable shaders are used, the built-in model
// shader objects, the engine's vertex declarations, and the constants the built-in shaders read.
#pragma once

#include <vector>

#include "graphics/shader/shader_packs.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

// Model declarations: number (tangent space * 3 + skinning) * 9 + texture-coordinate count.
inline constexpr int kModelVertexDeclarations = 54;
// The general declarations of the filter passes: 0 (48-byte vertices) and 1 (88-byte vertices).
inline constexpr int kGeneralVertexDeclarations = 2;

struct BUILTINSHADERS {
    plat::Direct3DVertexShader9* modelVertex[kModelVertexShaderVariants];
    plat::Direct3DPixelShader9* modelPixel[kModelPixelShaderVariants];
    plat::Direct3DVertexDeclaration9* modelDeclarations[kModelVertexDeclarations];
    plat::Direct3DVertexDeclaration9* generalDeclarations[kGeneralVertexDeclarations];
};

extern BUILTINSHADERS g_builtInShaders;

// Decides whether programmable shaders are used (g_renderCache.programmableShaders) and makes the
// built-in shader objects; logs the decision. 0.
int CreateBuiltInShaders();
int ReleaseBuiltInShaders();
int CreateVertexDeclarations();
// The elements of a model declaration (without the end element).
std::vector<plat::D3DVERTEXELEMENT9> ModelDeclarationElements(int number);
int ReleaseVertexDeclarations();

}  // namespace vorna
