/*
 * Turns each frame's settled input state into lines of the scripted-input format, which
 * InputScript can parse again. The constructor looks up the Input service, so that service has to
 * exist first. After that, each call of input() compares nothing itself: it reads the frame's
 * edges and positions from Input and appends them to one growing string. That string stays in
 * memory until save() writes it out.
 */
#include "platform/input/input_recorder.hpp"

#include "platform/input/input.hpp"

#include <SDL.h>

#include <cmath>
#include <fstream>

namespace lb {

InputRecorder::InputRecorder(World& world) : _world(world), _input(world.service<Input>()) {
  _text = "# recorded by ledgeblade --record; replay with --input\n";
}

// Rounds to whole pixels, halves away from zero: (12.5, 7.2) becomes "13 7".
static std::string pixels(Vec2 p) {
  return std::to_string(static_cast<long>(std::lround(p.x))) + " " + std::to_string(static_cast<long>(std::lround(p.y)));
}

void InputRecorder::line(uint64_t frame, const std::string& event) {
  _text += std::to_string(frame) + " " + event + "\n";
}

void InputRecorder::input() {
  uint64_t count = _world.time().frameCount;
  // The first frame has count 1 and is written as 0; the test keeps an unsigned 0 from wrapping.
  uint64_t frame = count > 0 ? count - 1 : 0;  // scripts count frames from 0

  for (KeyCode key = 0; key < SDL_NUM_SCANCODES; ++key) {
    bool down = _input.GetKeyDown(key), up = _input.GetKeyUp(key);
    if (!down && !up) continue;
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    if (!name || !*name) continue;
    if (down) line(frame, std::string("key down ") + name);
    // Down goes before up, so a tap within one frame replays in that order.
    if (up) line(frame, std::string("key up ") + name);
  }

  Vec2 mouse = _input.mousePosition();
  if (_input.GetMouseButtonDown(0)) line(frame, "mouse down " + pixels(mouse));
  else if (_input.GetMouseButton(0) && _input.mouseDelta() != Vec2(0)) line(frame, "mouse move " + pixels(mouse));
  if (_input.GetMouseButtonUp(0)) line(frame, "mouse up " + pixels(mouse));

  for (const Touch& t : _input.touches()) {
    std::string finger = std::to_string(t.fingerId) + " " + pixels(t.position);
    switch (t.phase) {
      case TouchPhase::Began: line(frame, "touch down " + finger); break;
      case TouchPhase::Moved: line(frame, "touch move " + finger); break;
      case TouchPhase::Ended: line(frame, "touch up " + finger); break;
      case TouchPhase::Stationary: break;
    }
  }

  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
    auto button = static_cast<GamepadButton>(b);
    if (_input.GetGamepadButtonDown(button)) line(frame, "pad down " + std::string(ButtonName(button)));
    if (_input.GetGamepadButtonUp(button)) line(frame, "pad up " + std::string(ButtonName(button)));
  }
  if (_input.focusLost()) line(frame, "window blur");
  if (_input.focusGained()) line(frame, "window focus");

  for (const UiPress& press : _input.uiPresses()) line(frame, "ui press " + press.name);
  if (!_input.typedText().empty()) line(frame, "text " + std::string(_input.typedText()));
}

bool InputRecorder::save(const std::string& path, std::string* error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << _text;
  // Flushing first makes a failed write of buffered text show in the stream state tested next.
  out.flush();
  if (!out) {
    if (error) *error = "cannot write the recording to " + path;
    return false;
  }
  return true;
}

}  // namespace lb
