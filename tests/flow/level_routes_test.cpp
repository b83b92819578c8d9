// Every level plays through along its recorded route (tests/flow/routes/levelNN.input, scripted input from the
// level's first frame): the route reaches the goal, the level completes, and on the way the route did what the
// level is about (the table below), and its steady frames allocate nothing but what `kStillAllocating` names
// (steady_allocations.hpp says which frames are steady). A level changed under its route fails here: make the
// route again.
//
// Routes are made from designer hints (routes/levelNN.hints or .steps) by tools/routes/route_hints.

#include "flow_fixture.hpp"
#include "steady_allocations.hpp"

#include "characters/character_inventory.hpp"
#include "motor/character_motor.hpp"
#include "scripting/checkpoint.hpp"
#include "scripting/cycle.hpp"
#include "flow/level_manager.hpp"
#include "platform/input/input_script.hpp"

#include <cmath>
#include <cstdio>
#include <functional>

namespace lb::test {
namespace {

/// What a route must have done by the time it reaches the goal: empty when it did, else what is missing.
using RouteCheck = std::function<std::string(World&)>;

struct RouteRow {
  int level;         ///< 1..11
  const char* must;  ///< what the route must have done, in words
  RouteCheck check;
};

std::string coinsAtLeast(World& world, int n) {
  int coins = world.Find("Hero")->GetComponent<CharacterInventory>()->Count("Coin");
  return coins >= n ? "" : "took " + std::to_string(coins) + " coins, wants " + std::to_string(n);
}

/// Every object under the level named NAME1, NAME2 ... is switched off (picked up).
std::string allTaken(World& world, int level, const std::string& name) {
  int left = 0;
  GameObject* root = world.Find("Level" + std::to_string(level));
  for (size_t i = 0; root && i < root->transform().childCount(); ++i) {
    GameObject& child = root->transform().GetChild(i)->gameObject();
    if (child.name().rfind(name, 0) == 0 && child.activeSelf()) ++left;
  }
  return left == 0 ? "" : std::to_string(left) + " " + name + " left";
}

RouteCheck coins(int n) {
  return [n](World& world) { return coinsAtLeast(world, n); };
}
RouteCheck secret(int level) {
  return [level](World& world) { return allTaken(world, level, "SecretCoin"); };
}
RouteCheck health(int level) {
  return [level](World& world) { return allTaken(world, level, "Health"); };
}
RouteCheck nothing() {
  return [](World&) { return std::string(); };
}

/// A level's object by "LevelN/Name", shown or not.
GameObject* levelObject(World& world, const std::string& path) {
  size_t slash = path.find('/');
  GameObject* level = world.Find(path.substr(0, slash));
  Transform* t = level ? level->transform().Find(path.substr(slash + 1)) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

/// Every check in `all` holds; else what the first failing one misses.
RouteCheck allOf(std::vector<RouteCheck> all) {
  return [all](World& world) {
    for (const RouteCheck& c : all)
      if (std::string missing = c(world); !missing.empty()) return missing;
    return std::string();
  };
}
RouteCheck dead(std::string path) {
  return [path](World& world) {
    GameObject* o = levelObject(world, path);
    CharacterMotor* m = o ? o->GetComponent<CharacterMotor>() : nullptr;
    return m && !m->IsAlive ? "" : path + " is still standing";
  };
}
RouteCheck lit(std::string path) {
  return [path](World& world) {
    GameObject* o = levelObject(world, path);
    Checkpoint* c = o ? o->GetComponent<Checkpoint>() : nullptr;
    return c && c->IsLit() ? "" : path + " is not lit";
  };
}
/// An object the route switches off (a coin taken, a wall opened); `what` names it in the message.
RouteCheck gone(std::string path, std::string what) {
  return [path, what](World& world) {
    GameObject* o = levelObject(world, path);
    return o && !o->activeSelf() ? "" : what + " (" + path + ") is still there";
  };
}
/// A door or platform on a Cycle that the route sent out (it stands away from home).
RouteCheck movedOut(std::string path) {
  return [path](World& world) {
    GameObject* o = levelObject(world, path);
    Cycle* c = o ? o->GetComponent<Cycle>() : nullptr;
    return c && c->Travel > 0.99f ? "" : path + " was never opened";
  };
}
RouteCheck pathAngle(float angle) {
  return [angle](World& world) {
    float a = world.Find("Hero")->GetComponent<CharacterMotor>()->Angle;
    return std::abs(a - angle) < 0.01f ? "" : "ends on path angle " + std::to_string(a);
  };
}

const RouteRow kRoutes[] = {
    {1, "taken 30 coins and turned back up onto the block under the goal's shelf",
     allOf({coins(30), gone("Level1/TurnCoin4", "the turn-back block's coin")})},
    {2, "taken 35 coins and the secret pillar's, and turned back up onto the block under the goal's shelf",
     allOf({coins(35), secret(2), gone("Level2/TurnCoin4", "the turn-back block's coin")})},
    {3, "taken 55 coins, the secret shelf's and the health, lit the second checkpoint and turned back up onto the "
        "block under the goal's shelf",
     allOf({coins(55), secret(3), health(3), lit("Level3/Checkpoint2"), gone("Level3/TurnCoin4", "the block's coin")})},
    {4, "beaten the three soldiers, raised the door with the crate on its switch, taken the secret shelf's coins and "
        "lit the second checkpoint (30 coins)",
     allOf({dead("Level4/Enemy1"), dead("Level4/Enemy2"), dead("Level4/Enemy3"), movedOut("Level4/Door"),
            secret(4), lit("Level4/Checkpoint2"), coins(30)})},
    {5, "climbed the first rope for its coin, beaten both soldiers, taken the secret shelf's coins and lit the last "
        "checkpoint (20 coins)",
     allOf({gone("Level5/RopeCoin", "the first rope's coin"), dead("Level5/Enemy1"), dead("Level5/Enemy2"), secret(5),
            lit("Level5/Checkpoint3"), coins(20)})},
    {6, "beaten the quick one, lit both checkpoints and taken the secret shelf's coins (30 coins)",
     allOf({dead("Level6/Quick1"), lit("Level6/Checkpoint1"), lit("Level6/Checkpoint2"),
            gone("Level6/SecretCoin3", "the shelf's last coin"), coins(30)})},
    {7, "opened both locked gates, pulled the secret lever and taken the vault's coins (30 coins)",
     allOf({movedOut("Level7/Gate1"), movedOut("Level7/Gate2"), gone("Level7/SecretWall", "the vault's wall"),
            gone("Level7/SecretCoin1", "the vault's first coin"), coins(30)})},
    {8, "taken all five corners (ending on the last arm, along -z) and the shelf's coins (24 coins)",
     allOf({pathAngle(180), gone("Level8/SecretCoin3", "the shelf's last coin"), coins(24)})},
    {9, "beaten both ambushes and the brutes, opened the yard gate, taken the alcove's coins (24 coins)",
     allOf({dead("Level9/Soldier1"), dead("Level9/Quick1"), dead("Level9/Quick2"), dead("Level9/Soldier2"),
            dead("Level9/Brute3"), movedOut("Level9/YardGate"), gone("Level9/SecretCoin3", "the alcove's last coin"),
            pathAngle(180), coins(24)})},
    {10, "taken the three speed-ups, crumbled its way over the spikes, beaten the quick ones and the brute, taken the "
         "gate shelf's coins (30 coins)",
     allOf({gone("Level10/SpeedUp1", "the first speed-up"), gone("Level10/SpeedUp2", "the second speed-up"),
            gone("Level10/SpeedUp3", "the third speed-up"), gone("Level10/Crumble9/Solid", "the crumbling run"),
            dead("Level10/Quick1"), dead("Level10/Quick2"), dead("Level10/Brute1"),
            gone("Level10/SecretCoin3", "the shelf's last coin"), coins(30)})},
    {11, "opened the crate's gate and the locked one, beaten the ambush and both brutes, taken the hidden ledge's "
         "coins and the speed-ups (16 coins)",
     allOf({movedOut("Level11/Gate1"), movedOut("Level11/Gate2"), dead("Level11/Quick2"), dead("Level11/Soldier2"),
            dead("Level11/Brute1"), dead("Level11/Brute2"), gone("Level11/SecretCoin1", "the hidden ledge's coin"),
            gone("Level11/SpeedUp1", "the first speed-up"), gone("Level11/Crumble7/Solid", "the crumbling run"),
            coins(16)})},
};

class LevelRoute : public FlowTest, public ::testing::WithParamInterface<RouteRow> {};

/// What still allocates in steady frames, named by a function its allocations pass through; nothing else may.
/// Physics: pair lists when a collider goes or comes (a coin taken, a character waking), trigger pairs, the
/// query syncs. A trail's mesh and an animator's player when their object first wakes, the renderer list when an
/// ambush wakes (inlined into a blob shadow's OnEnable in the link-time optimised build), the motor's turn and
/// action lists, the transforms' dirty list growing, the ad banner's handlers.
const std::vector<std::string> kStillAllocating = {
    "PhysicsWorld",         "Trail::", "Animator::load",          "RenderService::add", "BlobShadow::OnEnable",
    "Transform::markDirty", "AdService"};

TEST_P(LevelRoute, ReachesTheGoalAndCompletesTheLevelWithoutAllocatingOnTheWay) {
  const RouteRow& row = GetParam();
  loadLevel(row.level - 1);
  uint64_t last = 0;
  ASSERT_NO_FATAL_FAILURE(playRoute(row.level, &last));
  SteadyAllocations allocations(world, "Hero", LevelCompleted, kStillAllocating);
  while (!LevelCompleted(world) && world.time().frameCount < last + 10 * 60) allocations.step();
  ASSERT_TRUE(LevelCompleted(world)) << "the route ends with the hero at "
                                     << world.Find("Hero")->transform().position().x;
  EXPECT_EQ(row.check(world), "") << "the route must have " << row.must;
  EXPECT_EQ(allocations.reported(), 0u) << "steady frames of play allocated:\n" << allocations.report();
  RecordProperty("still_allocating", static_cast<int>(allocations.excused()));
  run(2.5f);
  EXPECT_EQ(prefs().GetInt("level"), row.level == LevelManager::kLastLevel + 1 ? 0 : row.level) << "completed";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoute, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<RouteRow>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

TEST(LevelRoutes, EveryLevelHasARouteRow) {
  EXPECT_EQ(std::size(kRoutes), static_cast<size_t>(LevelManager::kLastLevel + 1));
}

}  // namespace
}  // namespace lb::test
