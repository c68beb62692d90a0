// Compiling and linking GLSL for the device's stage programs and for the programmable shaders.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace plat {

// One compiled stage; 0 when it does not compile (the reason and the source go to the debug output).
GLuint CompileGlslStage(GLenum kind, const std::string& source);
// A program of the two stages; 0 when either is 0 or they do not link (the reason goes to the debug
// output). The stages stay the caller's to delete.
GLuint LinkGlslProgram(GLuint vertex, GLuint fragment);

}  // namespace plat
