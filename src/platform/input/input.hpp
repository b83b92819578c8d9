#pragma once
// The player's devices as one world service: keyboard, mouse, touches, gamepad, typed text and, for headless runs
// and tests, a scripted source that feeds the same state.
//
// Everything a frame sees is settled in the world's input phase: SDL events handed over by the window owner since
// the previous frame and the script's events of this frame are applied there, in that order; "went down" and
// "went up" hold for exactly that one frame. Positions are pixels from the bottom-left corner of the window.
// A touch that begins and ends within one frame is reported as began in that frame and ended in the next, so no
// tap is lost; keys and buttons pressed and released within one frame read as went down and went up, not held.

#include "platform/core/world.hpp"
#include "platform/input/bindings.hpp"
#include "platform/input/input_script.hpp"
#include "platform/math/math.hpp"

#include <array>
#include <optional>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace lb {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;       ///< small and stable while the finger is down: 0, 1, 2...
  Vec2 position{0};       ///< pixels from the bottom-left
  Vec2 deltaPosition{0};  ///< movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

/// A scripted press on a named UI element, handed to the UI in this frame's input phase.
struct UiPress {
  std::string name;  ///< object name or path
  int line = 0;      ///< line of the script, for messages
};

class Input : public WorldService {
 public:
  static constexpr int kMaxTouches = 10;
  static constexpr int kMouseButtons = 3;  ///< 0 left, 1 right, 2 middle
  static constexpr int kMousePointerId = -1;
  static constexpr float kStickDeadZone = 0.25f;  ///< left-stick travel (0..1) below which it reads as centred

  explicit Input(World& world);
  ~Input() override;

  // ---- sources ----
  /// Hands one SDL event over from the window owner; it takes effect in the next input phase.
  void handleEvent(const SDL_Event& event);
  /// Opens SDL's game-controller subsystem and every attached controller; call once SDL is initialised.
  /// False when there is no such subsystem (headless runs never call it).
  bool enableGamepads();
  /// Plays a script from now on: each event arrives in the input phase of its frame (0 = the world's first
  /// frame; events of frames already past arrive in the next input phase).
  void playScript(InputScript script);
  /// Reads and plays a script file; false with `errors` filled (file and line each) when it has bad lines, in
  /// which case nothing is played.
  bool playScriptFile(const std::string& path, std::vector<std::string>& errors);
  /// The file (or name) of the playing script, for messages.
  const std::string& scriptSource() const { return _script.source(); }
  /// Whether a script still has events to deliver.
  bool scriptPending() const { return _scriptNext < _script.events().size(); }

  // ---- keyboard ----
  /// The key of an SDL key name (case ignored), or kNoKey.
  static KeyCode KeyFromName(std::string_view name);
  /// Held at the end of this frame's input phase.
  bool GetKey(KeyCode key) const { return valid(key) && _held[static_cast<size_t>(key)] && !_swallowed[static_cast<size_t>(key)]; }
  /// Went down in this frame (first source to press it).
  bool GetKeyDown(KeyCode key) const { return valid(key) && _down[static_cast<size_t>(key)] && !_swallowed[static_cast<size_t>(key)]; }
  /// Takes this press of a key for itself (a menu pressed with it): the key reads as neither down nor held until it
  /// is let go, so the play resumed by the press does not act on it too. A key the pad presses (Return for south)
  /// takes the pad's held buttons with it.
  void Swallow(KeyCode key);
  /// Went up in this frame (last source let go).
  bool GetKeyUp(KeyCode key) const { return valid(key) && _up[static_cast<size_t>(key)]; }
  /// By name, as KeyFromName reads it; an unknown name reads as not pressed.
  bool GetKey(std::string_view name) const { return GetKey(KeyFromName(name)); }
  bool GetKeyDown(std::string_view name) const { return GetKeyDown(KeyFromName(name)); }
  bool GetKeyUp(std::string_view name) const { return GetKeyUp(KeyFromName(name)); }

  // ---- mouse ----
  /// Pixels from the bottom-left; the last position seen (kept while the mouse is outside the window).
  Vec2 mousePosition() const { return _mouse; }
  /// Movement since the previous frame, pixels.
  Vec2 mouseDelta() const { return _mouse - _previousMouse; }
  /// Button 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  // ---- touches ----
  /// This frame's touches in the order they began, ended ones included. Transient: valid until the next frame.
  std::span<const Touch> touches() const { return {_touches.data(), _touchCount}; }
  /// Entries of `touches()`.
  int touchCount() const { return static_cast<int>(_touchCount); }
  /// Entry 0..touchCount()-1 of `touches()`. Transient.
  const Touch& GetTouch(int index) const { return _touches[static_cast<size_t>(index)]; }
  /// The touch of a finger in this frame, or nullptr.
  const Touch* findTouch(int fingerId) const;

