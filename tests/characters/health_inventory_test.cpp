// Health: clamping, "Die" once per emptying, regeneration on scaled time. Inventory: first-entry rules.

#include "characters/character.hpp"
#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

namespace lb {

/// Counts "Die" messages on its object.
class DeathCounter : public Component {
  LB_COMPONENT(DeathCounter)
 public:
  int Deaths = 0;
  void Die() { ++Deaths; }
};
LB_REGISTER_COMPONENT(DeathCounter) { type.method<&DeathCounter::Die>("Die"); }

namespace {

struct HealthFixture : ::testing::Test {
  World world;
  GameObject* object = world.CreateObject("Target");
  CharacterHealth* health = object->AddComponent<CharacterHealth>();
  DeathCounter* deaths = object->AddComponent<DeathCounter>();
};

TEST_F(HealthFixture, DealClampsAndDiesOncePerEmptying) {
  struct Case {
    float start, amount, after;
    int deaths;
  };
  const Case cases[] = {
      {100, 50, 50, 0},    // a plain hit
      {50, 50, 0, 1},      // emptied: "Die"
      {0, 50, 0, 0},       // already empty: ignored, no second "Die"
      {100, 150, 0, 1},    // overkill clamps to 0
      {90, -30, 100, 0},   // healing clamps to the maximum
      {0, -30, 0, 0},      // an empty pool cannot be healed by Deal
  };
  for (const Case& c : cases) {
    health->Health = c.start;
    deaths->Deaths = 0;
    health->Deal(c.amount);
    EXPECT_FLOAT_EQ(health->Health, c.after) << c.start << " − " << c.amount;
    EXPECT_EQ(deaths->Deaths, c.deaths) << c.start << " − " << c.amount;
  }
}

TEST_F(HealthFixture, SequenceOfHitsSendsDieOnceAndOnHitUsesDamage) {
  Hit hit(Vec3(0), Vec3(0, 0, 1), 50, nullptr, 0.1f, 0.05f);
  for (int i = 0; i < 3; ++i) object->SendMessage("OnHit", MessageArg::Of(hit));
  EXPECT_FLOAT_EQ(health->Health, 0);
  EXPECT_EQ(deaths->Deaths, 1);
}

TEST_F(HealthFixture, RegenerationRunsOnScaledTimeAndRefillsAnEmptyPool) {
  health->Health = 0;
  health->Regeneration = 5;
  world.stepFrame(0.02);
  EXPECT_NEAR(health->Health, 0.1f, 1e-5f);
  world.setTimeScale(0);  // a hit pause: frame delta 0, nothing regenerates
  world.stepFrame(0.02);
  EXPECT_NEAR(health->Health, 0.1f, 1e-5f);
  world.setTimeScale(1);
  health->Deal(1);  // works again once refilled, and empties again
  EXPECT_EQ(deaths->Deaths, 1);

  health->Health = 0.05f;
  health->Regeneration = -10;  // a drain empties silently
  world.stepFrame(0.02);
  EXPECT_FLOAT_EQ(health->Health, 0);
  EXPECT_EQ(deaths->Deaths, 1);
}

TEST(Inventory, CountContainsAddRemove) {
  World world;
  auto* inventory = world.CreateObject("Bag")->AddComponent<CharacterInventory>();
  inventory->Items = {{"Key", 2}};
  EXPECT_EQ(inventory->Count("Key"), 2);
  EXPECT_EQ(inventory->Count("key"), 0);  // case-sensitive
  EXPECT_TRUE(inventory->Contains({"Key", 2}));
  EXPECT_FALSE(inventory->Contains({"Key", 3}));
  EXPECT_FALSE(inventory->Contains({"key", 1}));
  inventory->Remove({"Key", 1});
  EXPECT_EQ(inventory->Items, (std::vector<InventoryItem>{{"Key", 1}}));
  inventory->Remove({"Key", 5});
  EXPECT_TRUE(inventory->Items.empty());
  EXPECT_EQ(inventory->Count("Key"), 0);
  inventory->Remove({"Ghost", 1});  // unknown: nothing
  EXPECT_TRUE(inventory->Items.empty());
}

TEST(Inventory, AddAppendsOnlyPositiveNewNamesAndActsOnTheFirstDuplicate) {
  World world;
  auto* inventory = world.CreateObject("Bag")->AddComponent<CharacterInventory>();
  inventory->Items = {{"Key", 1}};
  inventory->Add({"Coin", 0});
  inventory->Add({"Coin", -1});
  EXPECT_EQ(inventory->Items.size(), 1u);
  inventory->Add({"Coin", 3});
  EXPECT_EQ(inventory->Items.back(), (InventoryItem{"Coin", 3}));
  inventory->Add({"Coin", -3});
  EXPECT_EQ(inventory->Items, (std::vector<InventoryItem>{{"Key", 1}}));

  inventory->Items = {{"Gem", 1}, {"Gem", 5}};  // level data may repeat a name: the first entry rules
  EXPECT_EQ(inventory->Count("Gem"), 1);
  inventory->Add({"Gem", 2});
  EXPECT_EQ(inventory->Items, (std::vector<InventoryItem>{{"Gem", 3}, {"Gem", 5}}));
  inventory->Remove({"Gem", 3});
  EXPECT_EQ(inventory->Items, (std::vector<InventoryItem>{{"Gem", 5}}));
}

}  // namespace
}  // namespace lb
