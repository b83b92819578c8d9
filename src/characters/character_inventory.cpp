/*
 * Keeps item counts in a flat list searched from the front by name, with one helper storing each
 * changed count or erasing the entry.
 */
#include "characters/character_inventory.hpp"

#include <algorithm>

namespace lb {

LB_DESCRIBE_RECORD(InventoryItem, r) {
  r.field("Name", &InventoryItem::Name);
  r.field("Count", &InventoryItem::Count);
}

LB_REGISTER_COMPONENT(CharacterInventory) { type.field("Items", &CharacterInventory::Items); }

namespace {
// The pointer aims into the vector, so it holds only until the next append or erase.
InventoryItem* findFirst(std::vector<InventoryItem>& items, std::string_view name) {
  for (InventoryItem& entry : items)
    if (entry.Name == name) return &entry;
  return nullptr;
}

/// Sets the entry's count, taking it out of the list when nothing is left.
void setCount(std::vector<InventoryItem>& items, InventoryItem& entry, int count) {
  // The index is found by pointer subtraction, so `entry` must be an element of `items` itself,
  // not a copy.
  if (count <= 0) items.erase(items.begin() + (&entry - items.data()));
  else entry.Count = count;
}
}  // namespace

void CharacterInventory::Awake() {
  constexpr size_t kKinds = 8;
  Items.reserve(std::max(Items.size(), kKinds));
}

int CharacterInventory::Count(std::string_view name) const {
  for (const InventoryItem& entry : Items)
    if (entry.Name == name) return entry.Count;
  return 0;
}

bool CharacterInventory::Contains(const InventoryItem& item) const {
  // A short entry does not end the search: a later one of the same name may still suffice.
  for (const InventoryItem& entry : Items)
    if (entry.Name == item.Name && entry.Count >= item.Count) return true;
  return false;
}

void CharacterInventory::Add(const InventoryItem& item) {
  if (InventoryItem* entry = findFirst(Items, item.Name)) setCount(Items, *entry, entry->Count + item.Count);
  else if (item.Count > 0) Items.push_back(item);
}

void CharacterInventory::Remove(const InventoryItem& item) {
  if (InventoryItem* entry = findFirst(Items, item.Name)) setCount(Items, *entry, entry->Count - item.Count);
}

}  // namespace lb
