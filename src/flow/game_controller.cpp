/*
 * Moves the player through the level sequence and pays out the coins of a win. Progress is read
 * and written through GameSettingsPrefs, while the stage flags, the last win and the snapshot
 * taken before it live on the one instance the static methods reach. FinishLevel advances the
 * numbers, records the result and starts the Delay routine that credits the coins; NextLevel then
 * opens the main menu or lets CalculateNextLevel start another level. StartGame begins play on the
 * level StartLevel has shown. Awake has to run first, since it sets the instance and makes sure
 * there are settings to read.
 */
#include "flow/game_controller.h"

#include <algorithm>
#include <string>

#include "ads/mediation_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "core/game_layers.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "flow/game_settings_prefs.h"
#include "flow/raw_pref_keys.h"
#include "input/tutorial_controller.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/random/random.h"
#include "platform/render/render_settings.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/movable_controller.h"

namespace unpark {

GameController* GameController::instance = nullptr;

namespace {

// The win screen settles before the reward is counted and the complete panel shows.
constexpr float kRewardDelay = 3.2f;
constexpr float kTriesTextDelay = 0.1f;
// The hammer's target list is taken once the next level's cars exist.
constexpr float kCarsListDelay = 0.5f;
constexpr int kInterstitialTurns = 4;

std::string Decimal(int value) {
  return std::to_string(value);
}

LevelEndScreens* Screens() {
  return LevelEndScreens::Of(LevelController::Environment());
}

void HideTriesText() {
  if (NumberOfTries* tries = NumberOfTries::Instance) tries->ShowTriesText(false);
}

}  // namespace

void GameController::Awake() {
  instance = this;
  // Done in Awake because Start already reads the saved level and balance through these settings.
  if (!GameSettingsPrefs::Of(scene())) GameSettingsPrefs::AddTo(scene());
}

void GameController::OnDestroy() {
  // A newer controller may have taken over `instance` in its own Awake; destroying the older one
  // must not clear that pointer.
  if (instance == this) instance = nullptr;
}

::unpark::EventSystem* GameController::EventSystem() {
  return instance ? instance->eventSystem_ : nullptr;
}

PreferenceStore* GameController::RawPrefs() {
  return GameSettingsPrefs::Store();
}

std::optional<LevelResult> GameController::LastWin() {
  return instance ? instance->lastWin_ : std::nullopt;
}

const LevelAssets& GameController::Assets() {
  // A function-local static, so the reference handed out stays valid after the call, and the
  // callers need no null check before the assets are set.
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

// The wrap goes back to 11, so later rounds meet 21 and 32 again but not 10.
bool GameController::IsBonusStage(int levelNumber) {
  return levelNumber == 10 || levelNumber == 21 || levelNumber == kLastLevelNumber;
}

void GameController::SetLevelNumbers(int current, int actual) {
  SetCurrentLevelId(current);
  SetActualLevelId(actual);
}

// ---- Start-up and level start ----

void GameController::Start() {
  // Comes before any win of this run can add to the stored reward, so what is found here was left
  // by an earlier run.
  CreditRewardLeftUnpaid();
  UnlockBonus_Levels = scene().FindObjectOfType<UnlockBonusLevels>(true);
  // Starts above kInterstitialTurns (5 > 4), so ExtraInterstitialCondition holds from the start
  // until something lowers the count.
  TurnsAfterRewardVideo = 5;
  LevelPoolHandler::InitPools();
  StartLevel(ActualLevelId(), true);
  startStage = true;
  winStage = false;
  RenderSettings::Of(scene()).SetVSyncCount(1);
}

// Picks and saves the database index for the current level number. With 40 levels, number 12 gives
// index 12 and `avoid` plays no part; with 10 levels, number 12 has no level of its own, so an
// index is drawn until it differs from `avoid`. With an empty database the saved index stays as it
// was.
void GameController::ChooseActualLevelId(int avoid) {
  const int count = LevelDatabase().LevelsCount();
  const int current = CurrentLevelId();
  if (current >= 0 && current < count) {
    SetActualLevelId(current);
    return;
  }
  if (count == 0) {
    Debug::LogError("[GameController]: The level database has no levels to choose from");
    return;
  }
  // With a single level the loop below could draw nothing but 0, and would never end if `avoid`
  // were 0.
  if (count == 1) {
    SetActualLevelId(0);
    return;
  }
  // Starting from `avoid` makes the loop draw at least once.
  int next = avoid;
  while (next == avoid) next = Random::Range(0, count);
  SetActualLevelId(next);
}

// Returns the level asked for or a replacement, and null when the database has no levels. The
// replacement overwrites the saved ActualLevelId, so callers must not go on using the `levelId`
// they passed in.
const Level* GameController::LevelToStart(int levelId) {
  if (const Level* level = LevelDatabase().GetLevel(levelId)) return level;
  if (LevelDatabase().LevelsCount() == 0) {
    Debug::LogError("[GameController]: The level database has no levels; level " +
                    Decimal(levelId) + " cannot be shown");
    return nullptr;
  }
  // The index is chosen before the error is logged, so the message can name the level that is
  // really played.
  ChooseActualLevelId(ActualLevelId());
  Debug::LogError("[GameController]: No level " + Decimal(levelId) +
                  " in the level database; level " + Decimal(ActualLevelId()) +
                  " is played instead");
  return LevelDatabase().GetLevel(ActualLevelId());
}

// The field, its win panel and the end screens are each tested on their own, so one that is
// missing does not keep the others from being cleared.
void GameController::LeaveWinState() {
  if (instance) instance->winStage = false;
  EnvironmentController* field = LevelController::Environment();
  if (field && field->EnvironmentWinPanel()) field->EnvironmentWinPanel()->HideWinCanvas();
  if (LevelEndScreens* screens = Screens()) screens->LeaveLevel();
}

void GameController::StartLevel(int levelId, bool withLogo) {
  // The level is looked up before anything is taken down: if there is none to show, the method
  // returns and the screen stays as it was.
  const Level* level = LevelToStart(levelId);
  if (!level) return;
  LeaveWinState();
  if (withLogo) {
    LevelController::InitLevelWithLogo(*level);
  } else {
    LevelController::InitLevel(*level);
  }
  if (EnvironmentController* field = LevelController::Environment()) {
    field->ChangeEnvironmentIndex();
  }
  CameraController::Init(*level);
  // The label takes the level number, not the database index; the two differ once a level has been
  // picked at random.
  UIController::SetLevel(CurrentLevelId());
}

void GameController::StartGame() {
  if (IsBonusStage(CurrentLevelId())) {
    EnvironmentController* field = LevelController::Environment();
    if (field && field->Fail_Panel) field->Fail_Panel->SetActive(false);
    if (NumberOfTries::Instance) NumberOfTries::Instance->ShowTriesText(true);
    // StartGame is static, so the text routine needs the instance to run on; without one it is
    // left out and the move budget is still set below.
    if (instance && instance->UnlockBonus_Levels) {
      instance->StartRoutine(instance->UnlockBonus_Levels->DelayInText());
    }
    if (NumberOfTries::Instance) NumberOfTries::Instance->TriesFunctionality();
  }
  // From here on StartStage() is false, so CalculateNextLevel and the development jumps start
  // their levels without the logo.
  if (instance) instance->startStage = false;
  LeaveWinState();
  LevelController::LoadObstaclesAndCars();
  // A tutorial level never offers the skip, not even while its cars bounce in.
  UIController::SetSkipButtonVisibility(
      !TutorialController::Covers(LevelController::CurrentLevel()));
  if (const Level* level = LevelController::CurrentLevel()) {
    CameraController::ChangeAngleToGamePosition(*level);
  }
}

// Unlike StartLevel, this does not itself hide the win canvas, set up the camera or change the
// environment index; it only ends the win stage and tells the end screens to leave the level.
void GameController::StartLevelWithTransition(int levelId) {
  const Level* level = LevelToStart(levelId);
  if (!level) return;
  LevelController::InitLevelWithTransition(*level);
  UIController::SetLevel(CurrentLevelId());
  if (instance) instance->winStage = false;
  if (LevelEndScreens* screens = Screens()) screens->LeaveLevel();
}

// ---- Winning and moving on ----

void GameController::FinishLevel() {
  if (MediationManager* ads = MediationManager::instance) ads->StartRoutine(ads->Delay());
  const int won = CurrentLevelId();
  if (FirebaseConnection::instance) FirebaseConnection::instance->LevelComplete(won);
  if (AnalyticsMediator::instance) {
    AnalyticsMediator::instance->LogGA_Event("TQ_Level_Complete", static_cast<float>(won));
  }
  // Taken before any number changes, since StepBackForReplay puts exactly these values back. The
  // wrap and the bonus counter below would otherwise be lost to a restart.
  beforeLastWin_ =
      BeforeWin{won,       ActualLevelId(),
                Id(),      After33Levels,
                DummyText, RawPrefs() ? RawPrefs()->GetInt(RawPrefKeys::DUMMY_TEXT_KEY) : 0};
  // Kept from before the advance: the result must name the index that was played, which
  // CalculateNextLevel later avoids when it draws at random.
  const int index = ActualLevelId();
  const bool bonus = IsBonusStage(won);
  if (bonus) {
    // A bonus stage starts the reward routine here and again below, and each run credits the
    // reward once, which makes the double pay. `lastWin_` is not set yet; the routine reads it
    // only after its wait.
    StartRoutine(Delay());
    SetId(Id() + 1);
  }
  SetLevelNumbers(won + 1, ActualLevelId() + 1);
  StartRoutine(Delay());
  // Wrapping comes before the reward is looked up, so a win at 32 goes to 33, wraps to 11 and pays
  // the reward listed for 11.
  if (CurrentLevelId() > kLastLevelNumber) WrapSequence();
  // The reward is that of the level number reached.
  lastWin_ = LevelResult{won, index, RewardFor(CurrentLevelId())};
  paidForLastWin_ = 0;
  // Saves all that the routines will pay, so a bonus stage worth 50 stores 100 and each
  // Single_Reward takes 50 off again. The factor must match the number of Delay routines started
  // above.
  SavePendingReward(lastWin_->reward * (bonus ? 2 : 1));
  if (EnvironmentController* field = LevelController::Environment()) field->Deactive_RoadCollider();
  Debug::Log("FINISH");
  winStage = true;
  GameAudioController::VibrateLevelFinish();
}

void GameController::WrapSequence() {
  SetLevelNumbers(kWrapLevelNumber, kWrapLevelNumber);
  const EnvironmentController* field = LevelController::Environment();
  Debug::Log("ActualLevelId" + Decimal(ActualLevelId()));
  Debug::Log("CurrentLevelId" + Decimal(CurrentLevelId()));
  Debug::Log("LevelController.Environment.currentEnvironmentIndex" +
             Decimal(field ? field->currentEnvironmentIndex : 0));
  StartWrappedLevelText();
  // Makes the next NextLevel call open the main menu instead of starting a level. Skip_Finish
  // wraps without coming through here, so it leaves the flag alone.
  if (instance) instance->After33Levels = true;
  Debug::Log("000000");
}

void GameController::StartWrappedLevelText() {
  if (instance) instance->DummyText = true;
  // A second wrap goes on counting: the label never shows a lower number than before.
  if (PreferenceStore* raw = RawPrefs()) {
    // A stored 0 becomes 33, while a stored 40 stays 40.
    raw->SetInt(RawPrefKeys::DUMMY_TEXT_KEY,
                std::max(raw->GetInt(RawPrefKeys::DUMMY_TEXT_KEY), kFirstWrappedLevelText));
  }
}

Routine GameController::Delay() {
  co_await wait_seconds(kRewardDelay);
  // The coins are credited and the totals written to the end screens before the complete panel is
  // switched on, so it opens with the new figures.
  Single_Reward();
  if (LevelEndScreens* screens = Screens()) {
    if (screens->Complete_Sound) screens->Complete_Sound->Play();
    if (screens->Complete_Panel) screens->Complete_Panel->SetActive(true);
  }
}

// The list is indexed by the level number reached, not the one won: winning level 0 reads entry 1.
// A full round therefore needs entries 1 to 32.
int GameController::RewardFor(int levelNumber) {
  const std::vector<int>& rewards = Assets().levelsReward.Level_Reward;
  if (levelNumber < 0 || levelNumber >= static_cast<int>(rewards.size())) {
    Debug::LogError("[LevelController]: No coin reward for level number " + Decimal(levelNumber) +
                    "; the level pays 0 coins");
    return 0;
  }
  return rewards[static_cast<std::size_t>(levelNumber)];
}

int GameController::WinAmountOfCoins() {
  const std::optional<LevelResult> won = LastWin();
  return won ? won->reward : 0;
}

// A stored reward nothing could have written (negative, or past what a balance may hold)
// is damage: it reads as nothing owed.
int GameController::PendingReward() {
  PreferenceStore* raw = RawPrefs();
  if (!raw || !raw->HasKey(RawPrefKeys::PENDING_REWARD_KEY)) return 0;
  const int pending = raw->GetInt(RawPrefKeys::PENDING_REWARD_KEY);
  if (pending >= 0 && pending <= GameSettingsPrefs::kMaxCount) return pending;
  Debug::LogError("[GameController]: Stored reward left unpaid " + Decimal(pending) +
                  " is out of its range; nothing is credited for it");
  // Deleting the damaged value means the error is reported once, and the next win starts counting
  // from nothing owed.
  raw->DeleteKey(RawPrefKeys::PENDING_REWARD_KEY);
  return 0;
}

// Adds to what is still owed instead of replacing it: 30 owed and 50 won store 80.
void GameController::SavePendingReward(int coins) {
  PreferenceStore* raw = RawPrefs();
  if (!raw) return;
  const int owed = PendingReward();
  // The new coins are cut to the room left before the sum is formed, so the addition cannot pass
  // kMaxCount or overflow.
  raw->SetInt(RawPrefKeys::PENDING_REWARD_KEY,
              std::min(coins, GameSettingsPrefs::kMaxCount - owed) + owed);
}

void GameController::CreditRewardLeftUnpaid() {
  const int unpaid = PendingReward();
  if (unpaid <= 0) return;
  const int credited = CreditCoins(unpaid);
  // No null test is needed: PendingReward returns 0 without a store, and the method has then
  // already returned.
  RawPrefs()->DeleteKey(RawPrefKeys::PENDING_REWARD_KEY);
  Debug::Log("[GameController]: Credited " + Decimal(credited) +
             " coins left unpaid by the last run");
}

int GameController::CreditCoins(int coins) {
  const int balance = Total_CoinsCount();
  // The inner max keeps the upper bound from falling below 0 when the balance is already past the
  // cap, as std::clamp requires. With room for 20, a reward of 50 credits 20; a negative amount
  // credits nothing.
  const int credited = std::clamp(coins, 0, std::max(0, GameSettingsPrefs::kMaxCount - balance));
  SetTotal_CoinsCount(balance + credited);
  // Counts what was really added, so the complete panel shows 20 and not 50 in that case.
  // FinishLevel sets the tally back to 0 at each win.
  if (instance) instance->paidForLastWin_ += credited;
  return credited;
}

void GameController::ShowTotalCoins() {
  LevelEndScreens* screens = Screens();
  if (!screens) return;
  screens->ShowTotalReward(Total_CoinsCount());
  if (instance) screens->ShowLevelReward(instance->paidForLastWin_);
}

void GameController::Single_Reward() {
  const int reward = WinAmountOfCoins();
  CreditCoins(reward);
  // Credited now, so no longer owed; written in the same frame as the balance.
  if (PreferenceStore* raw = RawPrefs(); raw && raw->HasKey(RawPrefKeys::PENDING_REWARD_KEY)) {
    // At a bonus stage worth 50 the first call leaves 50 owed and the second removes the key. A
    // run that ends between the two still finds the unpaid half at its next start.
    const int owed = PendingReward() - reward;
    if (owed > 0) {
      raw->SetInt(RawPrefKeys::PENDING_REWARD_KEY, owed);
    } else {
      raw->DeleteKey(RawPrefKeys::PENDING_REWARD_KEY);
    }
  }
  ShowTotalCoins();
}

// One more reward, whether it comes before or after the credit of the win.
void GameController::Double_Reward() {
  // The stored pending reward is left untouched: this extra payment was never saved as owed, and
  // reducing the pending amount here would lose coins of the win itself if the run ended early.
  CreditCoins(WinAmountOfCoins());
  ShowTotalCoins();
}

void GameController::NextLevel(bool withTransition) {
  // Moving on gives up the restart of the last win; from now on StepBackForReplay can only step
  // the numbers back by one.
  beforeLastWin_.reset();
  EnvironmentController* field = LevelController::Environment();
  LevelEndScreens* screens = LevelEndScreens::Of(field);
  // The complete panel goes whichever way play moves on: its buttons must not stay live
  // under the main menu.
  if (screens && screens->Complete_Panel) screens->Complete_Panel->SetActive(false);
  if (After33Levels) {
    // Consumed here, so the menu opens once per wrap. No level is chosen or started on this path;
    // the numbers stay at 11, where WrapSequence put them.
    After33Levels = false;
    StartRoutine(Delay_In_Text());
    if (field && field->EnvironmentWinPanel()) field->EnvironmentWinPanel()->HideWinCanvas();
    if (field) field->DeactivateEnvironment(field->currentEnvironmentIndex);
    if (screens) screens->BackToMainMenu_Panel();
    return;
  }
  // The call is queued before the next level is started below, and the delay gives that level time
  // to bring in its cars.
  scene().tweens().DelayedCall(
      kCarsListDelay, [this] { CollectCars(); }, true, &gameObject());
  if (screens) screens->CollectCoins(WinAmountOfCoins());
  CalculateNextLevel(withTransition);
}

void GameController::CollectCars() {
  // Looked up when the delayed call fires, since the level controller could have gone in the
  // meantime.
  LevelController* level = LevelController::instance;
  if (!level) return;
  level->Cars = scene().FindAllWithTag(kPlayerTag);
  for (GameObject* car : level->Cars) {
    if (auto* movable = car->GetComponent<MovableController>()) movable->IsOn = true;
  }
}

// Runs after a wrap, which follows a win at level 32, a bonus stage where StartGame had put this
// text up.
Routine GameController::Delay_In_Text() {
  co_await wait_seconds(kTriesTextDelay);
  HideTriesText();
}

void GameController::CalculateNextLevel(bool withTransition) {
  // The level just played never comes again at once.
  const std::optional<LevelResult> won = LastWin();
  // The index is chosen and saved before the early returns, so it is settled even when no level is
  // started here. Without a win on record the index now saved is the one avoided.
  ChooseActualLevelId(won ? won->databaseIndex : ActualLevelId());
  const int current = CurrentLevelId();
  if (current == 0) return;
  if (IsBonusStage(current)) {
    // The player picks the bonus stage's level in the bonus-level menu.
    Debug::Log("Nothing");
    return;
  }
  if (withTransition) {
    StartLevelWithTransition(ActualLevelId());
  } else {
    StartLevel(ActualLevelId(), StartStage());
  }
}

// Does nothing unless the skip flag is raised. It advances the numbers like a win, but records no
// result, pays no coins and leaves the bonus counter as it is.
void GameController::Skip_Finish() {
  MediationManager* ads = MediationManager::instance;
  if (!ads || !ads->isSkip_Level) return;
  // Has to be tested before the numbers advance, while CurrentLevelId still names the stage being
  // left.
  if (IsBonusStage(CurrentLevelId())) HideTriesText();
  SetLevelNumbers(CurrentLevelId() + 1, ActualLevelId() + 1);
  if (CurrentLevelId() > kLastLevelNumber) {
    // Play goes on at once, so there is no main menu to return to.
    SetLevelNumbers(kWrapLevelNumber, kWrapLevelNumber);
    StartWrappedLevelText();
  }
  if (EnvironmentController* field = LevelController::Environment()) {
    field->StartRoutine(field->Active_RoadCollider());
  }
  // The old level's obstacles and cars are cleared away before StartLevel and StartGame bring in
  // the next ones.
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
  LevelObjectsSpawner::DisableMovables();
  StartLevel(ActualLevelId(), true);
  StartGame();
  // Lowered last, so one raised flag pays for one skip.
  ads->isSkip_Level = false;
}

void GameController::ReplayLevel() {
  if (!LevelController::isReplaying()) LevelController::ReplayLevel();
}

void GameController::StepBackForReplay() {
  if (!instance) return;
  // The snapshot is needed because a win cannot always be undone by subtracting: a win at 32
  // leaves number 11, and one step back would give 10 instead of 32. Coins already credited are
  // not taken back.
  if (const std::optional<BeforeWin> before = instance->beforeLastWin_) {
    SetLevelNumbers(before->current, before->actual);
    SetId(before->id);
    instance->After33Levels = before->after33Levels;
    instance->DummyText = before->dummyText;
    if (PreferenceStore* raw = RawPrefs()) {
      raw->SetInt(RawPrefKeys::DUMMY_TEXT_KEY, before->dummyTextKey);
    }
  } else {
    SetLevelNumbers(std::max(0, CurrentLevelId() - 1), std::max(0, ActualLevelId() - 1));
    instance->After33Levels = false;
  }
  // The snapshot serves one restart; a second call without a new win takes the step-back branch.
  instance->beforeLastWin_.reset();
}

void GameController::CollectCoins(int amount) {
  SetCoinsCount(CoinsCount() + amount);
}

// ---- Development jumps ----

void GameController::PrevLevelDev() {
  LevelController::DestroyLevel();
  PreviousLevel();
}

void GameController::FirstLevelDev() {
  LevelController::DestroyLevel();
  FirstLevel();
}

// Sets both numbers to the same value, so the level number follows the index even if a random pick
// had parted them. At index 0 the same level is shown again.
void GameController::PreviousLevel() {
  if (ActualLevelId() > 0) {
    SetActualLevelId(ActualLevelId() - 1);
    SetCurrentLevelId(ActualLevelId());
  }
  StartLevel(ActualLevelId(), StartStage());
}

void GameController::FirstLevel() {
  SetLevelNumbers(0, 0);
  StartLevel(ActualLevelId(), StartStage());
}

// Without an instance the count reads as 0 and the answer is false. The test is strict: 4 turns
// give false, 5 give true.
bool GameController::ExtraInterstitialCondition() {
  const int turns = instance ? instance->TurnsAfterRewardVideo : 0;
  Debug::Log(Decimal(turns));
  if (turns > kInterstitialTurns) return true;
  Debug::Log("[AdsManager]: Custom condition - TurnsAfterRewardVideo <= 4");
  return false;
}

}  // namespace unpark
