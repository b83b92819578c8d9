#include "platform/core/handle.hpp"

#include <cassert>
#include <vector>

namespace lb {
namespace Handles::detail {
Slot* slots = nullptr;
uint32_t slotCount = 0;
}  // namespace Handles::detail

namespace {
using Handles::detail::Slot;
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

HandleId Handles::Create(Object* object) {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
    // Every slot may be free at once: releasing one never grows the list (pools renew handles in play).
    if (t.free.capacity() < t.slots.size()) t.free.reserve(t.slots.capacity());
    detail::slots = t.slots.data();
    detail::slotCount = static_cast<uint32_t>(t.slots.size());
  }
  t.slots[index].object = object;
  ++t.live;
  return {index, t.slots[index].generation};
}

void Handles::Release(HandleId id) {
  Table& t = table();
  assert(id.index != 0 && id.index < t.slots.size() && t.slots[id.index].generation == id.generation);
  Slot& s = t.slots[id.index];
  s.object = nullptr;
  ++s.generation;
  t.free.push_back(id.index);
  --t.live;
}

size_t Handles::LiveCount() { return table().live; }

}  // namespace lb
