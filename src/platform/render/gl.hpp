#pragma once
// OpenGL 3.3 core entry points, linked from the system's GL library. Internal to the renderer.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace lb::gl {

/// Compiles and links a vertex and fragment shader; 0 and a message with the compiler's log on failure.
GLuint buildProgram(const char* name, const char* vertex, const char* fragment, std::string* error);

}  // namespace lb::gl
