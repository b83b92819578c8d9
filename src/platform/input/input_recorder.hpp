#pragma once
// Records what the player does as a scripted-input file, so a session can be replayed with `--input` (the
// executable's `--record FILE`). It reads the input state after the input phase has settled it, so whatever
// drove it (keyboard, mouse, touches, gamepad-driven keys, another script) comes out as the same events in the
// same frames. Replays are exact only with the same frame times: record with the fixed clock.

#include "platform/core/world.hpp"
#include "platform/math/math.hpp"

#include <array>
#include <string>

namespace lb {

class Input;

class InputRecorder : public WorldService {
 public:
  /// Make it after the `Input` service: it must see each frame's input once that is settled.
  explicit InputRecorder(World& world);

  void input() override;

  /// The recording so far, one event per line in the scripted-input format.
  const std::string& text() const { return _text; }
  /// Writes the recording; false with a message naming the file when it cannot be written.
  bool save(const std::string& path, std::string* error) const;

 private:
  void line(uint64_t frame, const std::string& event);

  World& _world;
  Input& _input;
  std::string _text;
};

}  // namespace lb
