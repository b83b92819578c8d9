// Target descriptors resolve each kind; conditions test each kind, with `Not` and `AnyCondition`.

#include "script_fixture.hpp"

#include "scripting/validator.hpp"

namespace lb::test {
namespace {

// The objects are created by member initialisers, so the scene has to stay declared above them.
// Both crates are tagged before each test, which makes the tag Crate resolve to two objects.
struct Targets : ::testing::Test {
  ScriptScene s;
  GameObject* self = s.object("Self");
  GameObject* other = s.object("Other");
  GameObject* crateA = s.object("CrateA");
  GameObject* crateB = s.object("CrateB");
  void SetUp() override {
    crateA->setTag("Crate");
    crateB->setTag("Crate");
  }
  // Resolves a descriptor with self and other fixed, so that a case varies only the descriptor and
  // the list of actors.
  std::vector<GameObject*> get(const TargetDesc& d, std::vector<Ref<GameObject>> actors) {
    return d.Get(self, other, actors);
  }
};

TEST_F(Targets, EachKindResolves) {
  GameObject* gone = s.object("Gone");
  // The descriptor is filled while the object still exists. The frame after Destroy lets the
  // destruction take effect, and the reference must then resolve to nothing instead of a dead
  // object.
  TargetDesc gonePick = target(Target::Specific, gone);
  s.world.Destroy(gone);
  s.frame();
  // Carries the same tag as the crates but is inactive, so the Tag row fails if the search takes
  // it in.
  GameObject* hidden = s.object("Hidden");
  hidden->setTag("Crate");
  hidden->SetActive(false);

  struct Case {
    const char* what;
    TargetDesc desc;
    std::vector<Ref<GameObject>> actors;
    std::vector<GameObject*> expected;
  } cases[] = {
      {"Specific", target(Target::Specific, crateA), {}, {crateA}},
      {"Specific none", target(Target::Specific), {}, {}},
      {"Specific destroyed", gonePick, {}, {}},
      {"Self", target(Target::Self), {}, {self}},
      {"Actor leaves out none entries", target(Target::Actor), {crateB, nullptr, crateA}, {crateB, crateA}},
      {"Actor without a list", target(Target::Actor), {}, {}},
      {"Tag finds active objects only", target(Target::Tag, nullptr, "Crate"), {}, {crateA, crateB}},
      {"Tag empty", target(Target::Tag), {}, {}},
      {"Other", target(Target::Other), {}, {other}},
      {"None", target(Target::None, crateA), {crateA}, {}},
      {"Unknown kind", target(static_cast<Target>(42), crateA), {}, {}},
  };
  // Comparing whole vectors checks the order as well: the Actor row must keep the order of its
  // list, crateB before crateA.
  for (const Case& c : cases) EXPECT_EQ(get(c.desc, c.actors), c.expected) << c.what;
}

TEST_F(Targets, FindTakesTheFirstChildOfThatNameUnderEveryNodeDepthFirst) {
  // The searched object bears the name itself yet is not in the result, since only children are
  // matched. From self the search takes a, goes down into a and takes d, then goes down into b and
  // takes c.
  self->setName("Lamp");
  GameObject* a = s.object("Lamp", self);
  GameObject* b = s.object("B", self);
  GameObject* c = s.object("Lamp", b);
  s.object("Lamp", b);  // a second child of that name under one node is not found
  GameObject* d = s.object("Lamp", a);
  TargetDesc find = target(Target::Find, nullptr, "", "Lamp");
  find.FindTarget = FindTarget::Self;
  EXPECT_EQ(get(find, {}), (std::vector<GameObject*>{a, d, c}));

  // The crates are now the roots of the search. They have no children, so nothing is found
  // although objects called Lamp exist elsewhere.
  find.FindTarget = FindTarget::Tag;
  find.Tag = "Crate";
  EXPECT_TRUE(get(find, {}).empty());
  find.FindTarget = FindTarget::Actor;
  // Starting from b alone leaves out a and d, which lie in another branch.
  EXPECT_EQ(get(find, {b}), (std::vector<GameObject*>{c}));
}

struct Conditions : Targets {
  // A null by stands for the usual other object, so this helper cannot pass a missing one. The
  // test for that case calls Validator directly.
  bool validate(std::vector<ConditionDesc> list, bool any = false, GameObject* by = nullptr) {
    return Validator::Validate(self, by ? by : other, list, any);
  }
  static ConditionDesc cond(Condition kind, TargetDesc t = target(Target::Other), bool negate = false) {
    ConditionDesc c;
    c.Condition = kind;
    c.Target = std::move(t);
    c.Not = negate;
    return c;
  }
};

TEST_F(Conditions, EachKindWithAndWithoutNot) {
  auto* inventory = other->AddComponent<CharacterInventory>();
  inventory->Add({"Key", 1});
  // Only crateA gets a Cycle. That makes crateB the case without one, and the two together the
  // mixed list, which fails because every target has to pass.
  auto* cycle = crateA->AddComponent<Cycle>();
  cycle->Target = CycleTarget::Home;

  // These helpers take the condition by value and return the changed copy, so each row of the
  // table can be written as one expression.
  auto item = [](ConditionDesc c, int count) {
    c.Item = {"Key", count};
    return c;
  };
  auto state = [](ConditionDesc c, CycleTarget t) {
    c.CycleState = t;
    return c;
  };
  auto tag = [](ConditionDesc c, const char* t) {
    c.Tag = t;
    return c;
  };
  const TargetDesc crates = target(Target::Tag, nullptr, "Crate");
  // Resolves to no object at all, which fails a condition even with Not. That differs from a
  // target that exists but lacks the inventory or the Cycle: there the test itself is false, and
  // Not turns it to true.
  const TargetDesc noCrates = target(Target::Tag, nullptr, "Nothing");
  struct Case {
    const char* what;
    ConditionDesc c;
    bool expected;
  } cases[] = {
      {"IsEnabled, both tagged active", cond(Condition::IsEnabled, crates), true},
      {"IsDisabled, both tagged active", cond(Condition::IsDisabled, crates), false},
      {"IsEnabled, no tagged object", cond(Condition::IsEnabled, noCrates), false},
      {"IsEnabled, no tagged object, Not", cond(Condition::IsEnabled, noCrates, true), false},
      {"IsObject", cond(Condition::IsObject, target(Target::Specific, other)), true},
      {"IsObject, Not", cond(Condition::IsObject, target(Target::Specific, other), true), false},
      {"IsObject, another", cond(Condition::IsObject, target(Target::Specific, crateA)), false},
      {"HasTag", tag(cond(Condition::HasTag), "Untagged"), true},
      {"HasTag, another", tag(cond(Condition::HasTag), "Crate"), false},
      {"HasTag, another, Not", tag(cond(Condition::HasTag, {}, true), "Crate"), true},
      {"HasInventory, enough", item(cond(Condition::HasInventory), 1), true},
      {"HasInventory, one of two", item(cond(Condition::HasInventory), 2), false},
      {"HasInventory, one of two, Not", item(cond(Condition::HasInventory, target(Target::Other), true), 2), true},
      {"HasInventory, no inventory", item(cond(Condition::HasInventory, target(Target::Self)), 1), false},
      {"HasInventory, no inventory, Not", item(cond(Condition::HasInventory, target(Target::Self), true), 1), true},
      {"IsInCycleState", state(cond(Condition::IsInCycleState, target(Target::Specific, crateA)), CycleTarget::Home), true},
      {"IsInCycleState, Not", state(cond(Condition::IsInCycleState, target(Target::Specific, crateA), true), CycleTarget::Home), false},
      {"IsInCycleState, no Cycle, Not", state(cond(Condition::IsInCycleState, target(Target::Specific, crateB), true), CycleTarget::Home), true},
      {"a mixed list does not hold", state(cond(Condition::IsInCycleState, crates), CycleTarget::Home), false},
  };
  for (const Case& c : cases) EXPECT_EQ(validate({c.c}), c.expected) << c.what;

  crateA->SetActive(false);
  crateB->SetActive(false);
  // A Tag search sees active objects only, so tagged objects that are all off leave nothing to pass.
  EXPECT_FALSE(validate({cond(Condition::IsDisabled, crates)}));
  // A Specific target is reached even when it is inactive, so here the two conditions give
  // opposite answers, unlike the Tag search above.
  EXPECT_FALSE(validate({cond(Condition::IsEnabled, target(Target::Specific, crateA))}));
  EXPECT_TRUE(validate({cond(Condition::IsDisabled, target(Target::Specific, crateA))}));
}

TEST_F(Conditions, WithoutAnOtherObject) {
  ConditionDesc hasTag = cond(Condition::HasTag);
  hasTag.Tag = "Untagged";
  // With no other object there is no tag to compare, so HasTag is false, and Not below makes it
  // true.
  EXPECT_FALSE(Validator::Validate(self, nullptr, std::vector{hasTag}, false));
  hasTag.Not = true;
  EXPECT_TRUE(Validator::Validate(self, nullptr, std::vector{hasTag}, false));
  // An empty Specific target and a missing other object count as the same, so IsObject holds.
  // Actor yields nothing to test, so IsEnabled fails.
  EXPECT_TRUE(Validator::Validate(self, nullptr, std::vector{cond(Condition::IsObject, target(Target::Specific))}, false));
  EXPECT_FALSE(Validator::Validate(self, nullptr, std::vector{cond(Condition::IsEnabled, target(Target::Actor))}, false));
}

TEST_F(Conditions, AnyConditionDecidesBetweenAllAndOne) {
  ConditionDesc holding = cond(Condition::IsObject, target(Target::Specific, other));
  // The other object is untagged, so asking for Crate is false, while the condition above compares
  // that object with itself and is true.
  ConditionDesc failing = cond(Condition::HasTag);
  failing.Tag = "Crate";
  for (bool any : {false, true}) EXPECT_TRUE(validate({}, any)) << "an empty list holds, any = " << any;
  EXPECT_FALSE(validate({holding, failing}, false));
  // Both orders are tried so that neither the first nor the last condition alone can decide the
  // result.
  EXPECT_TRUE(validate({holding, failing}, true));
  EXPECT_TRUE(validate({failing, holding}, true));
  EXPECT_FALSE(validate({failing, failing}, true));
}

}  // namespace
}  // namespace lb::test
