#pragma once
// Scripted input: a text file of timed events that drives a run exactly as a player would.
//
//   0   key down Right        # keys by SDL name: Left Right Up Down Space 1 Escape ...
//   40  touch down 0 120 80   # finger id, x, y in pixels from the bottom-left
//   42  touch move 0 180 80
//   50  touch up 0            # an optional x y moves the finger first
//   60  mouse down 640 360    # left button; "mouse move X Y", "mouse up [X Y]" likewise
//   90  ui press PauseButton  # a press on the UI element with that object name (or path)
//   95  text Arthur           # typed text: the rest of the line, for the focused input field
//   99  window blur           # the window loses the keyboard focus; "window focus" gives it back
//   99  pad down South        # a gamepad button (South East West North DPadUp... Start Back); "pad up" likewise
//
// The number is the frame in which the event arrives (0 = the world's first frame). Lines may come in any
// order; events of one frame keep their order in the file.

#include "platform/math/math.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct InputScriptEvent {
  enum class Kind {
    KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, MouseDown, MouseMove, MouseUp, UiPress, Text,
    WindowBlur, WindowFocus, PadDown, PadUp
  };
  uint64_t frame = 0;
  Kind kind = Kind::KeyDown;
  int code = 0;            ///< key: SDL scancode; touch: finger id; pad: GamepadButton
  bool hasPosition = false;
  Vec2 position{0};        ///< pixels from the bottom-left
  std::string name;        ///< ui press: object name or path; text: the typed UTF-8
  int line = 0;            ///< 1-based line in the source, for messages
};

class InputScript {
 public:
  /// Parses script text; `source` names it in messages. On bad lines returns false and fills `errors` with one
  /// "source:line: problem" entry per bad line; the good lines are kept either way.
  static bool Parse(std::string_view text, std::string_view source, InputScript& out,
                    std::vector<std::string>& errors);
  /// Reads and parses a file; a missing or unreadable file is one error naming the path.
  static bool Load(const std::string& path, InputScript& out, std::vector<std::string>& errors);

  /// Events sorted by frame, file order within a frame.
  const std::vector<InputScriptEvent>& events() const { return _events; }
  const std::string& source() const { return _source; }
  bool empty() const { return _events.empty(); }

 private:
  std::vector<InputScriptEvent> _events;
  std::string _source;
};

}  // namespace lb
