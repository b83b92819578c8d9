// The levels' design criteria, read from the level data as the game loads it, so that an edit that breaks one
// fails here: from level 3 on the goal lies at least 100 units along the path (its turns followed) and the level
// has a secret and one or two checkpoints; every mechanic recurs in at least three levels and levels 4-11 each
// combine at least five.

#include "flow_fixture.hpp"

#include "controllers/ai_controller.hpp"
#include "flow/game_manager.hpp"
#include "flow/level_manager.hpp"
#include "motor/character_motor.hpp"
#include "motor/edge.hpp"
#include "motor/rope.hpp"
#include "motor/turn.hpp"
#include "scripting/checkpoint.hpp"
#include "scripting/cycle.hpp"
#include "scripting/death_trigger.hpp"
#include "scripting/executable.hpp"
#include "scripting/fall_trigger.hpp"
#include "scripting/move_towards.hpp"
#include "scripting/scale.hpp"

#include <bitset>
#include <cmath>
#include <optional>

namespace lb::test {
namespace {

enum Mechanic { Ledges, Ropes, Crates, Platforms, Enemies, Scripts, Hazards, Turns, Pickups, kMechanics };
const char* const kMechanicNames[kMechanics] = {
    "ledges",     "ropes", "pushable crates", "moving platforms", "enemies", "scripted triggers",
    "death or fall zones", "path turns", "AddInventory pickups"};

struct LevelFacts {
  std::bitset<kMechanics> mechanics;
  std::optional<float> pathLength;  ///< none: the goal is not on the path
  std::string pathTrouble;
  int checkpoints = 0;
  int secretCoins = 0;
};

template <class Fn>
void forEachBelow(GameObject& o, Fn&& fn) {
  fn(o);
  for (size_t i = 0; i < o.transform().childCount(); ++i) forEachBelow(o.transform().GetChild(i)->gameObject(), fn);
}

// A solid slab that a mechanism moves, turns or scales: something to ride (a door is taller than wide).
bool isPlatform(const GameObject& o) {
  if (!o.GetComponent<Cycle>() && !o.GetComponent<class MoveTowards>() && !o.GetComponent<Scale>()) return false;
  const BoxCollider* box = o.GetComponent<BoxCollider>();
  return box && !box->isTrigger && box->size.x > box->size.y;
}

// A trigger whose commands reach past itself and whoever set it off: a lever on a door, a plate on a gate, an
// ambush line on its enemies, a zoom (a pickup only hands something to the one who takes it).
bool isScript(const Executable& trigger, const GameObject& self) {
  if (trigger.componentType().name == "OnDeath") return false;
  auto reachesOut = [&](const TargetDesc& d) {
    const Target base = d.Target == Target::Find ? static_cast<Target>(d.FindTarget) : d.Target;
    if (base == Target::Tag) return true;
    const GameObject* o = d.Object.get();
    return base == Target::Specific && o && !o->transform().IsChildOf(self.transform());
  };
  for (const CommandDesc& c : trigger.Commands)
    if (c.Command == Command::Zoom || reachesOut(c.Object) || reachesOut(c.Target)) return true;
  return false;
}

float horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Walks the path as the hero is held on it: from the start along +X, through each turn whose volume the line
// crosses (taking the arm the hero walks out on, as Turn does), until the goal's volume is on the line.
void measurePath(GameObject& level, float startAngle, std::vector<Turn*> turns, GameObject* goal, LevelFacts& facts) {
  Vec3 anchor = level.transform().position();
  float angle = startAngle;
  float length = 0;
  const auto halfWidth = [](const GameObject& o) {
    const BoxCollider* box = o.GetComponent<BoxCollider>();
    return box ? 0.5f * std::max(box->size.x, box->size.z) : 0.5f;
  };
  for (int arms = 0; arms < 32; ++arms) {
    const Vec3 dir = YawDirection(angle);
    auto ahead = [&](const GameObject& o) -> std::optional<float> {
      const Vec3 to = o.transform().position() - anchor;
      const float along = to.x * dir.x + to.z * dir.z;
      const float aside = std::abs(to.x * dir.z - to.z * dir.x);
      if (along <= 0.01f || aside > halfWidth(o)) return std::nullopt;
      return along;
    };
    Turn* next = nullptr;
    float nextAlong = 0;
    for (Turn* t : turns)
      if (std::optional<float> a = ahead(t->gameObject()); a && (!next || *a < nextAlong)) {
        next = t;
        nextAlong = *a;
      }
    if (std::optional<float> a = goal ? ahead(*goal) : std::nullopt; a && (!next || *a < nextAlong)) {
      facts.pathLength = length + *a;
      return;
    }
    if (!next) {
      facts.pathTrouble = "the goal is not on the path after " + std::to_string(arms) + " turns";
      return;
    }
    length += nextAlong;
    anchor = next->transform().position();
    if (glm::dot(dir, -next->EnterDirection()) > 0.01f) angle = next->ExitAngle();
    else if (glm::dot(dir, -next->ExitDirection()) > 0.01f) angle = next->EnterAngle();
    else {
      facts.pathTrouble = "'" + next->gameObject().name() + "' does not turn a hero coming along its arm";
      return;
    }
    std::erase(turns, next);
  }
}

LevelFacts factsOf(GameObject& level, float startAngle) {
  LevelFacts f;
  std::vector<Turn*> turns;
  GameObject* goal = nullptr;
  std::vector<Executable*> triggers;
  forEachBelow(level, [&](GameObject& o) {
    if (o.GetComponent<Edge>()) f.mechanics.set(Ledges);
    if (o.GetComponent<Rope>()) f.mechanics.set(Ropes);
    if (o.CompareTag("Pushable")) f.mechanics.set(Crates);
    if (isPlatform(o)) f.mechanics.set(Platforms);
    if (o.GetComponent<AIController>()) f.mechanics.set(Enemies);
    if (o.GetComponent<DeathTrigger>() || o.GetComponent<FallTrigger>()) f.mechanics.set(Hazards);
    if (Turn* t = o.GetComponent<Turn>()) turns.push_back(t);
    if (o.CompareTag(GameManager::kGoalTag)) goal = &o;
    if (o.GetComponent<Checkpoint>()) ++f.checkpoints;
    // Secrets are built with coins named "Secret…" (docs/levels.md): the secret is where they lie.
    if (o.CompareTag(GameManager::kCoinTag) && o.name().rfind("Secret", 0) == 0) ++f.secretCoins;
    triggers.clear();
    o.GetComponents(triggers);
    for (const Executable* t : triggers) {
      if (isScript(*t, o)) f.mechanics.set(Scripts);
      for (const CommandDesc& c : t->Commands)
        if (c.Command == Command::AddInventory || c.Command == Command::Health) f.mechanics.set(Pickups);
    }
  });
  if (!turns.empty()) f.mechanics.set(Turns);
  measurePath(level, startAngle, std::move(turns), goal, f);
  return f;
}

// What a level may lack of the criteria for now, each reported to the level's designers; an entry that no longer
// applies fails too, so the list only shrinks.
struct Deviation {
  int level;
  const char* criterion;
};
const Deviation kReported[] = {
    {5, "one or two checkpoints"},
    {10, "one or two checkpoints"},
};

class LevelDesign : public FlowTest {};

TEST_F(LevelDesign, EveryLevelMeetsTheCriteriaOfItsPlaceInTheGame) {
  load("Scene_1");
  const float startAngle = find("Hero")->GetComponent<CharacterMotor>()->Angle;
  const int levels = LevelManager::kLastLevel + 1;
  std::vector<LevelFacts> facts;
  for (int n = 1; n <= levels; ++n) {
    GameObject* level = find("Level" + std::to_string(n));
    ASSERT_TRUE(level) << "Level" << n;
    facts.push_back(factsOf(*level, startAngle));
  }

  struct Criterion {
    const char* what;
    int from;
    bool (*holds)(const LevelFacts&);
  };
  const Criterion criteria[] = {
      {"the goal on the path", 1, [](const LevelFacts& f) { return f.pathLength.has_value(); }},
      {"the goal at least 100 units along the path", 3, [](const LevelFacts& f) { return f.pathLength >= 100.0f; }},
      {"a secret", 3, [](const LevelFacts& f) { return f.secretCoins > 0; }},
      {"one or two checkpoints", 3, [](const LevelFacts& f) { return f.checkpoints == 1 || f.checkpoints == 2; }},
      {"at least five mechanics", 4, [](const LevelFacts& f) { return f.mechanics.count() >= 5; }},
  };
  for (int n = 1; n <= levels; ++n) {
    const LevelFacts& f = facts[n - 1];
    std::string mechanics;
    for (int m = 0; m < kMechanics; ++m)
      if (f.mechanics[m]) mechanics += std::string(mechanics.empty() ? "" : ", ") + kMechanicNames[m];
    const std::string path = f.pathLength ? std::to_string(*f.pathLength) : f.pathTrouble;
    SCOPED_TRACE("level " + std::to_string(n) + ": path " + path + ", " + std::to_string(f.checkpoints) +
                 " checkpoints, " + std::to_string(f.secretCoins) + " secret coins; " + mechanics);
    for (const Criterion& c : criteria) {
      if (n < c.from) continue;
      const bool reported = std::any_of(std::begin(kReported), std::end(kReported), [&](const Deviation& d) {
        return d.level == n && std::string(d.criterion) == c.what;
      });
      EXPECT_NE(c.holds(f), reported) << (reported ? "now meets, drop it from kReported: " : "lacks: ") << c.what;
    }
  }
  for (int m = 0; m < kMechanics; ++m) {
    const auto in = std::count_if(facts.begin(), facts.end(), [&](const LevelFacts& f) { return f.mechanics[m]; });
    EXPECT_GE(in, 3) << kMechanicNames[m] << " appear in fewer than three levels";
  }
}

}  // namespace
}  // namespace lb::test
