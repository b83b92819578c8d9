#pragma once
// The on-screen controls as a group (the stick and the buttons below this object): shown, sized and faded as the
// player's settings say. Auto shows them on a touch device, and on a desktop only once a finger touched the
// screen; always and never do what they say. Hidden controls are not drawn (fully transparent); under auto they
// still take touches, so the touch that reveals them already works, under never they take none.
// Size (75–150 %) scales each control about its anchor, opacity (25–100 %) fades them.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

#include <cstdint>
#include <vector>

namespace lb {

class Image;
class RectTransform;
class Text;

class TouchControls : public Component {
  LB_COMPONENT(TouchControls)
 public:
  /// Whether the controls are drawn now.
  bool shown() const { return _shown; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Sized {
    Ref<RectTransform> rect;
    Vec2 size, position;
    bool moves;  ///< a control itself (placed from its anchor); its parts keep their places
  };
  struct Faded {
    Ref<Image> image;
    Ref<Text> text;
    float alpha;
    bool flag;       ///< the image's raycastTarget, the text's outline
    float fontSize;  ///< texts
  };
  void apply(float scale, float alpha, bool takesPointers);

  std::vector<Sized> _sized;
  std::vector<Faded> _faded;
  uint64_t _applied = 0;  ///< settings version last applied; 0 (versions start at 1): none yet
  bool _shown = false;
};

}  // namespace lb
