/*
 * Turns a built object into its list of component types, then appends one message for each checked
 * type that lacks a companion.
 */
#include "characters/companions.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace lb::CharacterCompanions {

void Check(std::string_view objectName, const std::vector<const ComponentType*>& types,
           std::vector<std::string>& errors, std::string_view onlyOwner) {
  for (const ComponentType* t : types) {
    // The filter only picks whose needs are checked; companions are still looked for among all of
    // `types`.
    if (!onlyOwner.empty() && t->name != onlyOwner) continue;
    if (std::string e = MissingCompanions(*t, objectName, types); !e.empty()) errors.push_back(std::move(e));
  }
}

void Check(const GameObject& object, std::vector<std::string>& errors, std::string_view onlyOwner) {
  std::vector<const ComponentType*> types;
  for (const auto& c : object.components()) types.push_back(&c->componentType());
  Check(object.name(), types, errors, onlyOwner);
}

}  // namespace lb::CharacterCompanions
