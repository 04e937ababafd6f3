#include "flow/game_controller.h"

#include "flow/game_settings_prefs.h"
#include "level/level_assets.h"

namespace unpark {

GameController* GameController::instance = nullptr;

void GameController::Awake() {
  instance = this;
}

void GameController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

const LevelAssets& GameController::Assets() {
  static const LevelAssets kEmpty{};
  return instance && instance->assets_ ? *instance->assets_ : kEmpty;
}

const ::unpark::LevelDatabase& GameController::LevelDatabase() {
  return Assets().levelDatabase;
}

const ::unpark::GameConfigurations& GameController::GameConfigurations() {
  return Assets().gameConfigurations;
}

using P = GameSettingsPrefs;

int GameController::CurrentLevelId() {
  return P::Get<int>(P::CURRENT_LEVEL_ID_KEY);
}
void GameController::SetCurrentLevelId(int value) {
  P::Set(P::CURRENT_LEVEL_ID_KEY, value);
}

int GameController::Id() {
  return P::Get<int>(P::CURRENT_BONUS_LEVEL_ID_KEY);
}
void GameController::SetId(int value) {
  P::Set(P::CURRENT_BONUS_LEVEL_ID_KEY, value);
}

int GameController::Dummy_LevelId() {
  return P::Get<int>(P::RESET_BONUS_LEVEL_ID_KEY);
}
void GameController::SetDummy_LevelId(int value) {
  P::Set(P::RESET_BONUS_LEVEL_ID_KEY, value);
}

int GameController::Total_CoinsCount() {
  return P::Get<int>(P::TOTAL_COINS_COUNT_ID_KEY);
}
void GameController::SetTotal_CoinsCount(int value) {
  P::Set(P::TOTAL_COINS_COUNT_ID_KEY, value);
}

int GameController::ActualLevelId() {
  return P::Get<int>(P::ACTUAL_LEVEL_ID_KEY);
}
void GameController::SetActualLevelId(int value) {
  P::Set(P::ACTUAL_LEVEL_ID_KEY, value);
}

int GameController::CoinsCount() {
  return P::Get<int>(P::COINS_COUNT_ID_KEY);
}
void GameController::SetCoinsCount(int value) {
  P::Set(P::COINS_COUNT_ID_KEY, value);
}

int GameController::Particle_Pref_Id() {
  return P::Get<int>(P::PARTICLE_PREF_ID_KEY);
}
void GameController::SetParticle_Pref_Id(int value) {
  P::Set(P::PARTICLE_PREF_ID_KEY, value);
}

int GameController::Hurdle_Counter_Id() {
  return P::Get<int>(P::HURDLE_COUNTER_ID_KEY);
}
void GameController::SetHurdle_Counter_Id(int value) {
  P::Set(P::HURDLE_COUNTER_ID_KEY, value);
}

int GameController::Hammer_Counter_Id() {
  return P::Get<int>(P::HAMMER_COUNTER_ID_KEY);
}
void GameController::SetHammer_Counter_Id(int value) {
  P::Set(P::HAMMER_COUNTER_ID_KEY, value);
}

void GameController::ResetFlags() {
  startStage = false;
  winStage = false;
  TurnsAfterRewardVideo = 0;
  After33Levels = false;
  DummyText = false;
}

}  // namespace unpark
