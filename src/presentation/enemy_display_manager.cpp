#include "presentation/enemy_display_manager.hpp"

#include "characters/character.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/rect_transform.hpp"
#include "presentation/health_bar.hpp"
#include "presentation/health_bar_pool.hpp"

#include <algorithm>

namespace lb {

namespace {
// Room for this many bars before the lists grow; a level shows a handful of enemies at a time.
constexpr size_t kReservedBars = 32;
// The bar hangs over the head; sight is tested at the middle of the body, slightly inside the view.
constexpr float kBarHeight = 1;
constexpr float kSightHeight = 0.5f;
constexpr float kSightMargin = -0.01f;
}  // namespace

LB_REGISTER_COMPONENT(EnemyDisplayManager) {
  type.field("HealthPrototype", &EnemyDisplayManager::HealthPrototype);
  type.field("Player", &EnemyDisplayManager::Player);
  type.field("Offset", &EnemyDisplayManager::Offset);
}

void EnemyDisplayManager::Awake() {
  _bars.reserve(kReservedBars);
  _keep.reserve(kReservedBars);
  if (RectTransform* prototype = HealthPrototype.get(); prototype && prototype->GetComponent<HealthBar>()) {
    world().service<HealthBarPool>().Warm(prototype->gameObject(), kWarmBars);
    transform().reserveChildren(transform().childCount() + kReservedBars);
  }
}

GameObject* EnemyDisplayManager::barOf(const GameObject* character) const {
  for (const Shown& shown : _bars)
    if (shown.character.get() == character) return shown.bar.get();
  return nullptr;
}

bool EnemyDisplayManager::kept(const GameObject* character) const {
  return character && std::any_of(_keep.begin(), _keep.end(), [&](const Ref<GameObject>& k) {
           return k.get() == character;
         });
}

GameObject* EnemyDisplayManager::makeBar(GameObject& character) {
  // A template without a HealthBar is not cloned at all: it would only be destroyed again, every step.
  GameObject& prototype = HealthPrototype->gameObject();
  if (!prototype.GetComponent<HealthBar>()) {
    if (!_reportedBadPrototype)
      Log::Error("EnemyDisplayManager on \"" + gameObject().name() + "\": the HealthPrototype \"" + prototype.name() +
                 "\" carries no HealthBar, so no bars are shown");
    _reportedBadPrototype = true;
    return nullptr;
  }
  GameObject* bar = world().service<HealthBarPool>().Take(prototype, gameObject());
  bar->GetComponent<HealthBar>()->Target = &character;
  HealthBarPool::Wake(*bar);
  _bars.push_back({&character, bar, &prototype});
  return bar;
}

void EnemyDisplayManager::LateUpdate() {
  _keep.clear();
  if (HealthPrototype) {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    for (const Character& c : Characters::All()) {
      GameObject* object = c.Object.get();
      if (!object || object == Player.get()) continue;
      if (!c.IsInSight(kSightHeight, kSightMargin)) continue;
      const Vec3 v = c.ViewportPoint(kBarHeight);
      _keep.emplace_back(object);
      GameObject* bar = barOf(object);
      if (!bar && !(bar = makeBar(*object))) continue;
      bar->SetActive(true);
      Transform& place = bar->transform();
      place.setPosition(Vec3(v.x * width + Offset.x * height, v.y * height + Offset.y * height, place.position().z));
    }
  }
  // Bars of characters not kept go, and so do bars destroyed by someone else (a fresh clone comes next step).
  std::erase_if(_bars, [&](const Shown& shown) {
    GameObject* bar = shown.bar.get();
    if (bar && kept(shown.character.get())) return false;
    if (GameObject* prototype = shown.prototype.get(); bar && prototype) world().service<HealthBarPool>().Give(*prototype, *bar);
    else if (bar) world().Destroy(bar);
    return true;
  });
}

}  // namespace lb
