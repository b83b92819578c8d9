#pragma once
// The level's win and pause logic. It sits on a trigger sensor that travels with the hero; when the sensor
// meets a collider tagged "WinTrigger" the win runs once: the sensor switches off, the fanfare plays, the
// controls hide, the enemies and the hero stop, an interstitial follows after 1 s and the completion after 2 s
// (large banner, analytics, the complete panel, progress advanced; after the last level it starts over at 0).
// It also times the play (game time, not while paused) and counts the coins: the level's objects tagged "Coin"
// at the start, the hero's "Coin" items at the win; the completion enters both into the level's record.

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace lb {

class GameManager : public Component {
  LB_COMPONENT(GameManager)
 public:
  /// The last started GameManager (the level being played), or nullptr.
  static GameManager* Instance;

  std::vector<Ref<GameObject>> enemy;  ///< objects carrying an AIController
  Ref<GameObject> Hero;                ///< carries CharacterMotor and PlayerController
  Ref<GameObject> completePanel;
  Ref<GameObject> GamePlayUI;
  Ref<AudioSource> ConquerSound;
  AssetPath ConquerClip;

  /// The tag of a level's coins and the hero's item name for them.
  static constexpr const char* kCoinTag = "Coin";
  /// The tag of a level's goal.
  static constexpr const char* kGoalTag = "WinTrigger";
  /// Hero's walk speed restored by ResumeAction, units/s (whatever the level data had).
  static constexpr float kResumeWalkSpeed = 6;

  /// Delayed call of the win sequence: an interstitial.
  void NewAd();
  /// Delayed call of the win sequence: completes the level.
  void Comp();
  /// Enemies' controllers off, the hero's walk speed and stick movement 0.
  void PauseAction();
  /// Enemies' controllers on, the hero's walk speed back to 6.
  void ResumeAction();
  /// `--check`: every enemy entry names an object with an AIController, the hero one with a motor; with the whole
  /// scene, an enemy left out of the list (it would fight on through a pause and a win) is a warning.
  void CheckReferences(DataCheck& check) const;

  /// Game seconds played in this level so far (paused time and the time after the win left out).
  float playSeconds() const { return playTime; }
  /// Coins of the level as counted at its start.
  int coinsInLevel() const { return coinsTotal; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void win();
  void setEnemiesEnabled(bool enabled);
  void stopHero();

  int getLevel = 0;
  float playTime = 0;
  bool paused = false;
  bool won = false;
  int coinsTotal = 0;
};

}  // namespace lb
