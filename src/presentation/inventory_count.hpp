#pragma once
// A counter of the screen UI: writes "<Prefix><count><Suffix>" of one item of an inventory into the text on its
// object, only when the count or the words changed.

#include "platform/core/component.hpp"

#include <climits>
#include <string>

namespace lb {

class CharacterInventory;
class Text;

class InventoryCount : public Component {
  LB_COMPONENT(InventoryCount)
 public:
  Ref<CharacterInventory> Inventory;  ///< the inventory counted; none: the text is left alone
  std::string Item;                   ///< the item name counted
  std::string Prefix;                 ///< written before the number
  std::string Suffix;                 ///< written after the number

 protected:
  void Update() override;

 private:
  Ref<Text> _text;
  std::string _storedPrefix;
  std::string _storedSuffix;
  int _stored = INT_MIN;  ///< no count can equal it, so the first frame always writes
};

}  // namespace lb
