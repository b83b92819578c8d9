#pragma once
// OpenGL 3.3 core entry points, linked from the system's GL library. Internal to the renderer.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/render/shaders.hpp"

#include <string>

namespace lb::gl {

/// Compiles and links a program with this platform's version line; 0 and a message with the compiler's log on
/// failure.
GLuint buildProgram(const shaders::Program& program, std::string* error);

}  // namespace lb::gl
