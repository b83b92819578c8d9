/*
 * Checks transforms and velocities for NaN and infinity, logs what it finds and puts a neutral
 * value in its place.
 */
#include "platform/core/finite_guard.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

#include <cmath>
#include <unordered_set>

namespace lb {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Once per object and kind of value for the whole run: a broken object would otherwise report every frame.
void report(const GameObject& object, const char* what) {
  static std::unordered_set<std::string> reported;
  // The path is part of the key, so objects with the same path share one report per kind of value.
  const std::string path = ObjectPath(object);
  if (!reported.insert(path + '\n' + what).second) return;
  Log::Error("\"" + path + "\": its " + what + " is not a finite number; it was reset so that it cannot spread");
}
}  // namespace

bool KeepFinite(Transform& t) {
  bool fine = true;
  // Goes up to the root, because one broken parent spoils the world pose of everything below it.
  for (Transform* at = &t; at; at = at->parent()) {
    if (!finite(at->localPosition())) {
      report(at->gameObject(), "position");
      // The setter also marks the subtree stale, so world matrices already worked out from the bad
      // value are rebuilt.
      at->setLocalPosition(Vec3(0));
      fine = false;
    }
    if (!finite(at->localRotation())) {
      report(at->gameObject(), "rotation");
      // The constructor takes w first, so this is the identity.
      at->setLocalRotation(Quat(1, 0, 0, 0));
      fine = false;
    }
    if (!finite(at->localScale())) {
      report(at->gameObject(), "scale");
      at->setLocalScale(Vec3(1));
      fine = false;
    }
  }
  return fine;
}

Vec3 KeepFinite(Vec3 velocity, const GameObject& owner, const char* what) {
  if (finite(velocity)) return velocity;
  report(owner, what);
  return Vec3(0);
}

}  // namespace lb