  // ---- gamepad (the first connected controller) ----
  /// Whether a controller is open.
  bool gamepadConnected() const { return _gamepad != nullptr; }
  /// Left stick, each axis −1..1, y up; zero inside the dead zone.
  Vec2 gamepadStick() const { return _stick; }
  /// Held; went down in this frame (a swallowed press reads as neither until released).
  bool GetGamepadButton(GamepadButton b) const { return _padHeld[static_cast<size_t>(b)] && !_padSwallowed[static_cast<size_t>(b)]; }
  bool GetGamepadButtonDown(GamepadButton b) const { return _padDown[static_cast<size_t>(b)] && !_padSwallowed[static_cast<size_t>(b)]; }
  /// Let go in this frame (swallowed or not).
  bool GetGamepadButtonUp(GamepadButton b) const { return _padUp[static_cast<size_t>(b)]; }
  /// Whether the d-pad and the stick also press the arrow keys and south presses Return (default on), so the
  /// menus' keyboard navigation works with a controller too.
  void setGamepadDrivesKeys(bool on) { _padDrivesKeys = on; }

  // ---- actions (the player's bindings) ----
  /// The bindings the actions read; the settings screen changes them.
  const Bindings& bindings() const { return _bindings; }
  void setBindings(const Bindings& bindings) { _bindings = bindings; }
  /// The action's key held, its pad button held, or (for moving and climbing) the d-pad or stick that way.
  bool GetAction(InputAction action) const;
  /// The same, went down in this frame.
  bool GetActionDown(InputAction action) const;
  /// Swallows the action's key and pad button (see Swallow) when they are held.
  void SwallowAction(InputAction action);
  /// The first key that went down in this frame, or kNoKey (press-to-bind).
  KeyCode firstKeyDown() const;
  /// The first pad button that went down in this frame, if any.
  std::optional<GamepadButton> firstButtonDown() const;

  // ---- text and UI ----
  /// UTF-8 typed in this frame (for text fields). Transient.
  std::string_view typedText() const { return _typed; }
  /// Asks the platform for text entry (on-screen keyboard, IME) while a text field has focus.
  void setTextInputActive(bool active);
  /// This frame's scripted presses on named UI elements. Transient.
  std::span<const UiPress> uiPresses() const { return _uiPresses; }

  // ---- platform ----
  /// False on the desktop; tests and touch emulation may set it.
  bool isMobilePlatform() const { return _mobile; }
  void setMobilePlatform(bool mobile) { _mobile = mobile; }
  /// Whether a finger has touched the screen since the world began (desktop touch overlays wait for one).
  bool touchSeen() const { return _touchSeen; }
  /// Whether the window has the keyboard focus; it went away / came back in this frame.
  bool windowFocused() const { return _focused; }
  bool focusLost() const { return _focusLost; }
  bool focusGained() const { return _focusGained; }

  /// The world's input phase: applies handed-over events, then the script's events of this frame.
  void input() override;

 private:
  static constexpr size_t kKeyCount = 512;
  enum Source : uint8_t { kKeyboard = 1, kScript = 2, kPadButton = 4, kPadDPad = 8, kPadStick = 16 };
  struct TouchSlot {
    int64_t sdlFinger = -1;  ///< -1 for scripted touches
    bool endNextFrame = false;
  };

  static bool valid(KeyCode key) { return key >= 0 && key < static_cast<int>(kKeyCount); }
  void beginFrame();
  void applyEvent(const SDL_Event& e);
  void applyScriptEvent(const InputScriptEvent& e);
  void press(KeyCode key, uint8_t source);
  void release(KeyCode key, uint8_t source);
  void mouseButton(int button, bool down);
  void touchDown(int fingerId, int64_t sdlFinger, Vec2 position);
  void touchMove(int index, Vec2 position);
  void touchUp(int index);
  bool touchIsDown(size_t index) const;
  int touchIndex(int fingerId) const;
  int touchIndexOfSdl(int64_t sdlFinger) const;
  int freeFingerId() const;
  void padButton(GamepadButton b, bool down);
  void padKeys();
  void setFocus(bool focused);
  Vec2 toPixels(uint32_t windowId, float x, float y, bool normalized) const;

  World& _world;
  std::bitset<kKeyCount> _held, _down, _up;
  std::bitset<kKeyCount> _swallowed;  ///< held keys taken by `Swallow` until released
  std::array<uint8_t, kKeyCount> _sources{};  ///< which sources hold each key

  Vec2 _mouse{0}, _previousMouse{0};
  std::array<bool, kMouseButtons> _mouseHeld{}, _mouseDown{}, _mouseUp{};

  std::array<Touch, kMaxTouches> _touches{};
  std::array<TouchSlot, kMaxTouches> _touchSlots{};
  size_t _touchCount = 0;

  void* _gamepad = nullptr;  ///< SDL_GameController*
  int32_t _gamepadInstance = -1;
  Vec2 _rawStick{0}, _stick{0};
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> _padHeld{}, _padDown{}, _padUp{}, _padSwallowed{};
  bool _padDrivesKeys = true;
  Bindings _bindings = Bindings::Default();
  std::array<bool, 4> _stickHeld{}, _stickHeldBefore{};  ///< the stick beyond half travel: left, right, up, down
  bool _touchSeen = false;
  bool _focused = true, _focusLost = false, _focusGained = false;

  std::string _typed;
  std::vector<UiPress> _uiPresses;
  std::vector<SDL_Event> _queued;
  InputScript _script;
  size_t _scriptNext = 0;
  bool _mobile = false;
};

}  // namespace lb
