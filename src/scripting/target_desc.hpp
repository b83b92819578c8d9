#pragma once
// Target descriptors: how a condition or a command names the scene objects it acts on. A descriptor is resolved
// at the moment of use, against the trigger's own object (self), the object that set it off (other) and the
// running command list's actors (the other object, or the latest clones).

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

#include <span>
#include <string>
#include <vector>

namespace lb {

enum class Target : int32_t {
  Specific = 0,  ///< the descriptor's `Object`
  Self = 1,      ///< the trigger's own object
  Actor = 2,     ///< the actors list
  Tag = 3,       ///< every active object with the descriptor's `Tag`
  Find = 4,      ///< children named `Name` below the objects `FindTarget` picks
  Other = 5,     ///< the object that set the trigger off
  None = 6,      ///< nothing
};
LB_DESCRIBE_ENUM(Target, {{"Specific", 0}, {"Self", 1}, {"Actor", 2}, {"Tag", 3}, {"Find", 4}, {"Other", 5}, {"None", 6}});

/// The base objects of a `Find`; same meanings and numbers as the first four `Target` values.
enum class FindTarget : int32_t { Specific = 0, Self = 1, Actor = 2, Tag = 3 };
LB_DESCRIBE_ENUM(FindTarget, {{"Specific", 0}, {"Self", 1}, {"Actor", 2}, {"Tag", 3}});

struct TargetDesc {
  lb::Target Target = lb::Target::Specific;
  lb::FindTarget FindTarget = lb::FindTarget::Specific;
  Ref<GameObject> Object;  ///< of `Specific`; also what `IsObject` compares with
  std::string Tag;
  std::string Name;  ///< child name searched by `Find`

  /// Resolves the descriptor into `out` (cleared first), in resolution order; none entries never appear.
  /// `actors` may be empty (no list). Pointers are transient: valid until objects are destroyed.
  void Get(GameObject* self, GameObject* other, std::span<const Ref<GameObject>> actors,
           std::vector<GameObject*>& out) const;
  /// As above, into a new list.
  std::vector<GameObject*> Get(GameObject* self, GameObject* other, std::span<const Ref<GameObject>> actors) const;

 private:
  void get(lb::Target kind, GameObject* self, GameObject* other, std::span<const Ref<GameObject>> actors,
           std::vector<GameObject*>& out) const;
  void find(const Transform& parent, std::vector<GameObject*>& out) const;
};
LB_RECORD_TYPE(TargetDesc);

}  // namespace lb
