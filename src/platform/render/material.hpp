#pragma once
// How a mesh renderer draws: a colour (times the mesh's vertex colours), alpha blending, lit or unlit, and
// whether back faces show. A plain value: renderers with equal materials are drawn together.

#include "platform/core/component.hpp"  // message.hpp needs GameObject complete by the end of the unit
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

namespace lb {

struct Material {
  Color color{1};            ///< multiplies vertex colours; alpha used only when `transparent`
  bool transparent = false;  ///< alpha blending, drawn after opaque geometry, far to near, without depth writes
  bool lit = true;           ///< flat per-face lighting from the directional light and the sky; unlit = raw colour
  bool twoSided = false;     ///< draw back faces too (ribbons, cards)
  bool fog = true;           ///< fades into the distance fog

  /// The defaults: opaque white, lit.
  static Material Default() { return {}; }
  static Material Unlit(Color color) { return {color, color.a < 1, false, false, true}; }
  friend bool operator==(const Material&, const Material&) = default;
};

LB_RECORD_TYPE(Material);

}  // namespace lb
