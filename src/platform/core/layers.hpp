#pragma once
// Layers 0..31 and which pairs of them collide (contacts and trigger events). All pairs collide by default.

#include <cstdint>

namespace lb {

inline constexpr int kLayerDefault = 0;      ///< the solid world; the only layer that blocks sight
inline constexpr int kLayerIgnoreRaycast = 2;  ///< left out of the default ray-cast mask
inline constexpr int kLayerCharacter = 8;    ///< a standing, living character
inline constexpr int kLayerFallen = 9;       ///< a fallen or dead character
/// Every layer but "ignore ray cast".
inline constexpr uint32_t kDefaultRaycastMask = ~(1u << kLayerIgnoreRaycast);

class LayerMatrix {
 public:
  LayerMatrix() {
    for (uint32_t& row : _rows) row = ~0u;
  }
  void IgnoreLayerCollision(int a, int b, bool ignore = true) {
    if (!valid(a) || !valid(b)) return;
    if (ignore) {
      _rows[a] &= ~(1u << b);
      _rows[b] &= ~(1u << a);
    } else {
      _rows[a] |= 1u << b;
      _rows[b] |= 1u << a;
    }
  }
  bool Collides(int a, int b) const { return valid(a) && valid(b) && (_rows[a] >> b & 1u); }
  /// The layers that collide with `layer`, as a mask.
  uint32_t MaskFor(int layer) const { return valid(layer) ? _rows[layer] : 0u; }

 private:
  static bool valid(int l) { return l >= 0 && l < 32; }
  uint32_t _rows[32];
};

}  // namespace lb
