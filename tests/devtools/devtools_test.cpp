/*
 * Checks which SDL events the developer tools keep from the game and how TimeControl pauses, steps
 * and slows a World. Events are built by hand and offered to the tools first; the game's input
 * gets what they decline. For time, a test moves a plain number forward, ManualClock turns it into
 * ticks, and the World reads them through TimeControl's wrapper.
 */
#include "platform/core/world.hpp"
#include "platform/devtools/devtools.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_service.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace lb {
namespace {

SDL_Event event(Uint32 type, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so this is written for events without a key too; they get
  // SDL_SCANCODE_UNKNOWN, which is 0.
  e.key.keysym.scancode = key;
  return e;
}

TEST(DevTools, ClosedEveryKeyButItsOwnReachesTheGame) {
  World world;
  Input& input = world.service<Input>();
  DevTools tools(world, world.service<RenderService>());
  EXPECT_FALSE(tools.ready());  // headless: no window, no inspector
  tools.setOpen(true);
  // Opening has no effect while the tools are not ready.
  EXPECT_FALSE(tools.open());
  for (int key = SDL_SCANCODE_A; key < SDL_NUM_SCANCODES; ++key) {
    SDL_Event e = event(SDL_KEYDOWN, static_cast<SDL_Scancode>(key));
    if (!tools.handleEvent(e)) input.handleEvent(e);
  }
  world.step();
  // Counting the lost keys gives one failure with a number instead of one for each key.
  int missing = 0;
  for (int key = SDL_SCANCODE_A; key < SDL_NUM_SCANCODES; ++key)
    if (key != DevTools::kToggleScancode && !input.GetKeyDown(key)) ++missing;
  EXPECT_EQ(missing, 0);
  EXPECT_FALSE(input.GetKeyDown(DevTools::kToggleScancode));
  EXPECT_TRUE(tools.wantsStep());
}

TEST(DevTools, OpenItKeepsOnlyWhatGoesToItsWindow) {
  // The first flag means open, the second makes key presses and text stay with the tools, the
  // third mouse presses and the wheel.
  const InspectorFocus closed{}, idle{true, false, false}, typing{true, true, false}, hovered{true, false, true};
  struct Case {
    Uint32 type;
    SDL_Scancode key;
    InspectorFocus focus;
    bool kept;
  } cases[] = {
      {SDL_KEYDOWN, SDL_SCANCODE_F1, closed, true},
      {SDL_KEYUP, SDL_SCANCODE_F1, closed, true},
      {SDL_KEYDOWN, SDL_SCANCODE_SPACE, closed, false},
      {SDL_TEXTINPUT, SDL_SCANCODE_UNKNOWN, closed, false},
      {SDL_KEYDOWN, SDL_SCANCODE_SPACE, idle, false},
      {SDL_KEYDOWN, SDL_SCANCODE_SPACE, typing, true},
      {SDL_TEXTINPUT, SDL_SCANCODE_UNKNOWN, typing, true},
      {SDL_KEYUP, SDL_SCANCODE_SPACE, typing, false},  // a key held before the field took focus is let go
      {SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, hovered, true},
      {SDL_MOUSEWHEEL, SDL_SCANCODE_UNKNOWN, hovered, true},
      {SDL_MOUSEBUTTONUP, SDL_SCANCODE_UNKNOWN, hovered, false},
      {SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, typing, false},
      {SDL_FINGERDOWN, SDL_SCANCODE_UNKNOWN, hovered, false},
  };
  // Releases other than the toggle key's go on to the game even while the tools have the focus, so
  // nothing pressed earlier stays held there.
  for (const Case& c : cases)
    EXPECT_EQ(InspectorKeepsEvent(event(c.type, c.key), c.focus), c.kept)
        << "event " << c.type << " key " << c.key << " open " << c.focus.open;
}

/// Real time as a test sets it.
struct ManualClock : Clock {
  // Points at the test's own variable, which has to outlive the clock.
  double* now;
  double last = 0;
  explicit ManualClock(double* n) : now(n) {}
  double tick() override {
    // Returns all the time since the previous tick, so a pause without ticks would arrive in one
    // lump if nothing held it back.
    double d = *now - last;
    last = *now;
    return d;
  }
};

TEST(TimeControl, PauseHoldsTheWorldAndItsRealTimeNeverArrives) {
  double now = 0;
  TimeControl time;
  World world;
  world.setClock(time.wrap(std::make_unique<ManualClock>(&now)));
  auto frame = [&](double seconds) {
    now += seconds;
    if (time.wantsStep()) world.step();
  };
  frame(0.01);
  EXPECT_NEAR(world.time().realTime, 0.01, 1e-9);

  time.setPaused(true);
  world.setTimeScale(0.25f);  // the game's own time scale is left alone
  // Five seconds pass here, and neither the frame count nor the real time may show them.
  for (int i = 0; i < 10; ++i) frame(0.5);
  EXPECT_EQ(world.time().frameCount, 1u);
  time.requestStep();
  frame(0.5);
  // The request is used up by the frame before, so this one does not step.
  frame(0.5);
  EXPECT_EQ(world.time().frameCount, 2u);
  EXPECT_NEAR(world.time().realTime, 0.01 + TimeControl::kStepSeconds, 1e-9);

  // The last paused frame left 0.5 s that no step took; the sum below shows that it is not
  // delivered late.
  time.setPaused(false);
  time.setSpeed(0.5f);
  frame(0.02);
  EXPECT_NEAR(world.time().realTime, 0.01 + TimeControl::kStepSeconds + 0.01, 1e-9);  // half of 0.02
  EXPECT_FLOAT_EQ(world.time().timeScale, 0.25f);
  time.requestStep();  // only while paused
  frame(0.02);
  // One frame before the pause, one requested and two after it; a request left over from running
  // would not add another.
  EXPECT_EQ(world.time().frameCount, 4u);
  time.setSpeed(100);
  EXPECT_EQ(time.speed(), TimeControl::kMaxSpeed);
}

}  // namespace
}  // namespace lb
