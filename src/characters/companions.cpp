#include "characters/companions.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

#include <array>

namespace lb::CharacterCompanions {

namespace {
struct Requirement {
  const char* owner;
  std::array<const char*, 3> needs;
};
// By registered name: the types live in libraries this one does not depend on.
constexpr Requirement kRequirements[] = {
    {"CharacterMotor", {"CapsuleCollider", "Rigidbody", "Animator"}},
    {"CharacterTime", {"CharacterMotor", "Rigidbody", "Animator"}},
};

bool has(const std::vector<const ComponentType*>& types, std::string_view name) {
  for (const ComponentType* t : types)
    for (const ComponentType* b = t; b; b = b->base)
      if (b->name == name) return true;
  return false;
}

std::string withArticle(std::string_view name) {
  bool vowel = std::string_view("AEIOU").find(name.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(name);
}

std::string listOf(const std::array<const char*, 3>& names) {
  return withArticle(names[0]) + ", " + withArticle(names[1]) + " and " + withArticle(names[2]);
}
}  // namespace

void Check(std::string_view objectName, const std::vector<const ComponentType*>& types,
           std::vector<std::string>& errors, std::string_view onlyOwner) {
  for (const Requirement& r : kRequirements) {
    if (!has(types, r.owner) || (!onlyOwner.empty() && onlyOwner != r.owner)) continue;
    std::string missing;
    for (const char* need : r.needs)
      if (!has(types, need)) missing += (missing.empty() ? "" : ", ") + std::string(need);
    if (!missing.empty())
      errors.push_back(std::string(r.owner) + " on \"" + std::string(objectName) + "\" needs " + listOf(r.needs) +
                       " (missing: " + missing + ")");
  }
}

void Check(const GameObject& object, std::vector<std::string>& errors, std::string_view onlyOwner) {
  std::vector<const ComponentType*> types;
  for (const auto& c : object.components()) types.push_back(&c->componentType());
  Check(object.name(), types, errors, onlyOwner);
}

}  // namespace lb::CharacterCompanions
