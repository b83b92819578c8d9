/*
 * Turns SDL events, script events and controller state into per-frame input that the game polls.
 * `handleEvent` just queues; once per frame `input()` clears the last frame's edges, applies the
 * queue, then the script's due events, and lets the pad drive keys last. Each key keeps bits for
 * the sources holding it, so keyboard, script and pad can share a key without cutting each other
 * off. Touches sit in two parallel arrays, and a lifted finger stays listed for one frame so that
 * its end can be seen.
 */
#include "platform/input/input.hpp"

#include "platform/core/log.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace lb {

namespace {
// Pixels assumed when an event names no window (tests, events made up by hand): the headless screen.
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;
constexpr float kStickKeyThreshold = 0.5f;  // stick travel that counts as an arrow key

SDL_GameController* controller(void* p) { return static_cast<SDL_GameController*>(p); }

const KeyCode kKeyLeft = SDL_SCANCODE_LEFT, kKeyRight = SDL_SCANCODE_RIGHT, kKeyUp = SDL_SCANCODE_UP,
              kKeyDown = SDL_SCANCODE_DOWN, kKeyReturn = SDL_SCANCODE_RETURN;

// The d-pad button of each direction action (left, right, up, down).
constexpr GamepadButton kDPad[] = {GamepadButton::DPadLeft, GamepadButton::DPadRight, GamepadButton::DPadUp,
                                   GamepadButton::DPadDown};
}  // namespace

Input::Input(World& world) : _world(world) {
  std::string_view platform = SDL_GetPlatform();
  _mobile = platform == "Android" || platform == "iOS";
  // Room set aside here lets ordinary frames fill these buffers without allocating; they still
  // grow past it when needed.
  _typed.reserve(64);
  _queued.reserve(64);
  _uiPresses.reserve(8);
}

Input::~Input() {
  // The handle was opened in `applyEvent` and belongs to this object.
  if (_gamepad) SDL_GameControllerClose(controller(_gamepad));
}

// ---- sources ---------------------------------------------------------------------------------------------------

void Input::handleEvent(const SDL_Event& event) { _queued.push_back(event); }

bool Input::enableGamepads() {
  // Another part of the program may have started the subsystem already, in which case there is
  // nothing left to do. A failure is logged and returned, and the other input sources go on
  // working.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("gamepads unavailable: ") + SDL_GetError());
    return false;
  }
  // Controllers already attached also arrive as "device added" events; opening happens there.
  return true;
}

void Input::playScript(InputScript script) {
  _script = std::move(script);
  // Starts from the script's first event. Events whose frame has already passed are applied
  // together in the next input phase.
  _scriptNext = 0;
}

bool Input::playScriptFile(const std::string& path, std::vector<std::string>& errors) {
  // Loading into a local leaves the current script playing when the file cannot be read.
  InputScript script;
  if (!InputScript::Load(path, script, errors)) return false;
  playScript(std::move(script));
  return true;
}

KeyCode Input::KeyFromName(std::string_view name) {
  char buffer[64];
  // SDL needs a NUL-terminated name, which a string_view does not promise, hence the copy. Names
  // of up to 63 bytes fit; an empty or longer one counts as unknown.
  if (name.empty() || name.size() >= sizeof buffer) return kNoKey;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  SDL_Scancode code = SDL_GetScancodeFromName(buffer);
  return code == SDL_SCANCODE_UNKNOWN ? kNoKey : static_cast<KeyCode>(code);
}

// ---- the input phase -------------------------------------------------------------------------------------------

void Input::input() {
  // Must come first: it wipes the down and up edges, which the events applied below then set for
  // this frame.
  beginFrame();
  for (const SDL_Event& e : _queued) applyEvent(e);
  _queued.clear();
  // The world counts frames from 1 during its first step; scripts count from 0.
  uint64_t frameCount = _world.time().frameCount;
  // Frame count 1 becomes script frame 0, and a count of 0 stays at 0 instead of wrapping round.
  uint64_t frame = frameCount > 0 ? frameCount - 1 : 0;
  // The loop stops at the first event of a later frame, so it relies on the script's events being
  // in frame order.
  const auto& events = _script.events();
  while (_scriptNext < events.size() && events[_scriptNext].frame <= frame) applyScriptEvent(events[_scriptNext++]);
  // Runs last so that pad buttons and stick moves from this frame's events and script reach the
  // keys in the same frame.
  padKeys();
}

