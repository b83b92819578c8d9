#pragma once
// Fighters on a floor: characters built like the motor tests' ones, with health, the combat state machine and a
// sword child (a trigger box reaching 1.1 ahead of the body) carrying a `Weapon`. `MessageLog` components on the
// fighters and their swords write every combat message they receive, in order, to one shared list.

#include "characters/character_health.hpp"
#include "motor/motor_fixture.hpp"
#include "motor/weapon.hpp"
#include "platform/animation/animator.hpp"
#include "platform/physics/box_collider.hpp"

#include <string>
#include <vector>

namespace lb::test {

/// Records "<object>:<message>" for every combat message its object receives, and the last hit and attack.
class MessageLog : public Component {
  LB_COMPONENT(MessageLog)
 public:
  static inline std::vector<std::string> entries;
  static inline Hit lastHit;
  static inline lb::Attack lastAttack;
  void OnInitiateAttack() { add("OnInitiateAttack"); }
  void OnAttack(const lb::Attack& attack) {
    lastAttack = attack;
    add("OnAttack");
  }
  void OnFinishAttack() { add("OnFinishAttack"); }
  void OnHit(const Hit& hit) {
    lastHit = hit;
    add("OnHit");
  }
  void OnHitTarget(const Hit&) { add("OnHitTarget"); }
  void Die() { add("Die"); }
  /// How many entries equal `entry`.
  static int count(const std::string& entry) {
    int n = 0;
    for (const std::string& e : entries) n += e == entry;
    return n;
  }

 private:
  void add(const char* message) { entries.push_back(gameObject().name() + ":" + message); }
};

inline const char* kCombatStates = LB_SOURCE_DIR "/tests/combat/fixtures/combat_states.json";

struct CombatScene : MotorScene {
  CombatScene() {
    MessageLog::entries.clear();
    floor();
  }

  /// A fighter with 100 health standing at `feet`, facing `direction`. With `comboLength` above 0 its sword has
  /// that many default combo attacks named "Combo 1", "Combo 2"...; `setup` runs before the components wake up.
  CharacterMotor* fighter(const std::string& name, Vec3 feet, CharacterDirection direction, int comboLength = 3,
                          const std::function<void(GameObject&, CharacterMotor&, Weapon&)>& setup = {}) {
    return character(name, feet, [&](GameObject& o, CharacterMotor& m) {
      m.Direction = direction;
      o.GetComponent<Animator>()->controller.path = kCombatStates;
      o.AddComponent<CharacterHealth>();
      o.AddComponent<MessageLog>();
      GameObject* sword = world.BeginObject(name + "Sword", &o);
      sword->transform().setLocalPosition(Vec3(0, 1, 0));
      auto* blade = sword->AddComponent<BoxCollider>();
      blade->center = Vec3(0, 0, 0.6f);
      blade->size = Vec3(0.3f, 0.3f, 1.0f);
      blade->isTrigger = true;
      auto* weapon = sword->AddComponent<Weapon>();
      for (int i = 0; i < comboLength; ++i) {
        lb::Attack a;
        a.AnimationState = "Combo " + std::to_string(i + 1);
        weapon->Combo.push_back(a);
      }
      sword->AddComponent<MessageLog>();
      m.Weapon = weapon;
      if (setup) setup(o, m, *weapon);
    });
  }
};

inline Weapon& weaponOf(CharacterMotor& m) { return *m.Weapon.get(); }
inline Animator& animatorOf(CharacterMotor& m) { return *m.gameObject().GetComponent<Animator>(); }
inline CharacterHealth& healthOf(CharacterMotor& m) { return *m.gameObject().GetComponent<CharacterHealth>(); }
inline bool inState(CharacterMotor& m, int layer, const char* state) {
  return animatorOf(m).GetCurrentAnimatorStateInfo(layer).IsName(state);
}
inline float& swingTimer(CharacterMotor& m) { return stateOf<float>(weaponOf(m), "_attackTimer"); }

}  // namespace lb::test

namespace lb::test {
/// Steps frames until `done` holds (checked after each frame); the number of frames stepped, or -1 when
/// `maxFrames` passed first.
template <class F>
int stepUntil(MotorScene& s, F done, int maxFrames = 200) {
  for (int i = 1; i <= maxFrames; ++i) {
    s.frame();
    if (done()) return i;
  }
  return -1;
}
inline bool flag(CharacterMotor& m, const char* name) { return stateOf<bool>(m, name); }
}  // namespace lb::test
