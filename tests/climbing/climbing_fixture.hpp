#pragma once
// Scenes for the edge and rope tests: the motor fixture's characters with a state machine that has the climbing
// states, ledges built in code, and ropes cloned from the rope prefab.

#include "motor/edge.hpp"
#include "motor/motor_fixture.hpp"
#include "motor/rope.hpp"
#include "platform/scene/asset_registry.hpp"

#include <vector>

namespace lb::test {

struct ClimbScene : MotorScene {
  /// A character whose animator has "Climb" (an empty one-second state) and the rope climbing clips.
  CharacterMotor* climber(Vec3 feet, const std::function<void(GameObject&, CharacterMotor&)>& setup = {}) {
    return character("Climber", feet, [&](GameObject& o, CharacterMotor& m) {
      o.GetComponent<Animator>()->controller.path = LB_SOURCE_DIR "/tests/climbing/fixtures/climber.json";
      if (setup) setup(o, m);
    });
  }

  /// A solid block with its top at `top`, spanning x from `x0` to `x1`.
  GameObject* block(float x0, float x1, float top) { return box("Block", Vec3((x0 + x1) / 2, top - 2, 0), Vec3(x1 - x0, 4, 4)); }

  /// A ledge volume with its top at `top`, centred on x; `yaw` 180 turns its right axis to −X.
  Edge* edge(float x, float top, float yaw = 0) {
    GameObject* o = world.BeginObject("Edge");
    o->transform().setPosition(Vec3(x, top - 0.5f, 0));
    o->transform().setEulerAngles(Vec3(0, yaw, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(0.6f, 1, 1);
    box->isTrigger = true;
    auto* e = o->AddComponent<Edge>();
    world.FinishConstruction(o);
    return e;
  }

  /// The rope prefab hanging from `anchor`; its pieces from the top down.
  std::vector<Rope*> rope(Vec3 anchor) {
    GameObject* root = world.service<AssetRegistry>().Instantiate("prefabs/rope.json", anchor, Quat(1, 0, 0, 0));
    EXPECT_NE(root, nullptr);
    std::vector<Rope*> pieces;
    collect(root, pieces);
    return pieces;
  }

 private:
  static void collect(GameObject* o, std::vector<Rope*>& out) {
    if (!o) return;
    if (auto* r = o->GetComponent<Rope>()) out.push_back(r);
    for (size_t i = 0; i < o->transform().childCount(); ++i) collect(&o->transform().GetChild(i)->gameObject(), out);
  }
};

}  // namespace lb::test
