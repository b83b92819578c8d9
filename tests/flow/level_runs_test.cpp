// Every level can be finished: a plain runner holds Right, jumps at gaps and walls, jumps again over a gap it
// falls toward, and strikes enemies in front. A level it cannot finish is a broken level.

#include "flow_fixture.hpp"

#include "characters/character.hpp"
#include "flow/level_manager.hpp"
#include "motor/character_motor.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigidbody.hpp"

namespace lb::test {
namespace {

class LevelRunTest : public FlowTest {
 protected:
  bool groundBelow(Vec3 from, float depth) {
    RaycastHit hit;
    uint32_t mask = kDefaultRaycastMask & ~(1u << kLayerCharacter) & ~(1u << kLayerFallen);
    return world.service<PhysicsWorld>().RaycastClosest(from, Vec3(0, -1, 0), depth, hit, mask);
  }
  bool enemyAhead(Vec3 at) {
    for (const Character& c : Characters::All())
      if (GameObject* o = c.Object.get(); o && o->CompareTag("Enemy") && o->activeInHierarchy()) {
        Vec3 d = o->transform().position() - at;
        if (d.x > 0 && d.x < 2.2f && std::abs(d.y) < 1.5f) return true;
      }
    return false;
  }

  /// Plays the level at `index` for up to `seconds`; true when it completed.
  bool play(int index, float seconds) {
    prefs().SetInt("level", index);
    load("Scene_1");
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse("1 key down Right", "runner", script, errors);
    world.service<Input>().playScript(std::move(script));
    bool airJumped = false;
    int hanging = 0;
    float lastX = 0;
    for (int frame = 0; frame < seconds * 60; ++frame) {
      GameObject* hero = world.Find("Hero");
      if (!hero) return false;
      CharacterMotor* motor = hero->GetComponent<CharacterMotor>();
      Vec3 at = hero->transform().position();
      // On a rope: let go while it swings forward.
      hanging = motor->IsHangingOnRope() ? hanging + 1 : 0;
      if (hanging > 20 && at.x > lastX + 0.01f) motor->InputJump();
      lastX = at.x;
      if (hanging) {
      } else if (motor->IsGrounded()) {
        airJumped = false;
        bool gapAhead = !groundBelow(at + Vec3(1.1f, 0.5f, 0), 1.5f);
        if (gapAhead || motor->IsBlocked()) motor->InputJump();
      } else if (!airJumped && !groundBelow(at + Vec3(0.6f, 0.2f, 0), 4) &&
                 hero->GetComponent<Rigidbody>()->velocity().y < 0) {
        motor->InputJump();
        airJumped = true;
      }
      if (enemyAhead(at)) motor->InputAttack();
      world.step();
      if (prefs().GetInt("level") == index + 1 || (index == LevelManager::kLastLevel && prefs().GetInt("level") == 0 &&
                                                   shown("CompletePanel")))
        return true;
    }
    return false;
  }
};

TEST_F(LevelRunTest, EveryLevelCanBeFinished) {
  for (int index = 0; index <= LevelManager::kLastLevel; ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    EXPECT_TRUE(play(index, 60)) << "hero ended at " << world.Find("Hero")->transform().position().x;
  }
}

}  // namespace
}  // namespace lb::test
