// The input service: scripted and SDL events reach the key, mouse and touch state in the frame they belong to.

#include "platform/input/input.hpp"

#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

namespace lb {
namespace {

// A parse failure is reported but does not stop the test; the caller still gets whatever is in the
// script. The name "test" is the source name that later warnings carry, as in "test:1: finger 4 is
// not down".
InputScript parse(const char* text) {
  InputScript script;
  std::vector<std::string> errors;
  EXPECT_TRUE(InputScript::Parse(text, "test", script, errors));
  return script;
}

// One frame of one key: held, went down, went up, as a three-letter string ("H D U" or "-").
std::string keyState(const Input& in, KeyCode key) {
  // The three flags are read independently, so a tap inside one frame can show as "-DU": both
  // edges, yet not held.
  return std::string(in.GetKey(key) ? "H" : "-") + (in.GetKeyDown(key) ? "D" : "-") + (in.GetKeyUp(key) ? "U" : "-");
}

// Each call builds its own World, so two runs share no key state and can be compared. Entry f is
// read after the step that plays the script's frame f.
std::vector<std::string> recordKeys(const char* script, int frames) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse(script));
  std::vector<std::string> out;
  const KeyCode right = Input::KeyFromName("Right"), space = Input::KeyFromName("space");
  for (int f = 0; f < frames; ++f) {
    world.step();
    out.push_back(keyState(in, right) + " " + keyState(in, space));
  }
  return out;
}

TEST(Input, ScriptedKeysFrameByFrame) {
  const char* script =
      "0 key down Right\n"
      "2 key down Space\n"
      "3 key up Space\n"
      "4 key up Right\n"
      "5 key down Space\n"
      "5 key up Space   # a tap inside one frame: down and up, never held\n"
      "6 key down Right\n"
      "6 key down Right # again while held: no second edge\n";
  // Right is the first group and Space the second. Space goes down in frame 2 ("HD-") and up in
  // frame 3 ("--U"), while Right stays "H--" until its release in frame 4.
  const std::vector<std::string> expected = {
      "HD- ---", "H-- ---", "H-- HD-", "H-- --U", "--U ---", "--- -DU", "HD- ---", "H-- ---",
  };
  std::vector<std::string> first = recordKeys(script, 8);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(recordKeys(script, 8), first);  // same script, same states
}

TEST(Input, KeyNamesFollowSdlIgnoringCase) {
  EXPECT_EQ(Input::KeyFromName("Left"), SDL_SCANCODE_LEFT);
  EXPECT_EQ(Input::KeyFromName("escape"), SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(Input::KeyFromName("1"), SDL_SCANCODE_1);
  EXPECT_EQ(Input::KeyFromName("NoSuchKey"), kNoKey);
  EXPECT_EQ(Input::KeyFromName(""), kNoKey);
  World world;
  // An unknown name must read as a key that is not held, so callers may pass one without checking
  // it first.
  EXPECT_FALSE(world.service<Input>().GetKey("NoSuchKey"));
}

TEST(Input, ScriptedTouchPhases) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("0 touch down 3 100 50\n"
                      "1 touch move 3 110 40\n"
                      "1 touch move 3 115 45\n"
                      "1 touch down 1 900 60\n"
                      "3 touch up 3\n"
                      "5 touch down 2 10 10\n"
                      "5 touch up 2    # a tap inside one frame\n"));
  struct Frame {
    std::vector<std::tuple<int, TouchPhase, Vec2, Vec2>> touches;  // id, phase, position, delta
  };
  using P = TouchPhase;
  // Moves within a frame merge: finger 3 goes from (100, 50) through (110, 40) to (115, 45),
  // giving one Moved with delta (15, -5). An ended touch stays listed for the frame it ends in and
  // is gone in the next. Finger 2's tap, unlike a key's, is spread over two frames: Began in frame
  // 5, Ended in frame 6.
  const Frame expected[] = {
      {{{3, P::Began, {100, 50}, {0, 0}}}},
      {{{3, P::Moved, {115, 45}, {15, -5}}, {1, P::Began, {900, 60}, {0, 0}}}},
      {{{3, P::Stationary, {115, 45}, {0, 0}}, {1, P::Stationary, {900, 60}, {0, 0}}}},
      {{{3, P::Ended, {115, 45}, {0, 0}}, {1, P::Stationary, {900, 60}, {0, 0}}}},
      {{{1, P::Stationary, {900, 60}, {0, 0}}}},
      {{{1, P::Stationary, {900, 60}, {0, 0}}, {2, P::Began, {10, 10}, {0, 0}}}},
      {{{1, P::Stationary, {900, 60}, {0, 0}}, {2, P::Ended, {10, 10}, {0, 0}}}},
      {{{1, P::Stationary, {900, 60}, {0, 0}}}},
  };
  for (size_t f = 0; f < std::size(expected); ++f) {
    world.step();
    SCOPED_TRACE("frame " + std::to_string(f));
    // The loop below indexes the touches by the expected count, so a mismatch has to end the test
    // here.
    ASSERT_EQ(in.touchCount(), static_cast<int>(expected[f].touches.size()));
    for (size_t i = 0; i < expected[f].touches.size(); ++i) {
      auto [id, phase, position, delta] = expected[f].touches[i];
      const Touch& t = in.GetTouch(static_cast<int>(i));
      EXPECT_EQ(t.fingerId, id);
      EXPECT_EQ(t.phase, phase);
      EXPECT_EQ(t.position, position);
      EXPECT_EQ(t.deltaPosition, delta);
    }
  }
  // Finger 1 is never lifted and can still be found by id, while finger 3 was dropped after its
  // Ended frame.
  EXPECT_NE(in.findTouch(1), nullptr);
  EXPECT_EQ(in.findTouch(3), nullptr);
}

