// Keyboard and gamepad navigation: arrows move the selection by screen position, Return and Space click, the
// selection appears only after an arrow and drops with its button, and HUD buttons leave the keys to the game.

#include "ui_fixture.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/navigation.hpp"
#include "platform/ui/style.hpp"

#include <string>

namespace lb {

class ClickCounter : public Component {
  LB_COMPONENT(ClickCounter)
 public:
  void Count() { ++count; }
  int count = 0;
};
LB_REGISTER_COMPONENT(ClickCounter) { type.method<&ClickCounter::Count>("Count"); }

namespace {

// A 3×2 grid of buttons 200 px apart across and 150 px apart up, plus the pieces each test needs.
//   A B C      (y 435)
//   D E F      (y 285)
class NavigationTest : public UiTest {
 protected:
  NavigationTest() {
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) button(names[i], {-200.0f + 200.0f * (i % 3), i < 3 ? 75.0f : -75.0f});
  }
  Button* button(const char* name, Vec2 offset, GameObject* parent = nullptr) {
    Image* face = image(name, offset, 100, parent);
    auto* b = face->gameObject().AddComponent<Button>();
    b->onClick = {{&face->gameObject(), "ClickCounter.Count"}};
    face->gameObject().AddComponent<ClickCounter>();
    return b;
  }
  /// Presses and releases each key in its own frame (text `typed` arrives in the first), then steps past them.
  void keys(std::initializer_list<const char*> names, const char* typed = nullptr) {
    uint64_t frame = world.time().frameCount;  // the next step's frame, as scripts count
    std::string script = typed ? std::to_string(frame) + " text " + typed + "\n" : "";
    for (const char* key : names) {
      script += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame) + " key up " + key + "\n";
      ++frame;
    }
    play(script.c_str());
    world.step(static_cast<int>(names.size()));
  }
  std::string selectedName() { return ui().selected() ? ui().selected()->name() : "none"; }
  int clicks(const char* name) { return world.Find(name)->GetComponent<ClickCounter>()->count; }
  int ringsDrawn() {
    Overlay overlay;
    ui().Draw(overlay);
    int rings = 0;
    for (const OverlayCommand& c : overlay.commands()) rings += c.color == UiStyle::kAccent;
    return rings;
  }
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestButtonInTheirDirection) {
  // Each step: the key pressed and the button selected after it.
  const std::pair<const char*, const char*> steps[] = {
      {"Right", "A"},  // the first arrow selects the first button in tree order
      {"Right", "B"}, {"Right", "C"}, {"Right", "C"},  // nothing further right: stays
      {"Down", "F"},  {"Left", "E"},  {"Left", "D"},  {"Up", "A"}, {"Up", "A"},
      {"Down", "D"},  {"Right", "E"}, {"Up", "B"},
  };
  for (const auto& [key, expected] : steps) {
    keys({key});
    EXPECT_EQ(selectedName(), expected) << "after " << key;
  }
}

TEST(Navigation, GoesRowByRowThroughAMenuOfUnevenRows) {
  // The main menu's shape: a wide button over a row of two over a row of three (centres and sizes).
  auto box = [](float x, float y, float w, float h) { return Rect{x - w / 2, y - h / 2, w, h}; };
  const Rect menu[] = {box(0, 0, 380, 104),     box(-99, -120, 182, 96), box(99, -120, 182, 96),
                       box(-180, -232, 160, 96), box(0, -232, 160, 96),   box(180, -232, 160, 96)};
  struct Case {
    int from;
    Vec2 direction;
    int to;
  };
  const Case cases[] = {
      {0, {0, -1}, 1},  // the row just below, not the button straight below it
      {1, {0, -1}, 3}, {2, {0, -1}, 5}, {4, {0, 1}, 1}, {3, {1, 0}, 4},
      {2, {-1, 0}, 1},  // along its row, not to the nearer button down-left
      {0, {0, 1}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestInDirection(menu, menu[c.from], c.direction), c.to)
        << "from " << c.from << " towards " << c.direction.x << "," << c.direction.y;
}

TEST_F(NavigationTest, SkipsButtonsThatAreNotNavigableInteractableOrActive) {
  world.Find("B")->GetComponent<Button>()->navigable = false;
  world.Find("C")->GetComponent<Button>()->interactable = false;
  world.Find("E")->SetActive(false);
  keys({"Right"});
  EXPECT_EQ(selectedName(), "A");
  keys({"Right"});
  EXPECT_EQ(selectedName(), "F");  // B and C are out of reach: F is the only button to the right
  keys({"Left"});
  EXPECT_EQ(selectedName(), "D");  // straight across beats A, as far but off the row
}

TEST_F(NavigationTest, NothingIsSelectedOrClickedBeforeAnArrowThenReturnAndSpaceClick) {
  keys({"Return", "Space", "Keypad Enter"});
  EXPECT_EQ(selectedName(), "none");
  EXPECT_EQ(ringsDrawn(), 0);
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) EXPECT_EQ(clicks(name), 0) << name;

  keys({"Down", "Return", "Right", "Space", "Keypad Enter"});
  EXPECT_EQ(clicks("A"), 1);
  EXPECT_EQ(clicks("B"), 2);
  EXPECT_EQ(ringsDrawn(), 1);

  // A pointer going down puts the ring away; the next arrow picks up where it was.
  play("0 mouse down 10 10\n0 mouse up\n");
  world.step();
  EXPECT_EQ(selectedName(), "none");
  EXPECT_EQ(ringsDrawn(), 0);
  keys({"Down"});
  EXPECT_EQ(selectedName(), "B");
}

