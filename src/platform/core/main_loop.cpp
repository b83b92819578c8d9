#include "platform/core/main_loop.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace lb {

#ifdef __EMSCRIPTEN__
namespace {
std::function<bool()> gFrame;
std::function<int()> gFinish;

void browserFrame() {
  if (gFrame()) return;
  emscripten_cancel_main_loop();
  int code = gFinish();
  gFrame = nullptr;  // the game ends here, not when the page is left
  gFinish = nullptr;
  emscripten_force_exit(code);
}
}  // namespace

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
  gFrame = std::move(frame);
  gFinish = std::move(finish);
  // 0 frames per second: the browser's animation frame paces the loop. Not simulating an endless loop lets main
  // return, so nothing on its stack is needed after this.
  emscripten_set_main_loop(browserFrame, 0, 0);
  return 0;
}
#else
int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}
#endif

}  // namespace lb
