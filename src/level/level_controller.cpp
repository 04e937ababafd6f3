#include "level/level_controller.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ads/mediation_manager.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "flow/raw_pref_keys.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {

LevelController* LevelController::instance = nullptr;

namespace {

// Input stays closed this long after a level's objects start to appear.
constexpr float kInputLockSeconds = 1.0f;
// Two leaving cars on one road keep this many cells between them, beyond their lengths.
constexpr int kLeavingGap = 10;

// Length in cells along the car, taken from the y of its kind's size; a car with no kind counts as
// 1.
int LengthOf(const MovableController& car) {
  const MovableObject* kind = car.Data().MovableObject();
  return kind ? kind->Size().y : 1;
}

}  // namespace

void LevelController::Awake() {
  instance = this;
}

void LevelController::Start() {
  StartBoosters();
}

void LevelController::OnDestroy() {
  // Another controller's Awake may have taken over the pointer by now, and clearing it then would
  // cut off the live one.
  if (instance == this) instance = nullptr;
}

void LevelController::SetCurrentLevel(const Level* level) {
  if (!Ready("Setting the current level")) return;
  instance->ResetBoosters();
  instance->current_level_ = level;
  instance->levelEnded_ = false;
  instance->playable_ = false;
}

// Covers the same six references that Fields() declares, so a reference added there belongs here
// too.
void LevelController::RemapReferences(const CloneMap& map) {
  map.Remap(environment);
  map.Remap(Hurdle_Remove_Button);
  map.Remap(Hammer_Remove_Button);
  map.Remap(RemoveHurdle_Rewarded_Panel);
  map.Remap(Hammer_Rewarded_Panel);
  map.Remap(Car_Hide_Line);
}

EnvironmentController* LevelController::Environment() {
  return instance ? instance->environment : nullptr;
}

bool LevelController::Ready(const char* operation) {
  if (instance) return true;
  Debug::LogError(std::string("[LevelController]: ") + operation +
                  " needs a level controller in the scene");
  return false;
}

void LevelController::MakeCurrent(const Level& level) {
  if (instance && instance->replaying_) instance->StopRoutine(instance->replay_);
  if (instance) instance->aside_ = false;
  SetCurrentLevel(&level);
}

void LevelController::PlayAside(const Level& level) {
  InitLevelWithLogo(level);
  if (instance) instance->aside_ = true;
  LoadObstaclesAndCars();
}

// Leaves the field without cars or obstacles. LoadObstaclesAndCars bounces them in later and opens
// input.
void LevelController::InitLevelWithLogo(const Level& level) {
  MakeCurrent(level);
  if (EnvironmentController* field = Environment()) field->Init(level, true);
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
}

void LevelController::InitLevel(const Level& level) {
  MakeCurrent(level);
  if (EnvironmentController* field = Environment()) field->Init(level, false);
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
  LevelObjectsSpawner::SpawnObstacles(true);
  LevelObjectsSpawner::SpawnCars(true);
  TutorialController::Init(CurrentLevel());
  if (instance) instance->playable_ = true;
}

void LevelController::ClearLeftCars() {
  LevelObjectsSpawner::DisableMovables();
  LevelPoolHandler::ReturnMovablesToPool();
}

void LevelController::InitLevelWithTransition(const Level& level) {
  // Input closes before anything moves and is opened again by the delayed call in
  // BounceInThenOpenInput.
  UITouchHandler::SetEnabled(false);
  ClearLeftCars();
  MakeCurrent(level);
  EnvironmentController* field = Environment();
  if (field && field->EnvironmentWinPanel()) field->EnvironmentWinPanel()->HideWinCanvas();
  if (field) field->NewLevelTransition(level);
  BounceInThenOpenInput();
  UIController::SetSkipButtonVisibility(!TutorialController::Covers(&level));
  CameraController::ChangeAngleToGamePosition(level);
}

void LevelController::LoadObstaclesAndCars() {
  if (instance) {
    instance->ResetBoosters();
    instance->playable_ = false;
  }
  UITouchHandler::SetEnabled(false);
  if (EnvironmentController* field = Environment()) field->FirstTap();
  BounceInThenOpenInput();
}

