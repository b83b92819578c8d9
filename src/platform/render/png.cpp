#include "platform/render/render_service.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace lb {

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string* error) {
  // OpenGL reads rows bottom to top; PNG stores them top to bottom.
  stbi_flip_vertically_on_write(1);
  if (width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
    if (error) *error = "cannot write the screenshot " + path + " (is the folder there and writable?)";
    return false;
  }
  return true;
}

}  // namespace lb
