/*
 * Runs a level from its start to its recorded finish. Start reads the level number and counts the
 * coins, Update adds up play time, and a trigger contact with the goal starts the win. The win
 * stops the characters at once and leaves the ad and the completion to delayed calls. Pausing uses
 * the same helpers to stop enemies and hero, and resuming reverses them.
 */
#include "flow/game_manager.hpp"

#include "characters/character_inventory.hpp"
#include "controllers/ai_controller.hpp"
#include "controllers/player_controller.hpp"
#include "flow/ads_manager.hpp"
#include "flow/level_manager.hpp"
#include "flow/level_records.hpp"
#include "flow/menu_common.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/data_check.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/preferences.hpp"

#include <algorithm>

namespace lb {

GameManager* GameManager::Instance = nullptr;

LB_REGISTER_COMPONENT(GameManager) {
  type.field("enemy", &GameManager::enemy);
  type.field("Hero", &GameManager::Hero);
  type.field("completePanel", &GameManager::completePanel);
  type.field("GamePlayUI", &GameManager::GamePlayUI);
  type.field("ConquerSound", &GameManager::ConquerSound);
  type.field("ConquerClip", &GameManager::ConquerClip, "sound");
  type.state("getLevel", &GameManager::getLevel);
  type.state("playTime", &GameManager::playTime);
  type.state("coinsTotal", &GameManager::coinsTotal);
  // Invoke in win() finds NewAd and Comp by these strings, so a renamed method needs both places
  // changed.
  type.method<&GameManager::NewAd>("NewAd");
  type.method<&GameManager::Comp>("Comp");
  type.method<&GameManager::PauseAction>("PauseAction");
  type.method<&GameManager::ResumeAction>("ResumeAction");
  type.needs({"BoxCollider"});
  type.check<&GameManager::CheckReferences>();
}

void GameManager::CheckReferences(DataCheck& check) const {
  for (size_t i = 0; i < enemy.size(); ++i) {
    const GameObject* o = enemy[i].get();
    // Paths count from 0, so a fault in the second entry is reported at "enemy/1".
    const std::string path = "enemy/" + std::to_string(i);
    if (!o) check.error(path, "names no object (each entry is an enemy the pause and the win hold)");
    else if (!o->GetComponent<AIController>())
      check.error(path, "'" + o->name() + "' has no AIController: it is no enemy");
  }
  const GameObject* hero = Hero.get();
  if (!hero) check.error("Hero", "names no object: the win cannot stop the hero");
  else if (!hero->GetComponent<CharacterMotor>()) check.error("Hero", "'" + hero->name() + "' has no CharacterMotor");
  // The search for unlisted enemies needs the whole scene, so a partial check ends here.
  if (!check.wholeScene()) return;
  for (GameObject* o : check.sceneObjects())
    if (o->GetComponent<AIController>() &&
        std::none_of(enemy.begin(), enemy.end(), [&](const Ref<GameObject>& e) { return e.get() == o; }))
      check.warning("enemy", "the enemy '" + o->name() + "' of '" + o->transform().root()->gameObject().name() +
                                 "' is not in the list: a pause or a win does not stop it");
}

void GameManager::Start() {
  Instance = this;
  getLevel = world().service<Preferences>().GetInt("level");
  // Only the level being played is active now.
  std::vector<GameObject*> coins;
  world().FindObjectsWithTag(kCoinTag, coins);
  coinsTotal = static_cast<int>(coins.size());
}

void GameManager::Update() {
  if (!paused && !won) playTime += world().time().deltaTime();
}

void GameManager::OnDestroy() {
  // A newer manager may already have taken Instance in its Start, and it must not be cleared by
  // the old one leaving.
  if (Instance == this) Instance = nullptr;
}

void GameManager::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(kGoalTag)) win();
}

void GameManager::win() {
  // Stops the play clock in Update, so the two seconds before Comp are not counted.
  won = true;
  // With the sensor off, a further contact with a goal cannot queue the win sequence again.
  if (BoxCollider* sensor = GetComponent<BoxCollider>()) sensor->setEnabled(false);
  if (AudioSource* source = ConquerSound.get()) source->PlayOneShot(ConquerClip);
  SetShown(GamePlayUI, false);
  setEnemiesEnabled(false);
  stopHero();
  Invoke("NewAd", 1);
  Invoke("Comp", 2);
  if (Ads_Manager* ads = Ads_Manager::Instance) ads->HideSmallBanner();
}

void GameManager::NewAd() {
  if (Ads_Manager* ads = Ads_Manager::Instance) ads->ShowInterstitial();
}

void GameManager::Comp() {
  if (Ads_Manager* ads = Ads_Manager::Instance) ads->ShowLargeBanner();
  // Levels are stored from 0 but reported from 1: getLevel 0 is sent as level 1.
  world().service<Analytics>().LevelComplete(getLevel + 1);
  SetShown(completePanel, true);
  Preferences& prefs = world().service<Preferences>();
  // With 4 stored, 5 is written. When getLevel is 10, 11 is written first and then replaced by 0.
  prefs.SetInt("level", prefs.GetInt("level") + 1);
  if (getLevel >= 10) prefs.SetInt("level", 0);
  // Stays 0 when the hero or its inventory is gone, and the finish is still recorded.
  int coins = 0;
  if (GameObject* hero = Hero.get())
    if (CharacterInventory* inventory = hero->GetComponent<CharacterInventory>()) coins = inventory->Count(kCoinTag);
  // Uses getLevel as read in Start, because the stored "level" has already moved on.
  StoreFinish(prefs, getLevel, LevelManager::kLastLevel, playTime, coins, coinsTotal);
}

// Besides stopping the characters, `paused` halts the play clock in Update.
void GameManager::PauseAction() {
  paused = true;
  setEnemiesEnabled(false);
  stopHero();
}

void GameManager::ResumeAction() {
  paused = false;
  setEnemiesEnabled(true);
  if (GameObject* hero = Hero.get())
    if (CharacterMotor* motor = hero->GetComponent<CharacterMotor>()) motor->Walk.Speed = kResumeWalkSpeed;
}

// Empty references and objects without an AIController are skipped, so a gap in the list does not
// keep the other enemies running.
void GameManager::setEnemiesEnabled(bool enabled) {
  for (const Ref<GameObject>& e : enemy)
    if (GameObject* o = e.get())
      if (AIController* ai = o->GetComponent<AIController>()) ai->setEnabled(enabled);
}

void GameManager::stopHero() {
  GameObject* hero = Hero.get();
  if (!hero) return;
  // Both values are cleared: the speed stops the walk, and the zeroed Movement drops a direction
  // that was still held.
  if (CharacterMotor* motor = hero->GetComponent<CharacterMotor>()) motor->Walk.Speed = 0;
  if (PlayerController* player = hero->GetComponent<PlayerController>()) player->Movement = Vec2(0);
}

}  // namespace lb
