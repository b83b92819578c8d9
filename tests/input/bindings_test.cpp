// The player's bindings: swaps that keep every action bound once, actions read through keys, pad buttons and the
// d-pad, a menu press that takes the pad button with its key, and the window's focus as scripts give it.

#include "platform/input/input.hpp"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

namespace lb {
namespace {

InputScript parse(const std::string& text) {
  InputScript script;
  std::vector<std::string> errors;
  EXPECT_TRUE(InputScript::Parse(text, "test", script, errors)) << (errors.empty() ? "" : errors[0]);
  return script;
}

TEST(Bindings, BindingATakenKeyOrButtonSwapsTheTwoActions) {
  Bindings b = Bindings::Default();
  b.bindKey(InputAction::Jump, SDL_SCANCODE_1);  // attack's key
  EXPECT_EQ(SDL_SCANCODE_1, b.key(InputAction::Jump));
  EXPECT_EQ(SDL_SCANCODE_SPACE, b.key(InputAction::Attack));
  b.bindKey(InputAction::Left, SDL_SCANCODE_A);  // a free key: nobody else changes
  EXPECT_EQ(SDL_SCANCODE_A, b.key(InputAction::Left));
  EXPECT_EQ(SDL_SCANCODE_RIGHT, b.key(InputAction::Right));

  b.bindButton(InputAction::Pause, GamepadButton::South);  // jump's button
  EXPECT_EQ(GamepadButton::South, b.button(InputAction::Pause));
  EXPECT_EQ(GamepadButton::Start, b.button(InputAction::Jump));
  b.bindButton(InputAction::Left, GamepadButton::East);  // the d-pad actions have no rebindable button
  EXPECT_EQ(GamepadButton::DPadLeft, b.button(InputAction::Left));
  EXPECT_EQ(InputAction::Pause, b.actionOfButton(GamepadButton::South));
  EXPECT_FALSE(b.actionOfButton(GamepadButton::DPadLeft));  // not a rebindable one

  // Every action still has exactly one key.
  for (int i = 0; i < kInputActionCount; ++i)
    for (int j = i + 1; j < kInputActionCount; ++j) EXPECT_NE(b.keys[static_cast<size_t>(i)], b.keys[static_cast<size_t>(j)]);
}

TEST(Bindings, NamesReadBackAsTheyAreWritten) {
  for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
    auto button = static_cast<GamepadButton>(i);
    EXPECT_EQ(button, ButtonFromName(ButtonName(button)));
  }
  EXPECT_FALSE(ButtonFromName("south"));
  for (KeyCode key : Bindings::Default().keys) EXPECT_EQ(key, Input::KeyFromName(KeyName(key))) << KeyName(key);
  EXPECT_EQ("?", KeyName(kNoKey));
}

TEST(Input, ActionsFollowTheBindingsAcrossKeysPadButtonsAndTheDPad) {
  World world;
  Input& in = world.service<Input>();
  Bindings b = Bindings::Default();
  b.bindKey(InputAction::Jump, SDL_SCANCODE_J);
  b.bindButton(InputAction::Jump, GamepadButton::East);
  in.setBindings(b);
  in.playScript(parse("0 key down Space\n"        // no longer jump
                      "1 key up Space\n"
                      "1 key down J\n"            // jump
                      "2 pad down South\n"        // no longer jump; presses Return for the menus
                      "3 pad down East\n"         // jump
                      "4 pad down DPadLeft\n"));  // left, whatever key left has
  struct Frame {
    bool jumpDown, jumpHeld, left, returnHeld;
  };
  const Frame expected[] = {{false, false, false, false}, {true, true, false, false}, {false, true, false, true},
                            {true, true, false, true},    {false, true, true, true}};
  for (const Frame& f : expected) {
    world.step();
    SCOPED_TRACE(world.time().frameCount);
    EXPECT_EQ(f.jumpDown, in.GetActionDown(InputAction::Jump));
    EXPECT_EQ(f.jumpHeld, in.GetAction(InputAction::Jump));
    EXPECT_EQ(f.left, in.GetAction(InputAction::Left));
    EXPECT_EQ(f.returnHeld, in.GetKey("Return"));
  }
  EXPECT_FALSE(in.GetKey("Space"));  // south presses no game key any more
}

TEST(Input, AMenuPressWithThePadTakesItsButtonTooUntilReleased) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("0 pad down South\n3 pad up South\n4 pad down South\n"));
  world.step();
  EXPECT_TRUE(in.GetActionDown(InputAction::Jump));
  in.Swallow(Input::KeyFromName("Return"));  // the menu took the press
  EXPECT_FALSE(in.GetActionDown(InputAction::Jump));
  world.step();
  EXPECT_FALSE(in.GetAction(InputAction::Jump));
  world.step(3);  // released and pressed again
  EXPECT_TRUE(in.GetActionDown(InputAction::Jump));
}

TEST(Input, ScriptedWindowFocusAndTheFirstTouch) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("2 window blur\n4 window focus\n6 touch down 0 10 10\n"));
  std::string seen;
  for (int f = 0; f < 7; ++f) {
    world.step();
    seen += std::string(in.windowFocused() ? "F" : "-") + (in.focusLost() ? "L" : "") + (in.focusGained() ? "G" : "") +
            (in.touchSeen() ? "T" : "") + " ";
  }
  EXPECT_EQ("F F -L - FG F FT ", seen);
}

}  // namespace
}  // namespace lb
