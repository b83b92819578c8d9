#pragma once
// What this level needs of a character's motor, which lives in the library above: whether the character is
// alive (the registry yields only the living) and its fixed step (`CharacterTime` runs the share of time a hit
// pause leaves out). `CharacterMotor` is the one implementation.

#include "platform/core/component.hpp"

namespace lb {

class CharacterAgent : public Component {
 public:
  /// References to an agent are written in data and the dump as references to its one implementation.
  static constexpr const char* kTypeName = "CharacterMotor";

  /// Whether the character is alive (the motor's `IsAlive`).
  virtual bool Alive() const = 0;
  /// Runs one fixed step of `dt` seconds.
  virtual void PerformPixedUpdate(float dt) = 0;
};

}  // namespace lb