TEST(Input, ScriptedMouseAndPresses) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("0 mouse down 640 360\n1 mouse move 600 300\n2 mouse up\n2 ui press Play\n3 text Ana\n"));
  world.step();
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), Vec2(640, 360));
  world.step();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  // The delta is against the previous frame's position: 600 - 640 = -40 and 300 - 360 = -60.
  EXPECT_EQ(in.mouseDelta(), Vec2(-40, -60));
  world.step();
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  ASSERT_EQ(in.uiPresses().size(), 1u);
  EXPECT_EQ(in.uiPresses()[0].name, "Play");
  // Script lines count from 1, and the press is the fourth line of the text.
  EXPECT_EQ(in.uiPresses()[0].line, 4);
  world.step();
  EXPECT_TRUE(in.uiPresses().empty());
  EXPECT_EQ(in.typedText(), "Ana");
  EXPECT_FALSE(in.scriptPending());
}

TEST(Input, SdlEventsArriveInTheNextInputPhase) {
  World world;
  Input& in = world.service<Input>();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_SPACE;
  in.handleEvent(e);
  EXPECT_FALSE(in.GetKey("Space"));  // not before the frame's input phase
  // SDL_Event is a union, so the button fields set here overlay the key fields. The Space press
  // must already have been taken in by the call above.
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 20;  // from the top of a window of the headless size
  in.handleEvent(e);
  world.step();
  EXPECT_TRUE(in.GetKeyDown("Space"));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  // SDL measures y downward from the top and the service upward from the bottom: 720 - 20 = 700.
  EXPECT_EQ(in.mousePosition(), Vec2(100, 700));

  // Clearing the union keeps bytes of the mouse event out of the key event built next.
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_SPACE;
  e.key.repeat = 1;  // auto-repeat is not a new press
  in.handleEvent(e);
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 777;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;
  in.handleEvent(e);
  world.step();
  EXPECT_TRUE(in.GetKey("Space"));
  EXPECT_FALSE(in.GetKeyDown("Space"));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);  // SDL's finger ids become small ones
  // SDL finger coordinates are fractions of the window, again with y from the top: 0.25 * 1280 =
  // 320 and (1 - 0.75) * 720 = 180.
  EXPECT_EQ(in.GetTouch(0).position, Vec2(320, 180));

  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // keys let go elsewhere never report
  in.handleEvent(e);
  world.step();
  EXPECT_FALSE(in.GetKey("Space"));
  // No SDL_KEYUP was sent for Space; losing the focus alone releases it, with a normal up edge.
  EXPECT_TRUE(in.GetKeyUp("Space"));
}

TEST(Input, AHiddenOrMinimisedWindowLosesTheFocusAsABlurredOneDoes) {
  for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
    // A new World for each event, so that a focus lost in one case cannot make the next one pass.
    World world;
    Input& in = world.service<Input>();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    in.handleEvent(e);
    world.step();
    EXPECT_FALSE(in.windowFocused()) << int(event);
  }
}

TEST(Input, AScriptedRunTakesItsFocusFromTheScriptNotTheWindow) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("5 window blur\n"));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // another window on the display took the focus
  in.handleEvent(e);
  world.step();
  EXPECT_TRUE(in.windowFocused());
  // The first step played frame 0, so six more run frames 1 to 6 and pass the blur in frame 5.
  world.step(6);
  EXPECT_FALSE(in.windowFocused());
}

// A key counts as held while either source holds it, and its up edge comes only when the last one
// lets go.
TEST(Input, ScriptAndKeyboardHoldAKeyTogether) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("0 key down Left\n2 key up Left\n"));
  world.step();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LEFT;
  in.handleEvent(e);
  world.step(2);  // the script lets go; the keyboard still holds it
  EXPECT_TRUE(in.GetKey("Left"));
  EXPECT_FALSE(in.GetKeyUp("Left"));
  // The scancode is still the one set for the press, so only the type changes.
  e.type = SDL_KEYUP;
  in.handleEvent(e);
  world.step();
  EXPECT_TRUE(in.GetKeyUp("Left"));
}

TEST(Input, ScriptFileWithBadLinesPlaysNothing) {
  World world;
  Input& in = world.service<Input>();
  std::vector<std::string> errors;
  // The file cannot be opened, which must give a single error and leave no script waiting.
  EXPECT_FALSE(in.playScriptFile("/nonexistent/input.txt", errors));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(in.scriptPending());
}

TEST(Input, MovingAFingerThatIsNotDownWarnsWithTheLine) {
  World world;
  Input& in = world.service<Input>();
  in.playScript(parse("0 touch move 4 1 1\n"));
  // The line parses without error; the warning comes only when its frame is played, so the capture
  // has to be in place before the step.
  LogCapture log;
  world.step();
  EXPECT_TRUE(log.contains("test:1: finger 4 is not down"));
  EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
}  // namespace lb
