/*
 * Opens the SDL window with its GL context and keeps its size, fullscreen state and close request
 * current as events arrive. Opening goes from font to video subsystem, window, context and version
 * check, and the first step that fails ends it with a message. Size changes pass through
 * refreshSize, which also updates the global Screen, so code that reads Screen needs no window.
 */
#include "platform/render/window.hpp"

#include "platform/render/font.hpp"
#include "platform/render/gl.hpp"
#include "platform/render/screen.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace lb {

namespace {

// The context the renderer's shaders are written for (see shaders::kGlslVersion).
#ifdef __EMSCRIPTEN__
constexpr int kGlMajor = 3, kGlMinor = 0, kGlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* kGlName = "WebGL 2";
#else
constexpr int kGlMajor = 3, kGlMinor = 3, kGlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr const char* kGlName = "OpenGL 3.3 core";
#endif
constexpr const char* kHeadlessHint = " — run with --headless to play without a window";

// Lets a failing step report and return in one statement; a null error pointer just drops the
// message.
std::unique_ptr<Window> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message) + kHeadlessHint;
  return nullptr;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  std::string why;
  // Checked before SDL is touched, so this failure leaves nothing to undo.
  if (!Font::shared(&why)) return fail(error, "cannot open the window: " + why);

  // SDL gives up at once without a display; it does not wait for one.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(error, std::string("cannot open the window: no display (") + SDL_GetError() + ")");
  // Without a display SDL falls back to drawing nowhere; a player would see nothing, so that counts as no
  // display unless someone asked for it by name (SDL_VIDEODRIVER=offscreen renders screenshots without one).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    // No Window exists yet whose destructor would balance the init above, so it is done by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    auto env = [](const char* name) {
      const char* v = std::getenv(name);
      return std::string(name) + (v ? std::string("=") + v : " unset");
    };
    return fail(error, "cannot open the window: no display could be opened (" + env("DISPLAY") + ", " +
                           env("WAYLAND_DISPLAY") + ")");
  }

  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlProfile);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to an offscreen frame with its own depth

  // With high-DPI allowed, the drawable can have more pixels than the requested window size, which
  // is why refreshSize asks for the drawable size.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // From here on, an early return destroys this object, and its destructor releases whatever was
  // created so far. The error text is built before that, so SDL_GetError still describes the
  // failed step. Plain new is needed because the constructor is private.
  std::unique_ptr<Window> w(new Window());
  w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->_window)
    return fail(error, std::string("cannot open the window: ") + SDL_GetError());
  w->_fullscreen = options.fullscreen;
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context)
    return fail(error, std::string(kGlName) + " is not available (" + SDL_GetError() + ")");
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Compares versions as two-digit numbers: 4.1 gives 41 and passes a required 33, while 3.2 gives
  // 32 and is refused.
  if (major * 10 + minor < kGlMajor * 10 + kGlMinor)
    return fail(error, std::string(kGlName) + " is not available (the driver offers " + std::to_string(major) +
                           "." + std::to_string(minor) + ")");
  w->setVsync(options.vsync);
  w->refreshSize();
  return w;
}

// Releases in reverse order of creation. The null checks cover a window whose opening stopped
// halfway.
Window::~Window() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A drawable of zero size stays zero in the members, while Screen raises it to 1.
void Window::refreshSize() {
  SDL_GL_GetDrawableSize(_window, &_width, &_height);
  Screen::setSize(_width, _height);
}

void Window::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: _closeRequested = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
      break;
    case SDL_KEYDOWN:
      // Holding the key sends repeats; skipping them makes one press toggle once.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11 ||
          (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
        toggleFullscreen();
      break;
    default: break;
  }
}

void Window::pollEvents(const std::function<void(const SDL_Event&)>& forward) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Handled before forwarding, so the callback already sees the new Screen size after a resize.
    handleEvent(e);
    if (forward) forward(e);
  }
}

void Window::setFullscreen(bool fullscreen) {
  // The flag follows only a successful switch, so after a refusal the next toggle tries the same
  // direction again. The size is read at once instead of waiting for the resize event.
  if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) _fullscreen = fullscreen;
  refreshSize();
}

bool Window::setVsync(bool vsync) {
  // Adaptive sync first where asked for; it falls back to plain vsync when the driver lacks it.
  if (vsync) return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  return SDL_GL_SetSwapInterval(0) == 0;
}

void Window::present() { SDL_GL_SwapWindow(_window); }

}  // namespace lb
