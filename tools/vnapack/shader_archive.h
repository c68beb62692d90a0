// vnapack shaders OUTPUT.cpp FOLDER...: the engine's embedded shader archive as a C++ source, built from
// GLSL folders: every ".pso" (pixel) and ".vso" (vertex) file becomes a file of the archive; a file
// "RGBAMix.template" gives the RGBA-mix pack and the named channel-mix shaders; a sub-folder "model"
// with "vertex_N.vso" and "pixel_N.pso" gives the model pack's variants N. A file of a later folder
// replaces one of the same name from an earlier folder, and any file replaces a generated shader.
#pragma once

#include <string>
#include <vector>

// 0, or 1 with the reason on the error output.
int BuildShaderArchiveSource(const std::string& output, const std::vector<std::string>& folders);
