#include "environment/level_end_screens.h"

#include <string>

#include "ads/mediation_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "environment/environment_controller.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_pool_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/pool/object_pool_manager.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"
#include "ui/number_of_tries.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/coins_rain.h"

namespace unpark {

namespace {

constexpr float kTriesTextDelay = 0.1f;

// Panels are scene references that may be unset, so a missing one is passed over here instead of
// at each call.
void SetShown(GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void Write(Text* text, int value) {
  if (text) text->text = std::to_string(value);
}

}  // namespace

// Works because the screens sit on the same object as the field; Awake makes the same lookup in
// the other direction.
LevelEndScreens* LevelEndScreens::Of(const EnvironmentController* field) {
  return field ? field->gameObject().GetComponent<LevelEndScreens>() : nullptr;
}

void LevelEndScreens::Awake() {
  field_ = gameObject().GetComponent<EnvironmentController>();
}

// The level in play at launch is reported started; the menu panel waits behind the start
// panel, which is the main menu at launch.
void LevelEndScreens::Start() {
  // Read once, so both analytics services report the same level number.
  const int level = GameController::CurrentLevelId();
  if (FirebaseConnection::instance) FirebaseConnection::instance->LevelStarted(level);
  if (AnalyticsMediator::instance) {
    AnalyticsMediator::instance->LogGA_Event("TQ_Level_Start", static_cast<float>(level));
  }
  if (field_) SetShown(field_->Fail_Panel, false);
  SetShown(Complete_Panel, false);
  unlockBonusLevels = scene().FindObjectOfType<UnlockBonusLevels>(true);
}

void LevelEndScreens::Update() {
  Write(Update_Total_Reward_Text, GameController::Total_CoinsCount());
}

// The run-time finds, unlockBonusLevels and field_, are remapped along with the scene data,
// because a copied component would otherwise keep pointers to the original's objects.
void LevelEndScreens::RemapReferences(const CloneMap& map) {
  map.Remap(Complete_Panel);
  map.Remap(BackToMainMenu);
  map.Remap(More_MovesPanel);
  map.Remap(UnlockBonusLevel_Panel);
  map.Remap(BonusButton_Panel);
  map.Remap(CoinsBonus_Button);
  map.Remap(Complete_Sound);
  map.Remap(Level_Reward_Text);
  map.Remap(Total_Reward_Text);
  map.Remap(Update_Total_Reward_Text);
  map.Remap(unlockBonusLevels);
  map.Remap(field_);
}

// ---- The win panel and its coins ----

void LevelEndScreens::ShowWinPanel(const Level& level, int amountOfCoins) {
  UITouchHandler::SetEnabled(false);
  // A won level needs no more moves, even when its last move raised the offer.
  SetShown(More_MovesPanel, false);
  winAmountOfCoins = amountOfCoins;
  collectedAmount = 0;
  // LeaveLevel leaves this flag true. It has to be cleared before ShowButtonsOnce can run for this
  // win, or that call would return early and the buttons would stay hidden.
  buttonsShown_ = false;
  bonusGranted_ = false;
  SetShown(CoinsBonus_Button, true);
  EnvironmentWinPanel* panel = field_ ? field_->EnvironmentWinPanel() : nullptr;
  if (panel) panel->Show(level);
  Write(Level_Reward_Text, winAmountOfCoins);
  // A timer still running from an earlier win would show this win's buttons too soon.
  buttonsTimer_.Kill();
  // With no reward there are no coins to wait for, so the buttons come up at once and no timer is
  // started.
  if (winAmountOfCoins <= 0) {
    ShowButtonsOnce();
    return;
  }
  buttonsTimer_ = scene().tweens().DelayedCall(
      buttonsTimeout, [this] { ShowButtonsOnce(); }, false, &gameObject());
}

// Counts the coin first, then uses the new count for the sound, the panel and the text. Of a
// reward of 20, the 5th coin has a share of 0.25 and plays at 0.75 + 0.5 * 0.25 = 0.875; the 20th
// plays at 1.25.
void LevelEndScreens::CollectCoin() {
  const int n = ++collectedAmount;
  // A reward of 0 still gives a coin its sound, at the top of the rise.
  const float share =
      winAmountOfCoins > 0 ? static_cast<float>(n) / static_cast<float>(winAmountOfCoins) : 1.0f;
  GameAudioController::PlayFinalCoinCollect(0.75f + 0.5f * share);
  EnvironmentWinPanel* panel = field_ ? field_->EnvironmentWinPanel() : nullptr;
  if (panel) {
    panel->BounceCoin();
    panel->SetCoinsAmount(n);
  }
  // Replaces the full reward that ShowWinPanel wrote, so the text counts up from "+1".
  if (Level_Reward_Text) Level_Reward_Text->text = "+" + std::to_string(n);
  // Coins beyond the reward also pass this test, which is harmless because ShowButtonsOnce acts
  // once per win.
  if (n >= winAmountOfCoins) ShowButtonsOnce();
}

void LevelEndScreens::ShowButtonsOnce() {
  buttonsTimer_.Kill();
  if (buttonsShown_) return;
  buttonsShown_ = true;
  // The complete panel comes over the win panel before its buttons could take a press,
  // and offers the bonus and the way on itself: then the win panel's stay hidden.
  EnvironmentWinPanel* panel = field_ ? field_->EnvironmentWinPanel() : nullptr;
  if (panel && !Complete_Panel) {
    panel->ShowButtons();
  } else {
    UITouchHandler::SetEnabled(true);
  }
}

// The coin bonus is a reward: it comes once the rewarded advert has been watched.
void LevelEndScreens::Add_More_Coins() {
  if (bonusGranted_ || !GameController::WinStage() || !MediationManager::instance) return;
  MediationManager::instance->RequestReward(MediationManager::RewardFlag::AddFree_Coins);
}

// The bonus is paid wherever the player has gone since the advert closed: it belongs to
// the win it was asked for on, and the next win's panel offers its own.
void LevelEndScreens::GetX3Click() {
  if (bonusGranted_) return;
  bonusGranted_ = true;
  if (GameController::instance) GameController::instance->Double_Reward();
  SetShown(CoinsBonus_Button, false);
  if (EnvironmentWinPanel* panel = field_ ? field_->EnvironmentWinPanel() : nullptr) {
    panel->HideBonusButton();
  }
}

void LevelEndScreens::LeaveLevel() {
  buttonsTimer_.Kill();
  // Coins still falling belong to the level left; they are not counted for the next one.
  winAmountOfCoins = 0;
  collectedAmount = 0;
  // With the reward now 0, any late CollectCoin would meet its count test. Marking the buttons as
  // shown keeps that call from bringing them up over the next level.
  buttonsShown_ = true;
  SetShown(More_MovesPanel, false);
  ObjectPoolManager* pools = LevelPoolHandler::PoolManagerOf(scene());
  if (pools && pools->InstanceCount(CoinsRain::COINS_POOL_NAME) > 0) {
    pools->ReturnAll(CoinsRain::COINS_POOL_NAME);
  }
}

// ---- Hand-over and panels ----

void LevelEndScreens::CollectCoins(int amountOfCoins) {
  SetShown(Complete_Panel, false);
  if (!field_) return;
  // The routine belongs to the field, so the field runs it; the rest of the hand-over goes on
  // without waiting for the roads.
  field_->StartRoutine(field_->Active_RoadCollider());
  // The level id must already have moved on when this runs: it is the level being entered, and
  // Cube_Pos below places the markers by the current number too.
  const int reached = GameController::CurrentLevelId();
  if (GameController::IsBonusStage(reached)) {
    SetShown(UnlockBonusLevel_Panel, true);
    if (unlockBonusLevels) unlockBonusLevels->UnlockNextLevel();
  }
  if (reached == 11 || reached == 22) {
    StartRoutine(HideTriesTextSoon());
    SetShown(field_->ChangeEnvironment_Panel, true);
  }
  field_->Cube_Pos();
  GameController::CollectCoins(amountOfCoins);
}

Routine LevelEndScreens::HideTriesTextSoon() {
  // The instance is looked up after the wait, so the one in place at that moment is used, if there
  // is one.
  co_await wait_seconds(kTriesTextDelay);
  if (NumberOfTries* tries = NumberOfTries::Instance) tries->ShowTriesText(false);
}

void LevelEndScreens::ShowTotalReward(int total) {
  Write(Total_Reward_Text, total);
}

void LevelEndScreens::ShowLevelReward(int coins) {
  Write(Level_Reward_Text, coins);
}

void LevelEndScreens::BackToMainMenu_Panel() {
  if (field_) {
    field_->Deactive_RoadCollider();
    SetShown(field_->Fail_Panel, false);
  }
  SetShown(BackToMainMenu, true);
}

// First step of a chain: the unlock panel gives way to the bonus button panel, whose cross button
// then leads to the main menu panel.
void LevelEndScreens::OnUnlockBonusLevel_Panel() {
  SetShown(UnlockBonusLevel_Panel, false);
  SetShown(BonusButton_Panel, true);
}

void LevelEndScreens::OpenBonusButton_Panel() {
  SetShown(BonusButton_Panel, true);
}

void LevelEndScreens::OnClick_CrossButton() {
  SetShown(BonusButton_Panel, false);
  SetShown(BackToMainMenu, true);
}

void LevelEndScreens::CloseMenus() {
  for (GameObject* panel : {BackToMainMenu, BonusButton_Panel, UnlockBonusLevel_Panel,
                            Complete_Panel, More_MovesPanel}) {
    SetShown(panel, false);
  }
  if (field_) SetShown(field_->Fail_Panel, false);
}

// ---- Scene data ----

const ComponentFields& LevelEndScreens::Fields() {
  using L = LevelEndScreens;
  // Built on the first call and shared by every instance. Counters, flags and unlockBonusLevels
  // are left out because they are set while the game runs.
  static const ComponentFields fields{
      field::Reference("Complete_Panel", &L::Complete_Panel),
      field::Reference("BackToMainMenu", &L::BackToMainMenu),
      field::Reference("More_MovesPanel", &L::More_MovesPanel),
      field::Reference("UnlockBonusLevel_Panel", &L::UnlockBonusLevel_Panel),
      field::Reference("BonusButton_Panel", &L::BonusButton_Panel),
      field::Reference("CoinsBonus_Button", &L::CoinsBonus_Button),
      field::Reference("Complete_Sound", &L::Complete_Sound),
      field::Reference("Level_Reward_Text", &L::Level_Reward_Text),
      field::Reference("Total_Reward_Text", &L::Total_Reward_Text),
      field::Reference("Update_Total_Reward_Text", &L::Update_Total_Reward_Text),
      field::Number("buttonsTimeout", &L::buttonsTimeout).Positive(),
  };
  return fields;
}

}  // namespace unpark
