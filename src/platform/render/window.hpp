#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. Opening fails cleanly, with a message that says what is
// missing (a display, OpenGL 3.3, the font) and that `--headless` runs without a window.
//
// Events: exactly one place in the program polls SDL (the app, or the input service through `pollEvents`); it
// hands every event to `handleEvent`, which keeps `Screen` in step with resizes, toggles fullscreen on F11 and
// Alt+Enter and notes close requests.

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace lb {

/// How edges are smoothed: 4× multisampling where the driver offers it (a software rasteriser gets FXAA instead,
/// which costs it far less), FXAA otherwise.
enum class AntiAliasing { Off, Msaa, Fxaa };

struct WindowOptions {
  std::string title = "Ledgeblade";
  int width = 1280;  ///< pixels
  int height = 720;
  bool fullscreen = false;  ///< desktop fullscreen
  bool vsync = true;
  bool resizable = true;
  int antialiasing = 4;  ///< samples per pixel (0 or 1 = off); lowered to what the driver offers
};

class Window {
 public:
  /// Opens a window; nullptr and a message in `error` when it cannot. Sets `Screen` to the drawable size.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Window-level handling of one SDL event (resize, fullscreen keys, close).
  void handleEvent(const SDL_Event& event);
  /// Polls every pending SDL event, handles it, then passes it to `forward` (if set).
  void pollEvents(const std::function<void(const SDL_Event&)>& forward = {});
  /// The user closed the window (or pressed the platform's quit shortcut).
  bool closeRequested() const { return _closeRequested; }

  void setFullscreen(bool fullscreen);
  bool fullscreen() const { return _fullscreen; }
  void toggleFullscreen() { setFullscreen(!_fullscreen); }
  /// Whether presenting waits for the display's refresh; returns false when the driver refused.
  bool setVsync(bool vsync);

  /// Drawable size in pixels.
  int width() const { return _width; }
  int height() const { return _height; }
  /// Shows the frame drawn into the default framebuffer.
  void present();
  SDL_Window* sdlWindow() const { return _window; }

 private:
  Window() = default;
  void refreshSize();

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  int _width = 0, _height = 0;
  bool _fullscreen = false;
  bool _closeRequested = false;
};

}  // namespace lb
