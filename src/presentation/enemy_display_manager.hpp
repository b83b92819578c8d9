#pragma once
// Health bars over the characters the camera can see: one clone of a template bar per visible character (the
// hero excepted), placed above its head every late step and dropped when the character leaves the view, dies or
// leaves the registry. The clones are children of this component's object; they come from the health bar pool,
// which makes a few at load (`kWarmBars`), and go back to it.

#include "platform/core/component.hpp"

#include <vector>

namespace lb {

class RectTransform;

class EnemyDisplayManager : public Component {
  LB_COMPONENT(EnemyDisplayManager)
 public:
  Ref<RectTransform> HealthPrototype;  ///< the template bar (its object carries a `HealthBar`); none: no bars
  Ref<GameObject> Player;              ///< the hero's object, which gets no bar
  Vec2 Offset{0, 0.2f};                ///< from the character's projected top, in screen heights (x and y)

  /// Bars the pool makes at load; more are made when more characters are in view at once.
  static constexpr size_t kWarmBars = 8;

  /// Bars alive now (for tests and tools).
  size_t barCount() const { return _bars.size(); }
  /// The bar of a character's object, or null.
  GameObject* barOf(const GameObject* character) const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  /// Whether `character` was given a bar in this step.
  bool kept(const GameObject* character) const;
  /// A new bar for `character`, or null when the template cannot make one.
  GameObject* makeBar(GameObject& character);

  struct Shown {
    Ref<GameObject> character;
    Ref<GameObject> bar;
    Ref<GameObject> prototype;  ///< the template it was taken from, which takes it back
  };
  std::vector<Shown> _bars;
  std::vector<Ref<GameObject>> _keep;
  bool _reportedBadPrototype = false;
};

}  // namespace lb