void LevelController::BounceInThenOpenInput() {
  if (!Ready("Bouncing a level in")) return;
  instance->StartRoutine(LevelObjectsSpawner::SpawnBounceCars());
  instance->StartRoutine(LevelObjectsSpawner::SpawnBounceObstacles());
  // Input opens on time whether or not every object has finished bouncing in. The
  // boosters wait for it too, and only for the level that bounced in.
  instance->SetBoosterButtonsInteractable(false);
  const int generation = instance->boosterGeneration_;
  instance->inputOpening_.Kill();
  instance->inputOpening_ = instance->scene().tweens().DelayedCall(
      kInputLockSeconds,
      [generation] {
        UITouchHandler::SetEnabled(true);
        TutorialController::Init(CurrentLevel());
        if (instance && instance->boosterGeneration_ == generation) {
          instance->playable_ = true;
          instance->SetBoosterButtonsInteractable(!TutorialController::Active());
          // A lot without cars has nothing to wait for: it is won as play opens.
          if (instance->current_level_) EndIfNoCarsLeft();
        }
      },
      false, &instance->gameObject());
}

void LevelController::ReplayLevel() {
  if (isReplaying() || !Ready("A replay")) return;
  // The cars go back to their places: markers and a strike on the old ones would be wrong.
  instance->ResetHammer();
  instance->replay_ = instance->StartRoutine(instance->Replay());
}

Routine LevelController::Replay() {
  // Cleared however the routine ends, so a stopped replay never blocks the next one.
  struct ReplayFlag {
    // Refers to the controller's own member, so the controller must outlive the routine's frame.
    // Copying is deleted so that a second destructor cannot clear the flag early.
    bool& replaying;
    explicit ReplayFlag(bool& flag) : replaying(flag) { replaying = true; }
    ~ReplayFlag() { replaying = false; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;
  } flag(replaying_);
  // The cars come back only once the hiding routine has completed, so the two animations do not
  // work on them at once.
  co_await LevelObjectsSpawner::HideBounceCars();
  co_await LevelObjectsSpawner::SpawnBounceCars();
}

void LevelController::DestroyLevel() {
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
  LevelObjectsSpawner::DisableMovables();
}

void LevelController::MovableFinished(MovableController* car) {
  LevelObjectsSpawner::RemoveCar(car);
  TutorialController::CarLeft(car);
  EndIfNoCarsLeft();
}

void LevelController::EndIfNoCarsLeft() {
  // A replay brings every car back, the ones gone meanwhile too: the level goes on. (A car
  // on its way out counts as gone once its hide shrinks it out of view.)
  if (!instance || !LevelObjectsSpawner::IsMovablesEmpty() || instance->levelEnded_ ||
      instance->replaying_) {
    return;
  }
  instance->levelEnded_ = true;
  // The flow advances the level number first; the reward below is read for the new one.
  if (GameController::instance && !instance->aside_) GameController::instance->FinishLevel();
  FinishLevel();
}

void LevelController::FinishLevel() {
  UITouchHandler::SetEnabled(false);
  if (instance) {
    instance->inputOpening_.Kill();
    instance->ResetBoosters();
  }
  if (Ready("The level end")) instance->StartRoutine(LevelObjectsSpawner::HideBounceObstacles());
  EnvironmentController* field = Environment();
  if (field) field->BlendToClear();
  const std::optional<LevelResult> won = GameController::LastWin();
  const int coins = won && !PlayingAside() ? won->reward : 0;
  Debug::Log("Cash" + std::to_string(coins));
  Debug::Log("Cash_000" + std::to_string(coins));
  const Level* level = CurrentLevel();
  if (LevelEndScreens* screens = LevelEndScreens::Of(field); screens && level) {
    screens->ShowWinPanel(*level, coins);
  }
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  if (level) CameraController::ChangeAngleToMenuPosition(*level);
}

Vec3 LevelController::GetFinishPosition(const Transform* road) {
  const EnvironmentController* field = Environment();
  if (!field) {
    Debug::LogError("[LevelController]: No playing field; a road has no end point");
    // The origin stands in for the missing end point, so callers still get usable numbers.
    return Vec3(0.0f);
  }
  return field->GetFinishPosition(road);
}

// True when another car leaving by the same road is too near for `current` to go. Waiting cars do
// not count, or two cars could each hold back for the other.
bool LevelController::IsOtherFinishingMovableClose(const MovableController& current) {
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* other = LevelObjectsSpawner::GetCar(i);
    if (!other || other == &current || !other->IsFinishing() ||
        other->IsWaitingForOtherCarToPass() || other->Road() != current.Road()) {
      continue;
    }
    const Vec3 finish = GetFinishPosition(current.Road());
    const float toExit = glm::distance(current.Position(), finish);
    const float otherToExit = glm::distance(other->Position(), finish);
    const int otherLength = LengthOf(*other);
    // A car well ahead is on its way out and no longer in the way.
    if (toExit > otherToExit + static_cast<float>(otherLength)) continue;
    // For lengths 3 and 2 the limit is 5 / 2 + 10 = 12, as the integer division drops the half. On
    // a straight road, with `current` 20 from the exit, a car of length 3 at 18 blocks it, being 2
    // away; at 16 it is skipped above, as 20 > 16 + 3. A car behind `current` can block it too.
    const int spacing = (otherLength + LengthOf(current)) / 2 + kLeavingGap;
    if (glm::distance(current.Position(), other->Position()) < static_cast<float>(spacing)) {
      return true;
    }
  }
  return false;
}

