#pragma once
// The last line against NaN: physics and rendering pass what they are about to use through these, so a
// non-finite value that slipped in anywhere is reported once, naming its object, and replaced by a harmless
// one before it spreads through the simulation or the picture.

#include "platform/math/math.hpp"

namespace lb {

class GameObject;
class Transform;

/// Makes `t` and every transform above it finite again: a non-finite local position becomes 0, rotation the
/// identity, scale 1 (only the broken parts). Returns false when anything had to be replaced.
bool KeepFinite(Transform& t);
/// `velocity` of `owner`, or zero when a component of it is not finite (`what` names it in the report).
Vec3 KeepFinite(Vec3 velocity, const GameObject& owner, const char* what);

}  // namespace lb
