// Parsing scripted input: every event form, comments, ordering, and a clear message for each bad line.

#include "platform/input/input_script.hpp"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

namespace lb {
namespace {

using Kind = InputScriptEvent::Kind;

// One script holds the event forms and the lenient spots of the format: a blank line, trailing
// comments, a key name with a space in it, a fractional coordinate, and touch or mouse releases
// both with and without a position. Parsed events are compared with the table field by field, in
// script order.
TEST(InputScript, ReadsEveryEventForm) {
  const char* text = R"(# a comment line

0   key down Right        # trailing comment
30  key up Left Shift
40  touch down 0 120 80
42  touch move 0 180.5 80
50  touch up 0
51  touch up 1 10 20
60  mouse down 640 360
61  mouse move 600 300
62  mouse up
63  mouse up 5 6
90  ui press Canvas/PauseButton
95  text Arthur the Bold   # typed
)";
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputScript::Parse(text, "play.txt", script, errors)) << errors.front();
  // What one parsed event should hold. The code is the SDL scancode for keys, the finger id for
  // touches and 0 for the mouse; the name is filled for UI presses and typed text only.
  struct Expect {
    uint64_t frame;
    Kind kind;
    int code;
    bool hasPosition;
    Vec2 position;
    std::string name;
  };
  const Expect expected[] = {
      {0, Kind::KeyDown, SDL_SCANCODE_RIGHT, false, {0, 0}, ""},
      {30, Kind::KeyUp, SDL_SCANCODE_LSHIFT, false, {0, 0}, ""},
      {40, Kind::TouchDown, 0, true, {120, 80}, ""},
      {42, Kind::TouchMove, 0, true, {180.5f, 80}, ""},
      {50, Kind::TouchUp, 0, false, {0, 0}, ""},
      {51, Kind::TouchUp, 1, true, {10, 20}, ""},
      {60, Kind::MouseDown, 0, true, {640, 360}, ""},
      {61, Kind::MouseMove, 0, true, {600, 300}, ""},
      {62, Kind::MouseUp, 0, false, {0, 0}, ""},
      {63, Kind::MouseUp, 0, true, {5, 6}, ""},
      {90, Kind::UiPress, 0, false, {0, 0}, "Canvas/PauseButton"},
      {95, Kind::Text, 0, false, {0, 0}, "Arthur the Bold"},
  };
  // Must stop the test on a mismatch, since the loop below indexes the events by the table's size.
  ASSERT_EQ(script.events().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const InputScriptEvent& e = script.events()[i];
    const Expect& x = expected[i];
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(e.frame, x.frame);
    EXPECT_EQ(e.kind, x.kind);
    // UI presses and text carry their payload in the name, so their code is left unchecked.
    if (x.kind != Kind::UiPress && x.kind != Kind::Text) EXPECT_EQ(e.code, x.code);
    EXPECT_EQ(e.hasPosition, x.hasPosition);
    // Without a position, the stored coordinates are left open.
    if (x.hasPosition) EXPECT_EQ(e.position, x.position);
    EXPECT_EQ(e.name, x.name);
  }
  EXPECT_EQ(script.events()[0].line, 3);
}

TEST(InputScript, SortsByFrameKeepingFileOrderWithinAFrame) {
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputScript::Parse("5 key down A\n2 key down B\n5 key up A\n2 key up B\n", "s", script, errors));
  std::vector<std::pair<uint64_t, int>> order;
  for (const auto& e : script.events()) order.emplace_back(e.frame, e.line);
  EXPECT_EQ(order, (std::vector<std::pair<uint64_t, int>>{{2, 2}, {2, 4}, {5, 1}, {5, 3}}));
}

TEST(InputScript, NamesFileAndLineOfEveryBadLineAndKeepsTheGoodOnes) {
  struct Case {
    const char* line;
    const char* problem;
  };
  // The problem is matched as a part of the message, so the wording around it may change.
  const Case cases[] = {
      {"x key down Right", "expects a frame number"},
      {"-3 key down Right", "expects a frame number"},
      {"10 key press Right", "key down NAME"},
      {"10 key down", "expects a key name"},
      {"10 key down Lfet", "unknown key \"Lfet\""},
      {"10 touch down A 1 2", "finger id"},
      {"10 touch down -1 1 2", "finger id"},
      {"10 touch down 0 1", "position X Y"},
      {"10 touch move 0", "expects a position"},
      {"10 touch down 0 1 2 3", "unexpected \"3\""},
      {"10 mouse click 1 2", "mouse down|move|up"},
      {"10 mouse down nan 2", "position X Y"},
      {"10 ui tap Play", "ui press NAME"},
      {"10 ui press", "name of a UI object"},
      {"10 text", "text to type"},
      {"10 window close", "window blur"},
      {"10 window blur now", "unexpected \"now\""},
      {"10 pad press South", "pad down NAME"},
      {"10 pad down Triangle", "expects a pad button"},
      {"10 jump", "unknown event \"jump\""},
      {"10", "unknown event"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputScript script;
    std::vector<std::string> errors;
    std::string text = std::string("0 key down Space\n# fine\n") + c.line + "\n1 key up Space\n";
    EXPECT_FALSE(InputScript::Parse(text, "scripts/run.txt", script, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scripts/run.txt:3: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    // Parsing reports failure, yet both good events are kept, the one after the bad line included.
    EXPECT_EQ(script.events().size(), 2u);
  }
}

TEST(InputScript, MissingFileIsOneErrorNamingThePath) {
  InputScript script;
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Load("/nonexistent/dir/input.txt", script, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/dir/input.txt"), std::string::npos);
  EXPECT_TRUE(script.empty());
}

}  // namespace
}  // namespace lb
