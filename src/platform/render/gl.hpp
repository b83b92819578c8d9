#pragma once
// OpenGL 3.3 core entry points, linked from the system's GL library. Internal to the renderer.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
inline void glClearDepth(double depth) { glClearDepthf(static_cast<float>(depth)); }
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include "platform/render/shaders.hpp"

#include <string>

namespace lb::gl {

/// Compiles and links a program with this platform's version line; 0 and a message with the compiler's log on
/// failure.
GLuint buildProgram(const shaders::Program& program, std::string* error);

}  // namespace lb::gl
