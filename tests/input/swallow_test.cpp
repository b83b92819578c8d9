#include "platform/input/input.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(InputSwallow, ASwallowedKeyReadsAsUpUntilReleasedAndPressedAgain) {
  World world;
  Input& input = world.service<Input>();
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputScript::Parse("0 key down Space\n3 key up Space\n5 key down Space\n", "test", script, errors));
  input.playScript(std::move(script));
  const KeyCode space = Input::KeyFromName("Space");

  world.step();  // frame 0: down
  ASSERT_TRUE(input.GetKeyDown(space));
  input.Swallow(space);  // a menu took it
  EXPECT_FALSE(input.GetKeyDown(space));
  EXPECT_FALSE(input.GetKey(space));
  world.step(2);  // still held
  EXPECT_FALSE(input.GetKey(space));
  world.step();  // frame 3: let go
  EXPECT_FALSE(input.GetKey(space));
  world.step(2);  // frame 5: a new press is seen again
  EXPECT_TRUE(input.GetKeyDown(space));
  EXPECT_TRUE(input.GetKey(space));
  input.Swallow(Input::KeyFromName("Left"));  // a key not held: nothing to take
  EXPECT_FALSE(input.GetKey("Left"));
}

}  // namespace
}  // namespace lb
