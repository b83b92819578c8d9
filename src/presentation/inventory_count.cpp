/*
 * Polls an inventory each frame and rebuilds the label only when the count, prefix or suffix
 * differs from what was last written.
 */
#include "presentation/inventory_count.hpp"

#include "characters/character_inventory.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/text.hpp"

namespace lb {

LB_REGISTER_COMPONENT(InventoryCount) {
  type.field("Inventory", &InventoryCount::Inventory);
  type.field("Item", &InventoryCount::Item);
  type.field("Prefix", &InventoryCount::Prefix);
  type.field("Suffix", &InventoryCount::Suffix);
  type.state("_text", &InventoryCount::_text);
  type.state("_storedPrefix", &InventoryCount::_storedPrefix);
  type.state("_storedSuffix", &InventoryCount::_storedSuffix);
  type.state("_stored", &InventoryCount::_stored);
}

void InventoryCount::Update() {
  // The lookup repeats each frame until a text is found, then the reference is reused.
  if (!_text) _text = GetComponent<Text>();
  Text* text = _text.get();
  CharacterInventory* inventory = Inventory.get();
  if (!text || !inventory) return;
  const int n = inventory->Count(Item);
  if (n == _stored && Prefix == _storedPrefix && Suffix == _storedSuffix) return;
  text->text = Prefix + std::to_string(n) + Suffix;
  // Remembered only after a write, so frames that returned early for lack of a text or inventory
  // still count as unwritten.
  _stored = n;
  _storedPrefix = Prefix;
  _storedSuffix = Suffix;
}

}  // namespace lb