TEST_F(NavigationTest, DropsTheSelectionWithItsButtonAndResumesAtItsTwin) {
  // A sound toggle: two buttons in one place, one shown at a time.
  Button* off = button("SoundOff", {0, -250});
  Button* on = button("SoundOn", {0, -250});
  on->gameObject().SetActive(false);
  keys({"Down", "Down", "Down"});
  ASSERT_EQ(selectedName(), "SoundOff");
  off->gameObject().SetActive(false);
  on->gameObject().SetActive(true);
  world.step();
  EXPECT_EQ(selectedName(), "none");
  EXPECT_EQ(ringsDrawn(), 0);
  off->gameObject().SetActive(true);  // dropped for good, not hidden while away
  EXPECT_EQ(selectedName(), "none");
  off->gameObject().SetActive(false);
  keys({"Return"});
  EXPECT_EQ(clicks("SoundOn"), 0);
  keys({"Up"});
  EXPECT_EQ(selectedName(), "SoundOn");
}

TEST_F(NavigationTest, SpaceIsTextWhileAFieldIsEditedAndReturnOnlyEndsTheEntry) {
  Image* box = image("Name", {0, -250}, 100);
  auto* field = box->gameObject().AddComponent<InputField>();
  keys({"Down", "Down", "Down"});  // A, D, then the field below
  ASSERT_EQ(selectedName(), "Name");
  keys({"Space"});  // a press on the selected field starts the entry
  ASSERT_TRUE(field->isFocused());
  keys({"Space", "Up", "Return"}, "a b");
  EXPECT_EQ(field->text, "a b");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(selectedName(), "Name");  // the arrow did not move it while typing
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) EXPECT_EQ(clicks(name), 0) << name;
  keys({"Up", "Return"});
  EXPECT_EQ(clicks("E"), 1);
}

TEST_F(NavigationTest, OnlyTheTopmostCanvasNavigatesAndAHudLeavesTheKeysToTheGame) {
  // Over the grid, a HUD canvas whose only button (pause) is not navigable: the grid still navigates.
  GameObject* hud = world.CreateObject("HUD");
  hud->AddComponent<Canvas>()->sortingOrder = 1;
  button("Pause", {-500, 300}, hud)->navigable = false;
  keys({"Right"});
  EXPECT_EQ(selectedName(), "A");

  // A menu canvas above takes the navigation over.
  GameObject* menu = world.CreateObject("Menus");
  menu->AddComponent<Canvas>()->sortingOrder = 2;
  button("Resume", {0, 0}, menu);
  keys({"Right"});
  EXPECT_EQ(selectedName(), "Resume");

  // While a level is played only the HUD is up: arrows select nothing and Space clicks nothing.
  world.Find("Canvas")->SetActive(false);
  menu->SetActive(false);
  keys({"Right", "Space", "Return"});
  EXPECT_EQ(selectedName(), "none");
  EXPECT_EQ(clicks("Pause"), 0);
}

}  // namespace
}  // namespace lb
