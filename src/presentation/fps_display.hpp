#pragma once
// The frame-time readout in the upper-right corner: "16.7 ms (60 fps)", averaged over about ten frames, drawn as
// an immediate-mode label sized by the screen height.

#include "platform/core/component.hpp"

#include <cstddef>

namespace lb {

class FPSDisplay : public Component {
  LB_COMPONENT(FPSDisplay)
 public:
  /// The label's text for an averaged frame time in seconds, into `out` (NUL-terminated); returns its length.
  static size_t Format(float frameSeconds, char* out, size_t capacity);
  /// The player's frame-label setting, for the whole run: false draws no label.
  static inline bool Shown = true;

 protected:
  void Update() override;
  void OnGUI() override;

 private:
  float deltaTime = 0;  ///< averaged frame time, seconds
};

}  // namespace lb