// ---- Boosters ----

namespace {

// Panels and buttons are optional in the scene data, so these two helpers accept null and do
// nothing.
void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetInteractable(Button* button, bool interactable) {
  if (button) button->interactable = interactable;
}

}  // namespace

void LevelController::StartBoosters() {
  SetShown(Hammer_Rewarded_Panel, false);
  SetShown(RemoveHurdle_Rewarded_Panel, false);
  fillAmount = 1.0f;
  const int savedHurdles = GameSettingsPrefs::Get<int>(GameSettingsPrefs::HURDLE_COUNTER_ID_KEY);
  const int savedHammers = GameSettingsPrefs::Get<int>(GameSettingsPrefs::HAMMER_COUNTER_ID_KEY);
  PreferenceStore* store = GameSettingsPrefs::Store();
  // With no store the flag reads as not granted, so the starting boosters are added at each start.
  const bool granted = store && store->GetInt(RawPrefKeys::FIRST_TIME_KEY) != 0;
  Hurdle_Counter = savedHurdles;
  Hammer_Counter = savedHammers;
  if (!granted) {
    // The grant adds to the saved count: 0 saved and an index of 2 give 2, and the next run,
    // finding the flag set, takes the saved 2 alone.
    Hurdle_Counter += Hurdle_Counter_Index;
    Hammer_Counter += Hammer_Counter_Index;
    if (store) store->SetInt(RawPrefKeys::FIRST_TIME_KEY, 1);
  }
  // The grant is saved with the flag, so quitting before the first use keeps it.
  SaveHurdles();
  SaveHammers();
}

// Each change of the count goes through here or SaveHammers, which keeps the stored number and the
// displayed text equal to it.
void LevelController::SaveHurdles() {
  GameSettingsPrefs::Set(GameSettingsPrefs::HURDLE_COUNTER_ID_KEY, Hurdle_Counter);
  Hurdle_Romover_Counter = std::to_string(Hurdle_Counter);
}

void LevelController::SaveHammers() {
  GameSettingsPrefs::Set(GameSettingsPrefs::HAMMER_COUNTER_ID_KEY, Hammer_Counter);
  Hammer_Romover_Counter = std::to_string(Hammer_Counter);
}

bool LevelController::InPlay() const {
  return current_level_ && playable_ && !levelEnded_ && !replaying_ &&
         !GameController::StartStage() && !GameController::WinStage() &&
         !TutorialController::Active();
}

void LevelController::Remove_Hurdle() {
  // The button is off while the obstacles are away; a second use would only waste one.
  if (!InPlay() || isFilling) return;
  // With none left the rewarded panel is offered, and neither the count nor the obstacles change.
  if (Hurdle_Counter <= 0) {
    SetShown(RemoveHurdle_Rewarded_Panel, true);
    Debug::Log("Hurdle Remover Watch Rewarded Video Because Current Value is Negative");
    return;
  }
  Hurdle_Romove_Counter();
  LevelPoolHandler::ReturnObstaclesToPool();
  StartFilling();
}

