#pragma once
// Where the sun's shadow map lies this frame: an orthographic box seen from the sun around the near part of the
// view. Its size depends only on the view's shape and the shadow distance, and its centre moves in whole texels
// of the map, so shadow edges stand still while the camera moves.

#include "platform/math/math.hpp"

namespace lb {

struct ShadowFrame {
  Mat4 lightViewProjection{1};  ///< world to the shadow map's clip space
  Mat4 shadowMatrix{1};         ///< world to its texture space (0..1 in x, y and depth)
  float texel = 0;              ///< world units per texel
  /// Whether a sphere can throw a shadow into the box (it may stand anywhere between the box and the sun).
  bool reaches(Vec3 center, float radius) const;

  Mat4 lightView{1};
  Vec2 centerXY{0};  ///< the box's centre across the light, in light view space
  float halfSize = 0, zNear = 0, zFar = 0;
};

/// Fits the box around the view from `eye` along `forward` up to `distance` (vertical field of view in degrees,
/// width over height), for a map of `resolution` texels a side.
ShadowFrame FitShadow(Vec3 eye, Vec3 forward, float fieldOfView, float aspect, float distance, Vec3 lightDirection,
                      int resolution);

}  // namespace lb
