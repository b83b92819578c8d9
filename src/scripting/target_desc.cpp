/*
 * Resolution has two stages: base objects are picked by kind, and a Find then searches below each
 * of them for named children. Both stages append to the caller's list. Duplicates are kept, so a
 * child below two nested bases appears twice.
 */
#include "scripting/target_desc.hpp"

#include "platform/core/world.hpp"

namespace lb {

LB_DESCRIBE_RECORD(TargetDesc, r) {
  r.field("Target", &TargetDesc::Target);
  r.field("FindTarget", &TargetDesc::FindTarget);
  r.field("Object", &TargetDesc::Object);
  r.field("Tag", &TargetDesc::Tag);
  r.field("Name", &TargetDesc::Name);
}

void TargetDesc::Get(GameObject* self, GameObject* other, std::span<const Ref<GameObject>> actors,
                     std::vector<GameObject*>& out) const {
  out.clear();
  if (Target != lb::Target::Find) {
    get(Target, self, other, actors, out);
    return;
  }
  // The bases go first into `out`, the finds after them; then the bases are dropped (no second list).
  get(static_cast<lb::Target>(FindTarget), self, other, actors, out);
  // The count is taken before searching because the finds grow the same list; without it the loop
  // would treat them as bases too. Bases A and B with finds x and y give A, B, x, y, and the erase
  // leaves x, y.
  const size_t bases = out.size();
  for (size_t i = 0; i < bases; ++i) find(out[i]->transform(), out);
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(bases));
}

std::vector<GameObject*> TargetDesc::Get(GameObject* self, GameObject* other,
                                         std::span<const Ref<GameObject>> actors) const {
  std::vector<GameObject*> out;
  Get(self, other, actors, out);
  return out;
}

void TargetDesc::get(lb::Target kind, GameObject* self, GameObject* other, std::span<const Ref<GameObject>> actors,
                     std::vector<GameObject*>& out) const {
  switch (kind) {
    case lb::Target::Specific:
      if (GameObject* o = Object.get()) out.push_back(o);
      return;
    case lb::Target::Self:
      if (self) out.push_back(self);
      return;
    case lb::Target::Actor:
      for (const Ref<GameObject>& a : actors)
        if (GameObject* o = a.get()) out.push_back(o);
      return;
    case lb::Target::Tag:
      if (!Tag.empty()) {
        // A tag search needs a world: self's comes first, then other's, then the current one.
        const World* world = self ? &self->world() : other ? &other->world() : World::current();
        if (world) world->FindObjectsWithTag(Tag, out);
      }
      return;
    case lb::Target::Other:
      if (other) out.push_back(other);
      return;
    // None adds nothing, and Find never gets here because Get handles it.
    default: return;
  }
}

// Adds at most one match per parent, the first in child order, ahead of matches from deeper
// levels.
void TargetDesc::find(const Transform& parent, std::vector<GameObject*>& out) const {
  const size_t n = parent.childCount();
  for (size_t i = 0; i < n; ++i) {
    Transform* child = parent.GetChild(i);
    if (child && child->gameObject().name() == Name) {
      out.push_back(&child->gameObject());
      break;
    }
  }
  // Goes down into every child, the matched one included, so a match nested inside another is
  // found as well.
  for (size_t i = 0; i < n; ++i)
    if (Transform* child = parent.GetChild(i)) find(*child, out);
}

}  // namespace lb