void LevelController::Hurdle_Romove_Counter() {
  --Hurdle_Counter;
  SaveHurdles();
  Debug::Log("2nd " + std::to_string(Hurdle_Counter));
  // The button comes back when FillGauge finishes or when ResetBoosters cuts the gauge short.
  SetInteractable(Hurdle_Remove_Button, false);
}

void LevelController::StartFilling() {
  if (isFilling) return;
  isFilling = true;
  startTime = scene().time().time();
  StartRoutine(FillGauge(boosterGeneration_));
}

// `generation` is a copy of the number at the start: a routine begun at 4 stops once a reset has
// made the member 5, leaving gauge, button and `isFilling` to whoever owns them now.
Routine LevelController::FillGauge(int generation) {
  // The first check comes before the first measure: a second or less returns at once.
  float elapsed = 1.0f;
  while (elapsed < fillDuration) {
    if (generation != boosterGeneration_) co_return;
    elapsed = scene().time().time() - startTime;
    // For a duration of 5, 2 seconds give 0.4. A late frame at 5.3 would give 1.06, which the
    // clamp holds at 1.
    fillAmount = std::clamp(elapsed / fillDuration, 0.0f, 1.0f);
    co_await next_frame();
  }
  // A level that ended meanwhile has had its button and gauge restored already, and its
  // obstacles must not come back onto the win screen or the next level.
  if (generation != boosterGeneration_) co_return;
  fillAmount = 1.0f;
  SetInteractable(Hurdle_Remove_Button, true);
  // The obstacles start back before `isFilling` is cleared, so the remover cannot be used again
  // until their return has begun.
  Regenerate_Hurdle();
  isFilling = false;
}

void LevelController::Regenerate_Hurdle() {
  // An obstacle waiting for a car to leave its cells stays away once the level ends or
  // the remover takes the obstacles again.
  StartRoutine(LevelObjectsSpawner::ReturnBounceObstacles([this, generation = boosterGeneration_] {
    return generation == boosterGeneration_ && !isFilling;
  }));
}

void LevelController::OnClick_Hammer_Button() {
  if (!InPlay()) return;
  // Set even when no hammer is left, so that AddHammers can show the targets as soon as one is
  // granted.
  isHammer_Flag = true;
  Debug::Log("Check_BoolTrue");
  if (Hammer_Counter <= 0) {
    SetShown(Hammer_Rewarded_Panel, true);
    Debug::Log("Hammer Watch Rewarded Video Because Current Value is Negative");
    return;
  }
  PlaceMarkers();
}

void LevelController::PlaceMarkers() {
  if (!Car_Hide_Line) return;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    // Cars that are off or hidden get no marker.
    if (!car || !car->IsOn || !car->gameObject().activeInHierarchy()) continue;
    GameObject& marker = scene().Instantiate(*Car_Hide_Line, nullptr, true);
    marker.SetActive(true);  // the scene keeps the original out of sight
    marker.transform().SetPosition(car->transform().position());
    marker.transform().SetRotation(car->transform().rotation());
    // The list holds plain pointers, so whatever destroys a marker must also take it off the list.
    Car_Hide_Line_Instantiated.push_back(&marker);
  }
}

void LevelController::Hammer_Remove_Counter() {
  --Hammer_Counter;
  Debug::Log("Hammer Count After remobve " + std::to_string(Hammer_Counter));
  SaveHammers();
  Debug::Log("2nd " + std::to_string(Hammer_Counter));
  SetInteractable(Hammer_Remove_Button, false);
}

void LevelController::DestroyAllCubes() {
  for (GameObject* marker : Car_Hide_Line_Instantiated) scene().Destroy(*marker);
  Car_Hide_Line_Instantiated.clear();
}

// `markers` may name objects already destroyed: each pointer is only compared until it is found
// among those still placed. Pass a separate list, since erasing from the member while looping over
// it would break the loop.
void LevelController::DestroyCubes(const std::vector<GameObject*>& markers) {
  auto& placed = Car_Hide_Line_Instantiated;
  for (GameObject* marker : markers) {
    const auto at = std::find(placed.begin(), placed.end(), marker);
    if (at == placed.end()) continue;  // already gone with an earlier strike or level
    scene().Destroy(*marker);
    placed.erase(at);
  }
}

