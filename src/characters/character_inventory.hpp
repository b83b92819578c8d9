#pragma once
// Named item counts that level scripting adds, removes and tests and the HUD shows.

#include "platform/core/component.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// A name and a count; in a request, the amount to add, remove or require. Names compare case-sensitively.
struct InventoryItem {
  std::string Name;
  int Count = 0;
  friend bool operator==(const InventoryItem&, const InventoryItem&) = default;
};
LB_RECORD_TYPE(InventoryItem);

class CharacterInventory : public Component {
  LB_COMPONENT(CharacterInventory)
 public:
  std::vector<InventoryItem> Items;  ///< in order of first arrival

  /// The count of the first entry with this name; 0 when there is none.
  int Count(std::string_view name) const;
  /// Whether some entry has the item's name and at least its count.
  bool Contains(const InventoryItem& item) const;
  /// Adds the item's count to the first entry of its name (taken out at 0 or below); a new name is appended
  /// only with a positive count.
  void Add(const InventoryItem& item);
  /// Takes the item's count off the first entry of its name (taken out at 0 or below); unknown names: nothing.
  void Remove(const InventoryItem& item);

 protected:
  /// Makes room for the kinds of item a level hands out, so a pickup in play allocates nothing.
  void Awake() override;
};

}  // namespace lb