void Input::beginFrame() {
  // What lasts one frame is cleared here; the held states carry over until a release arrives.
  _down.reset();
  _up.reset();
  _mouseDown = {};
  _mouseUp = {};
  _padDown = {};
  _padUp = {};
  _previousMouse = _mouse;
  _typed.clear();
  _uiPresses.clear();
  _focusLost = _focusGained = false;

  // Drops touches that were reported as ended and slides the rest down, moving `_touches` and
  // `_touchSlots` together so that one index still fits both. From [Ended, Moved] the second touch
  // moves to index 0 and becomes Stationary.
  size_t kept = 0;
  for (size_t i = 0; i < _touchCount; ++i) {
    if (_touches[i].phase == TouchPhase::Ended) continue;
    Touch t = _touches[i];
    TouchSlot slot = _touchSlots[i];
    t.deltaPosition = Vec2(0);
    // A finger that went down and up within one frame was reported as Began then; it is reported
    // as Ended now and dropped in the next frame.
    t.phase = slot.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
    slot.endNextFrame = false;
    _touches[kept] = t;
    _touchSlots[kept] = slot;
    ++kept;
  }
  _touchCount = kept;
}

void Input::applyEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // After a loss of focus has let go of a key, a repeat event would press it again and make a
      // new down edge.
      if (!e.key.repeat) press(e.key.keysym.scancode, kKeyboard);
      break;
    case SDL_KEYUP: release(e.key.keysym.scancode, kKeyboard); break;
    case SDL_WINDOWEVENT:
      // A scripted run replays its focus changes from the script (`window blur`): the real window's, which
      // another window on the same display can cause, would make the replay differ.
      if (!_script.empty()) break;
      // A hidden or minimised window counts as unfocused: that is how a browser tab going to the background
      // (visibilitychange) reaches the game.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        setFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
      break;
    case SDL_MOUSEMOTION:
      // SDL also makes up mouse events from touches. Fingers have their own events below, so these
      // would report the same contact twice.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        _mouse = toPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // The position is updated before the button, so a click is seen where it happened even
      // without a motion event ahead of it.
      _mouse = toPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
      // SDL numbers the buttons left, middle, right; here they are 0 for left, 1 for right and 2
      // for middle. Others give -1 and are ignored.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button >= 0) mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up by SDL from the mouse
      Vec2 p = toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
      int index = touchIndexOfSdl(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A second down event for a finger that is already down counts as a move, so one finger
        // never fills two live slots.
        if (index >= 0) touchMove(index, p);
        else touchDown(freeFingerId(), e.tfinger.fingerId, p);
      } else if (index >= 0) {
        // The up event carries a position too, so the last stretch of movement is added before the
        // touch ends.
        touchMove(index, p);
        if (e.type == SDL_FINGERUP) touchUp(index);
      }
      break;
    }
    case SDL_TEXTINPUT: _typed += e.text.text; break;
    case SDL_CONTROLLERDEVICEADDED:
      // One controller is used at a time; others that are added while it is open are ignored.
      if (!_gamepad) {
        // In an added event `which` is a device index, but the removal, axis and button events
        // carry an instance id. That id is stored below to recognise them.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          _gamepad = pad;
          _gamepadInstance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (_gamepad && e.cdevice.which == _gamepadInstance) {
        SDL_GameControllerClose(controller(_gamepad));
        _gamepad = nullptr;
        _gamepadInstance = -1;
        // An unplugged controller sends no more releases, so the stick is centred and its buttons
        // let go here. `padKeys` then releases the keys they drove in the same frame.
        _rawStick = Vec2(0);
        for (size_t b = 0; b < _padHeld.size(); ++b) padButton(static_cast<GamepadButton>(b), false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which == _gamepadInstance) {
        // The raw axis runs from -32768 to 32767, so full left gives slightly less than -1 before
        // the clamp.
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _rawStick.x = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _rawStick.y = -v;  // SDL's y points down
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Buttons are mapped by position: SDL's A is South, B is East, X is West and Y is North.
      // Events of other controllers are skipped.
      if (e.cbutton.which != _gamepadInstance) break;
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: padButton(GamepadButton::South, down); break;
        case SDL_CONTROLLER_BUTTON_B: padButton(GamepadButton::East, down); break;
        case SDL_CONTROLLER_BUTTON_X: padButton(GamepadButton::West, down); break;
        case SDL_CONTROLLER_BUTTON_Y: padButton(GamepadButton::North, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: padButton(GamepadButton::DPadUp, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: padButton(GamepadButton::DPadDown, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: padButton(GamepadButton::DPadLeft, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: padButton(GamepadButton::DPadRight, down); break;
        case SDL_CONTROLLER_BUTTON_START: padButton(GamepadButton::Start, down); break;
        case SDL_CONTROLLER_BUTTON_BACK: padButton(GamepadButton::Back, down); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

void Input::applyScriptEvent(const InputScriptEvent& e) {
  using Kind = InputScriptEvent::Kind;
  // `code` holds a key, a finger id or a pad button, depending on the kind. Positions are used as
  // they are, without `toPixels`, so scripts give them in pixels from the bottom-left.
  switch (e.kind) {
    case Kind::KeyDown: press(e.code, kScript); break;
    case Kind::KeyUp: release(e.code, kScript); break;
    case Kind::TouchDown: {
      // As with real fingers, pressing one that is already down just moves it. A new scripted
      // finger is stored with -1, having no SDL finger behind it.
      int index = touchIndex(e.code);
      if (index >= 0) touchMove(index, e.position);
      else touchDown(e.code, -1, e.position);
      break;
    }
    case Kind::TouchMove:
    case Kind::TouchUp: {
      int index = touchIndex(e.code);
      if (index < 0) {
        Log::Warning(_script.source() + ":" + std::to_string(e.line) + ": finger " + std::to_string(e.code) +
                     " is not down");
        break;
      }
      // Without a position the finger lifts where it last was.
      if (e.hasPosition) touchMove(index, e.position);
      if (e.kind == Kind::TouchUp) touchUp(index);
      break;
    }
    case Kind::MouseDown:
    case Kind::MouseMove:
    case Kind::MouseUp:
      if (e.hasPosition) _mouse = e.position;
      // Scripts press button 0, the left one, and a plain move leaves the buttons alone.
      if (e.kind != Kind::MouseMove) mouseButton(0, e.kind == Kind::MouseDown);
      break;
    case Kind::UiPress: _uiPresses.push_back({e.name, e.line}); break;
    case Kind::Text: _typed += e.name; break;
    case Kind::WindowBlur: setFocus(false); break;
    case Kind::WindowFocus: setFocus(true); break;
    case Kind::PadDown:
    case Kind::PadUp: padButton(static_cast<GamepadButton>(e.code), e.kind == Kind::PadDown); break;
  }
}

void Input::setFocus(bool focused) {
  // Minimising a window can send several of the events that count as lost focus; the first one
  // makes the edge and the rest stop here.
  if (focused == _focused) return;
  _focused = focused;
  (focused ? _focusGained : _focusLost) = true;
  // Keys released while another window has focus never report; let go of them all.
  if (!focused)
    for (size_t k = 0; k < kKeyCount; ++k) release(static_cast<KeyCode>(k), kKeyboard);
}

// ---- keys and buttons ------------------------------------------------------------------------------------------

void Input::press(KeyCode key, uint8_t source) {
  if (!valid(key)) return;
  auto k = static_cast<size_t>(key);
  // The down edge is set when the first source takes hold. With Left held on the keyboard,
  // pressing the d-pad's left adds a bit but no second edge.
  if (_sources[k] == 0) {
    _held[k] = true;
    _down[k] = true;
  }
  _sources[k] |= source;
}

void Input::release(KeyCode key, uint8_t source) {
  if (!valid(key)) return;
  auto k = static_cast<size_t>(key);
  // `padKeys` calls this in every frame for inputs that are not pressed. Without this test, idle
  // keys would show an up edge each time, and a pad could let go of a key that the keyboard holds.
  if (!(_sources[k] & source)) return;
  _sources[k] &= static_cast<uint8_t>(~source);
  // The key goes up when its last source lets go, and that also lifts the swallow mark, so the
  // next press counts again.
  if (_sources[k] == 0) {
    _held[k] = false;
    _up[k] = true;
    _swallowed[k] = false;
  }
}

void Input::mouseButton(int button, bool down) {
  auto b = static_cast<size_t>(button);
  // Edges come from comparing with the held state, so a repeated down makes no second edge. A
  // click that starts and ends within one frame sets both edges although the button ends up not
  // held.
  if (down && !_mouseHeld[b]) _mouseDown[b] = true;
  if (!down && _mouseHeld[b]) _mouseUp[b] = true;
  _mouseHeld[b] = down;
}

bool Input::GetMouseButton(int button) const {
  // A button number out of range reads as not pressed instead of indexing past the array.
  return button >= 0 && button < kMouseButtons && _mouseHeld[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && _mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && _mouseUp[static_cast<size_t>(button)];
}

void Input::padButton(GamepadButton b, bool down) {
  auto i = static_cast<size_t>(b);
  if (down && !_padHeld[i]) _padDown[i] = true;
  if (!down && _padHeld[i]) _padUp[i] = true;
  // As with keys, the swallow mark lasts until the button is released.
  if (!down) _padSwallowed[i] = false;
  _padHeld[i] = down;
}

void Input::Swallow(KeyCode key) {
  // A key that is not held has nothing to swallow, and marking it would carry over to its next
  // press.
  if (!valid(key) || !_held[static_cast<size_t>(key)]) return;
  _swallowed[static_cast<size_t>(key)] = true;
  // When a pad button is what holds the key, the press must not come back through an action bound
  // to that button. The key does not record which button it was, so the held ones are marked
  // together.
  if (_sources[static_cast<size_t>(key)] & kPadButton)
    for (size_t b = 0; b < _padHeld.size(); ++b) _padSwallowed[b] = _padSwallowed[b] || _padHeld[b];
}

// ---- actions ---------------------------------------------------------------------------------------------------

void Input::SwallowAction(InputAction action) {
  // Key and pad button are swallowed separately because either may have triggered the action; the
  // one that is not held is left unmarked.
  Swallow(_bindings.key(action));
  if (!Bindings::HasPadButton(action)) return;
  auto b = static_cast<size_t>(_bindings.button(action));
  if (_padHeld[b]) _padSwallowed[b] = true;
}

// True when the bound key, or the action's pad input, is held. Directions read the fixed d-pad
// button and the stick instead of a binding; `kDPad` and `_stickHeld` have four entries, so `a`
// may index them only after the `HasPadButton` return.
bool Input::GetAction(InputAction action) const {
  if (GetKey(_bindings.key(action))) return true;
  auto a = static_cast<size_t>(action);
  if (Bindings::HasPadButton(action)) return GetGamepadButton(_bindings.button(action));
  return GetGamepadButton(kDPad[a]) || _stickHeld[a];
}

bool Input::GetActionDown(InputAction action) const {
  if (GetKeyDown(_bindings.key(action))) return true;
  auto a = static_cast<size_t>(action);
  if (Bindings::HasPadButton(action)) return GetGamepadButtonDown(_bindings.button(action));
  // The stick has no press event, so its edge is found by comparing this frame with the one
  // before.
  return GetGamepadButtonDown(kDPad[a]) || (_stickHeld[a] && !_stickHeldBefore[a]);
}

// Gives the key with the lowest scancode when several went down. Keys held by the pad alone are
// passed over, so pressing South is not taken for Return.
KeyCode Input::firstKeyDown() const {
  for (size_t k = 0; k < kKeyCount; ++k)
    if (_down[k] && (_sources[k] & (kKeyboard | kScript))) return static_cast<KeyCode>(k);
  return kNoKey;
}

// When several buttons went down, the first in enum order is returned.
std::optional<GamepadButton> Input::firstButtonDown() const {
  for (size_t b = 0; b < _padDown.size(); ++b)
    if (_padDown[b]) return static_cast<GamepadButton>(b);
  return std::nullopt;
}

// The controller plays through the keys the game already reads.
void Input::padKeys() {
  // Lengths past the dead zone are stretched to run from 0 to 1, so the stick does not jump at the
  // edge. With a dead zone of 0.2, a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The cap at 1
  // turns a raw (1, 1) into about (0.71, 0.71), so diagonals are no faster.
  float length = glm::length(_rawStick);
  _stick = length < kStickDeadZone ? Vec2(0)
                                   : _rawStick / length * (std::min(length, 1.0f) - kStickDeadZone) /
                                         (1.0f - kStickDeadZone);
  // Called for each driven key in every frame; `press` and `release` make an edge only on a real
  // change. Turning `_padDrivesKeys` off therefore releases whatever the pad was holding.
  auto drive = [&](KeyCode key, bool on, uint8_t source) {
    on = on && _padDrivesKeys;
    if (on) press(key, source);
    else release(key, source);
  };
  auto held = [&](GamepadButton b) { return _padHeld[static_cast<size_t>(b)]; };
  // Saved before the new state is worked out, since `GetActionDown` needs both.
  _stickHeldBefore = _stickHeld;
  _stickHeld = {_stick.x < -kStickKeyThreshold, _stick.x > kStickKeyThreshold, _stick.y > kStickKeyThreshold,
                _stick.y < -kStickKeyThreshold};
  // Only what the menus need: the game itself reads the pad through the bindings (GetAction).
  const KeyCode arrows[] = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown};
  for (size_t d = 0; d < 4; ++d) {
    // D-pad and stick count as separate sources, so letting go of one keeps the arrow down while
    // the other still holds it.
    drive(arrows[d], held(kDPad[d]), kPadDPad);
    drive(arrows[d], _stickHeld[d], kPadStick);
  }
  drive(kKeyReturn, held(GamepadButton::South), kPadButton);
}

// ---- touches ---------------------------------------------------------------------------------------------------

void Input::touchDown(int fingerId, int64_t sdlFinger, Vec2 position) {
  // Set even when the list is full and the finger itself is ignored.
  _touchSeen = true;
  if (_touchCount == _touches.size()) return;  // more fingers than a phone reports: ignore the extra one
  _touches[_touchCount] = Touch{fingerId, position, Vec2(0), TouchPhase::Began};
  _touchSlots[_touchCount] = TouchSlot{sdlFinger, false};
  ++_touchCount;
}

void Input::touchMove(int index, Vec2 position) {
  Touch& t = _touches[static_cast<size_t>(index)];
  // Adds up the moves of one frame: from x = 10 to 13 and then to 18 gives a delta of 8. A touch
  // that began in this frame keeps its Began phase below, so its start is not hidden by a quick
  // move.
  t.deltaPosition += position - t.position;
  t.position = position;
  if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
}

void Input::touchUp(int index) {
  auto i = static_cast<size_t>(index);
  // Ending it at once would overwrite Began, and a quick tap would never be seen to start.
  // `beginFrame` turns the mark into Ended one frame later.
  if (_touches[i].phase == TouchPhase::Began) _touchSlots[i].endNextFrame = true;
  else _touches[i].phase = TouchPhase::Ended;
}

// A finger that is down and not yet lifted.
bool Input::touchIsDown(size_t index) const {
  return _touches[index].phase != TouchPhase::Ended && !_touchSlots[index].endNextFrame;
}

int Input::touchIndex(int fingerId) const {
  // A finger already lifted but still listed does not match, so a new press with the same id
  // starts a new touch instead of moving the old one.
  for (size_t i = 0; i < _touchCount; ++i)
    if (_touches[i].fingerId == fingerId && touchIsDown(i)) return static_cast<int>(i);
  return -1;
}

int Input::touchIndexOfSdl(int64_t sdlFinger) const {
  for (size_t i = 0; i < _touchCount; ++i)
    if (_touchSlots[i].sdlFinger == sdlFinger && touchIsDown(i)) return static_cast<int>(i);
  return -1;
}

int Input::freeFingerId() const {
  // Gives the lowest id not in the list: with 0 and 2 listed, it is 1. Ended touches still count
  // as listed, so a new finger does not take over their id within the same frame.
  for (int id = 0;; ++id) {
    bool used = false;
    for (size_t i = 0; i < _touchCount; ++i) used = used || _touches[i].fingerId == id;
    if (!used) return id;
  }
}

// Unlike `touchIndex`, this also finds a touch that has just ended. The pointer leads into the
// touch array, whose entries move in `beginFrame`, so do not keep it past the frame.
const Touch* Input::findTouch(int fingerId) const {
  for (size_t i = 0; i < _touchCount; ++i)
    if (_touches[i].fingerId == fingerId) return &_touches[i];
  return nullptr;
}

// ---- platform --------------------------------------------------------------------------------------------------

void Input::setTextInputActive(bool active) {
  // Headless runs have no video subsystem, and so no text input to switch.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active) SDL_StartTextInput();
  else SDL_StopTextInput();
}

// SDL reports window coordinates from the top-left (touches as 0..1 of the window); we use drawable pixels
// from the bottom-left, which differ from window coordinates on high-density displays.
Vec2 Input::toPixels(uint32_t windowId, float x, float y, bool normalized) const {
  SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  // An event without a known window uses the focused one; if there is none either, the fallback
  // size applies.
  if (!window && SDL_WasInit(SDL_INIT_VIDEO)) window = SDL_GetKeyboardFocus();
  int ww = kFallbackWidth, wh = kFallbackHeight, pw = kFallbackWidth, ph = kFallbackHeight;
  if (window) {
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
  }
  // In a drawable of 1280 by 720, a touch at (0.5, 0.25) becomes (640, 540).
  if (normalized) return {x * static_cast<float>(pw), (1.0f - y) * static_cast<float>(ph)};
  // A window of zero size would divide by zero, so the scale is then 1.
  float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
  // With a 640 by 360 window and a 1280 by 720 drawable, both scales are 2 and the mouse at (100,
  // 50) becomes (200, 620).
  return {x * sx, static_cast<float>(ph) - y * sy};
}

}  // namespace lb