void LevelController::OnClick_Add_Rewardedhurdle_Count() {
  if (!MediationManager::instance) return;
  // This only asks for the reward; the count goes up in AddHurdle_RomoveCount, which also clears
  // the request's flag.
  MediationManager::instance->RequestReward(MediationManager::RewardFlag::Add_HurdleRemove_Count);
}

void LevelController::AddHurdle_RomoveCount() {
  AddHurdles(1);
  if (MediationManager::instance) MediationManager::instance->isAdd_HurdleRemove_Count = false;
}

void LevelController::OnClick_Add_RewardedHammer_Count() {
  if (!MediationManager::instance) return;
  MediationManager::instance->RequestReward(MediationManager::RewardFlag::Add_Hammer_Count);
}

void LevelController::Add_Hammer_Count() {
  AddHammers(1);
  if (MediationManager::instance) MediationManager::instance->isAdd_Hammer_Count = false;
}

void LevelController::AddHurdles(int count) {
  Hurdle_Counter += count;
  SaveHurdles();
}

void LevelController::AddHammers(int count) {
  // Markers are placed only on the step from none to some. Going from 0 to 1 in hammer mode places
  // them; going from 1 to 2 does not, as that would stack a second set on the same cars.
  const bool hadNone = Hammer_Counter <= 0;
  Hammer_Counter += count;
  SaveHammers();
  // Hammer mode left on with none: the new hammer's targets are shown before a press.
  if (hadNone && Hammer_Counter > 0 && isHammer_Flag && InPlay()) PlaceMarkers();
}

void LevelController::LeaveHammerMode() {
  isHammer_Flag = false;
  DestroyAllCubes();
  // The offer of a hammer belongs to the hammer mode that opened it.
  SetShown(Hammer_Rewarded_Panel, false);
}

void LevelController::ResetHammer() {
  const bool stopped = UITouchHandler::instance && UITouchHandler::instance->CancelStrike();
  LeaveHammerMode();
  RestoreHammerButton();
  // A swing stopped before it landed destroyed nothing: its hammer comes back.
  if (stopped) AddHammers(1);
}

void LevelController::RestoreHammerButton() {
  SetInteractable(Hammer_Remove_Button, !TutorialController::Active());
}

void LevelController::ResetBoosters() {
  // Raised even when no gauge is running; a routine waiting for its next frame sees the new number
  // when it resumes and leaves without spawning obstacles.
  ++boosterGeneration_;
  // The hurdle button is switched back on only if a gauge was holding it off.
  if (isFilling) {
    isFilling = false;
    fillAmount = 1.0f;
    SetInteractable(Hurdle_Remove_Button, true);
  }
  ResetHammer();
}

void LevelController::SetBoosterButtonsInteractable(bool interactable) {
  SetInteractable(Hammer_Remove_Button, interactable);
  // The remover's button stays off while its obstacles are away.
  SetInteractable(Hurdle_Remove_Button, interactable && !isFilling);
}

// ---- Scene data ----

const ComponentFields& LevelController::Fields() {
  using L = LevelController;
  static const ComponentFields fields{
      field::Reference("environment", &L::environment).Required(),
      // A grant past what a counter can hold would overflow it.
      field::Int("Hurdle_Counter_Index", &L::Hurdle_Counter_Index)
          .Within(0, GameSettingsPrefs::kMaxCount),
      field::Int("Hammer_Counter_Index", &L::Hammer_Counter_Index)
          .Within(0, GameSettingsPrefs::kMaxCount),
      field::Text("Hurdle_Romover_Counter", &L::Hurdle_Romover_Counter),
      field::Text("Hammer_Romover_Counter", &L::Hammer_Romover_Counter),
      field::Reference("Hurdle_Remove_Button", &L::Hurdle_Remove_Button),
      field::Reference("Hammer_Remove_Button", &L::Hammer_Remove_Button),
      field::Reference("RemoveHurdle_Rewarded_Panel", &L::RemoveHurdle_Rewarded_Panel),
      field::Reference("Hammer_Rewarded_Panel", &L::Hammer_Rewarded_Panel),
      field::Number("fillDuration", &L::fillDuration).Positive(),
      field::Reference("Car_Hide_Line", &L::Car_Hide_Line),
  };
  return fields;
}

}  // namespace unpark
