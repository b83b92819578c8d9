/*
 * Checks that recorded input can be played back as a script with the same result. A script is
 * played in one World while the recorder listens, and the recorder's text is then played in a
 * second World. Each frame is reduced to a string, so the two runs can be compared frame by frame,
 * and so can the two recordings.
 */
#include "platform/input/input.hpp"
#include "platform/input/input_recorder.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Frame by frame: which of a few keys are held, mouse button and position, touches.
std::vector<std::string> playAndObserve(const std::string& script, int frames, std::string* recording) {
  World world;
  Input& input = world.service<Input>();
  // Nothing starts the recording explicitly; the service is obtained before the first step so that
  // frame 0 is covered.
  InputRecorder& recorder = world.service<InputRecorder>();
  InputScript parsed;
  std::vector<std::string> errors;
  EXPECT_TRUE(InputScript::Parse(script, "test", parsed, errors)) << (errors.empty() ? "" : errors[0]);
  input.playScript(std::move(parsed));
  std::vector<std::string> seen;
  for (int i = 0; i < frames; ++i) {
    world.step();
    std::string s;
    for (const char* key : {"Right", "Left", "Space", "1"}) s += input.GetKey(key) ? key : "-";
    s += input.GetMouseButton(0) ? " M" : " m";
    // Positions are cut to whole numbers, and only x is compared.
    s += std::to_string(static_cast<int>(input.mousePosition().x));
    for (const Touch& t : input.touches())
      s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
           std::to_string(static_cast<int>(t.position.x));
    seen.push_back(s);
  }
  *recording = recorder.text();
  return seen;
}

TEST(InputRecorder, ARecordingReplaysTheSameInputFrameByFrame) {
  const std::string script =
      "0 key down Right\n"
      "3 key down Space\n3 key up Space\n"  // pressed and released within one frame
      "5 mouse down 100 50\n6 mouse move 140 50\n8 mouse up\n"
      "9 touch down 0 300 80\n10 touch move 0 340 80\n12 touch up 0\n"
      "14 key up Right\n15 key down 1\n16 key up 1\n";
  std::string first, second;
  std::vector<std::string> live = playAndObserve(script, 20, &first);
  // The first run's recording is this run's script. Twenty frames reach past the last event, in
  // frame 16.
  std::vector<std::string> replay = playAndObserve(first, 20, &second);
  EXPECT_EQ(live, replay);
  EXPECT_EQ(first, second);  // recording a replay gives the same file
  EXPECT_NE(first.find("0 key down Right"), std::string::npos) << first;
  EXPECT_NE(first.find("9 touch down 0 300 80"), std::string::npos) << first;
}

}  // namespace
}  // namespace lb
