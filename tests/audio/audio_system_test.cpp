/*
 * Plays clips in a World whose AudioSystem is silent and checks which voices are alive. Sources
 * and PlayClipAtPoint both draw on the voices of that one system, and stepping the world moves
 * time on until a clip runs out. The tests read the result through isPlaying() and
 * playingVoiceCount(), and the captured log shows whether anything was reported.
 */
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

const AssetPath kJump{"sounds/jump.json"};
const AssetPath kSlide{"sounds/slide.json"};

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    AudioSystem::Settings s;
    s.silent = true;
    audio.configure(s);
  }

  // Makes a source on a new object that the world owns. The clip is set after AddComponent, so
  // there is nothing to play when the component wakes and the source stays quiet until Play().
  AudioSource* source(AssetPath clip, bool loop = false) {
    GameObject* o = world.CreateObject("Speaker");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }

  // Frames until `seconds` of real time have passed.
  void run(float seconds) { world.step(static_cast<int>(seconds * 60) + 1); }

  LogCapture log;  // first: silences everything the world says
  World world;
  // Members are initialised in the order they are declared, so this reference must come after
  // `world`. The constructor body then uses it to switch the system to silent.
  AudioSystem& audio = world.service<AudioSystem>();
};

TEST_F(AudioTest, ASourcePlaysForItsClipLengthThenStops) {
  AudioSource* s = source(kJump);
  const float length = audio.clip(kJump)->length();
  // run() goes up to one frame too far, so the clip must be longer than two frames for the halfway
  // check to hold. At 0.06 s, half is 0.03 s, which runs 2 frames or 0.033 s, still before the
  // end.
  ASSERT_GT(length, 0.05f);
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio.playingVoiceCount(), 1);
  run(length * 0.5f);
  EXPECT_TRUE(s->isPlaying());
  run(length * 0.5f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.playingVoiceCount(), 0);

  s->pitch = 2;  // twice as fast: half as long
  s->Play();
  // Slightly more than half the length, which leaves a margin past the expected end.
  run(length * 0.55f);
  EXPECT_FALSE(s->isPlaying());
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(AudioTest, PlayRestartsTheOwnClipAndOneShotsLayerOverIt) {
  AudioSource* s = source(kJump);
  s->Play();
  s->Play();
  // The second Play() restarts the source's own clip instead of adding a voice.
  EXPECT_EQ(audio.playingVoiceCount(), 1);
  s->PlayOneShot(AssetPath{"sounds/coin.json"});
  s->PlayOneShot(AssetPath{"sounds/coin.json"}, 0.5f);
  // One voice for the own clip plus one for each of the two one-shots. Stop() below must end all
  // three.
  EXPECT_EQ(audio.playingVoiceCount(), 3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.playingVoiceCount(), 0);
}

TEST_F(AudioTest, ALoopPlaysUntilStoppedDisabledOrDestroyed) {
  AudioSource* a = source(kSlide, true);
  a->Play();
  run(3);
  EXPECT_TRUE(a->isPlaying());
  a->Stop();
  EXPECT_FALSE(a->isPlaying());

  a->Play();
  a->setEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  a->setEnabled(true);
  a->Play();
  a->gameObject().SetActive(false);
  EXPECT_EQ(audio.playingVoiceCount(), 0);
  a->gameObject().SetActive(true);
  a->Play();  // disabled sources refuse to play; active again, it plays
  EXPECT_TRUE(a->isPlaying());

  world.Destroy(&a->gameObject());
  // A frame passes before the count is read, so the check does not rely on Destroy acting at once.
  world.step();
  EXPECT_EQ(audio.playingVoiceCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakePlaysWheneverTheSourceBecomesActive) {
  GameObject* effect = world.CreateObject("Effect");
  // The object is made inactive before the component is added, so the source first wakes when its
  // clip is already set.
  effect->SetActive(false);
  auto* s = effect->AddComponent<AudioSource>();
  s->clip = kJump;
  EXPECT_FALSE(s->isPlaying());
  effect->SetActive(true);
  EXPECT_TRUE(s->isPlaying());

  s->Stop();
  effect->SendMessage("Play");  // bound by name like a button or a delayed call
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, ClipsAtPointsShareTheVoicePoolAndStealOneShotsBeforeLoops) {
  AudioSource* loop = source(kSlide, true);
  loop->Play();
  // With the loop, this asks for kMaxVoices + 9 voices. The loop is the oldest of them, so simply
  // dropping the oldest voice would end it and fail the test.
  for (int i = 0; i < AudioSystem::kMaxVoices + 8; ++i) audio.PlayClipAtPoint(kJump, Vec3(i, 0, 0), 0.8f);
  EXPECT_EQ(audio.playingVoiceCount(), AudioSystem::kMaxVoices);
  EXPECT_TRUE(loop->isPlaying());
  run(1);
  EXPECT_EQ(audio.playingVoiceCount(), 1);
}

TEST_F(AudioTest, MissingOrBrokenClipsAreReportedOnceAndPlayNothing) {
  AudioSource* s = source(AssetPath{"sounds/nope.json"});
  s->Play();
  s->Play();
  audio.PlayClipAtPoint(AssetPath{"sounds/nope.json"}, Vec3(0));
  audio.PlayClipAtPoint(AssetPath{}, Vec3(0));
  EXPECT_FALSE(s->isPlaying());
  // Three attempts on the missing file give a single error between them, and the empty path adds
  // none.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("sounds/nope.json"));
}

TEST_F(AudioTest, ListenerFollowsItsObjectAndItsVolumeOutlivesScenes) {
  GameObject* camera = world.CreateObject("Main Camera");
  auto* listener = camera->AddComponent<AudioListener>();
  camera->transform().setPosition(Vec3(3, 2, -10));
  world.step();
  EXPECT_EQ(audio.listenerPosition(), Vec3(3, 2, -10));

  listener->setVolume(0);
  EXPECT_EQ(audio.listenerVolume(), 0);
  audio.setListenerVolume(7);
  // The listener reads the system's volume, which was limited from 7 to 1.
  EXPECT_EQ(listener->volume(), 1);
  audio.setListenerVolume(0);
  world.UnloadScene();
  world.step();
  EXPECT_EQ(audio.listenerVolume(), 0);
}

TEST_F(AudioTest, WithoutADeviceEverythingStillWorksAndSaysAtMostOneLine) {
  AudioSystem::Settings s;
  s.silent = false;  // ask for the device: absent on servers, present on a player's desktop
  audio.configure(s);
  AudioSource* a = source(kJump);
  a->spatialBlend = 1;
  a->Play();
  audio.PlayClipAtPoint(kJump, Vec3(1, 0, 0));
  EXPECT_TRUE(a->isPlaying());
  run(1);
  EXPECT_FALSE(a->isPlaying());
  // Holds with or without an output device: the lack of one may be mentioned once, but not as an
  // error.
  EXPECT_LE(log.lines().size(), 1u);
  EXPECT_EQ(log.errorCount(), 0);
  audio.configure(AudioSystem::Settings{.silent = true});
  EXPECT_FALSE(audio.audible());
}

}  // namespace
}  // namespace lb
