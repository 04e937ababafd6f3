/*
 * Fills the field from the level's placement records: each one gets a pooled instance, which is
 * initialised, scaled and added to a live list. The static operations work on the lists of the
 * spawner registered in `active_`, set in Awake and cleared in OnDestroy. The bounce routines
 * start tweens that run on by themselves while the routine waits a short step before the next
 * object. Because the lists can change or vanish during such a wait, a routine works on a copy or
 * looks them up again afterwards. Spawn counters tell a waiting routine that its obstacles have
 * been replaced.
 */
#include "level/level_objects_spawner.h"

#include <algorithm>

#include "audio/game_audio_controller.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/car_paint.h"
#include "level/game_configurations.h"
#include "level/level.h"
#include "level/level_controller.h"
#include "level/level_pool_handler.h"
#include "platform/log/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {

LevelObjectsSpawner* LevelObjectsSpawner::active_ = nullptr;

namespace {

// Touching cars never share a colour, and a level is painted the same way every time.
void PaintApart(const std::vector<MovableController*>& cars) {
  // Colours are chosen for all cars together, so this must run once the list is complete.
  // `footprints` runs parallel to `cars`, which is why paint[i] belongs to cars[i].
  const GameConfigurations& tuning = GameController::GameConfigurations();
  std::vector<CellRect> footprints;
  for (const MovableController* car : cars) {
    // A car without a kind still gets a 1 x 1 footprint; skipping it would shift the colours of
    // the cars after it.
    const MovableObject* kind = car->Data().MovableObject();
    footprints.push_back(FootprintRect(kind ? kind->Size() : Vec2Int{1, 1}, car->Data().Position(),
                                       car->Data().Angle()));
  }
  // The key is derived from the footprints alone, so the same layout leads to the same key.
  const std::vector<int> paint =
      CarPaint::Choose(footprints, tuning.ColorsCount(), CarPaint::KeyOf(footprints));
  for (std::size_t i = 0; i < cars.size(); ++i)
    cars[i]->SetBodyColor(tuning.GetMovableBodyColor(paint[i]));
}

constexpr Vec3 kHalfScale{0.5f, 0.5f, 0.5f};
constexpr Vec3 kBonusStageScale{0.95f, 0.95f, 0.95f};
// How often an obstacle waiting to come back looks whether its cells are free.
constexpr float kCellCheckSeconds = 0.1f;

bool IsBonusStage(int level_number) {
  return level_number == 10 || level_number == 21 || level_number == 32;
}

// Rises from 0.75 and stays below 1.25: for four objects it gives 0.75, 0.875, 1.0 and 1.125. `n`
// must not be zero; the callers ask only while they have an object in hand.
float Pitch(int i, int n) {
  return 0.75f + 0.5f * static_cast<float>(i) / static_cast<float>(n);
}

// An activated instance of the kind's pool and its component; null (logged) when the
// kind has no pool or its template lacks the component.
template <typename Controller, typename Pool>
Controller* TakeFromPool(const Pool* pool, const char* what) {
  // A missing pool, a missing instance and a missing component all end as a null controller, so
  // one check below covers the three.
  GameObject* instance = pool ? pool->Get() : nullptr;
  Controller* controller = instance ? instance->GetComponent<Controller>() : nullptr;
  if (!controller) {
    // The instance came out of the pool active, so it is switched off again rather than left
    // standing on the field.
    if (instance) instance->SetActive(false);
    Debug::LogError(std::string("LevelObjectsSpawner: no ") + what + " instance for a record of " +
                    "the current level");
  }
  return controller;
}

MovableController* TakeCar(const MovableObjectData& data) {
  auto* car = TakeFromPool<MovableController>(
      LevelPoolHandler::GetMovablePool(data.MovableObject()), "car");
  // A pooled instance the hammer struck in an earlier level or replay is in play again.
  if (car) car->IsOn = true;
  return car;
}

// Detaches the car from the road process it was last tied to. SpawnCars does this at once on
// ordinary levels, but only after the growth has finished on bonus stages.
void ClearRoadProcess(MovableController& car) {
  car.ProcessTransform = nullptr;
  car.ProcessIndex = 0;
  car.isTriggerWithProcess = false;
}

// Half size over 0.15 s, then full size over 0.35 s with an overshoot.
void BounceIn(Transform& transform) {
  // With reduced motion an object simply stands there.
  if (GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY)) {
    transform.SetLocalScale(axis::kOne);
    return;
  }
  TweenManager& tweens = transform.gameObject().scene().tweens();
  // The second tween is started from the first one's completion, so the two never compete for the
  // scale; together they last 0.5 s. The callback holds the transform by reference, so the
  // transform must outlive the first tween.
  tweens.Scale(transform, kHalfScale, 0.15f).SetEase(Ease::Linear).OnComplete([&transform] {
    transform.gameObject()
        .scene()
        .tweens()
        .Scale(transform, axis::kOne, 0.35f)
        .SetEase(Ease::BackOut);
  });
}

// Puts a hidden object out of play: inactive, back at full size, disabled.
template <typename Controller>
void PutAway(Controller& controller) {
  controller.gameObject().SetActive(false);
  // The shrinking left the scale at zero. Restoring it matters for the next use of the instance,
  // because on level 0 SpawnCars keeps whatever scale it finds.
  controller.transform().SetLocalScale(axis::kOne);
  controller.Disable();
}

// Shrinks each of `hidden` to half size over `to_half` seconds, then to nothing over
// `to_zero`, and puts it away: one after another at the spawner's step, the hide sound
// rising through the list.
template <typename Controller>
Routine ShrinkAway(std::vector<Controller*> hidden, float to_half, float to_zero) {
  // The list is taken by value and so lives in the routine's own frame, where later changes to the
  // live lists cannot reach it.
  const int count = static_cast<int>(hidden.size());
  const float step = LevelObjectsSpawner::StepWait(count);
  for (int i = 0; i < count; ++i) {
    Controller* object = hidden[static_cast<std::size_t>(i)];
    TweenManager& tweens = object->scene().tweens();
    // The tweens of one object go on while the loop moves to the next. The routine therefore ends
    // one step after the last object has started, and the callers add the final wait.
    tweens.Scale(object->transform(), kHalfScale, to_half)
        .SetEase(Ease::BackIn)
        .OnComplete([object, to_zero] {
          object->scene()
              .tweens()
              .Scale(object->transform(), axis::kZero, to_zero)
              .SetEase(Ease::Linear)
              .OnComplete([object] { PutAway(*object); });
        });
    GameAudioController::PlayBounceHide(Pitch(i, count));
    co_await wait_seconds(step);
  }
}

}  // namespace

// A longer list does not have to take longer: 4 objects need 4 × 0.05 = 0.2 s, while 5 need 5 ×
// 0.03 = 0.15 s.
float LevelObjectsSpawner::StepWait(int count) {
  if (count <= 4) return 0.05f;
  if (count <= 9) return 0.03f;
  return 0.016f;
}

// Hiding uses StepWait directly, so only appearing is shortened. Ruling out a count of zero also
// protects the division below.
float LevelObjectsSpawner::AppearStep(int count) {
  const float step = StepWait(count);
  if (!active_ || count <= 0 ||
      !GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY))
    return step;
  // With the default 0.2 s, 8 objects get 0.2 / 8 = 0.025 s instead of 0.03 s, while 10 objects
  // keep 0.016 s because 0.02 s would be slower.
  return std::min(step, active_->calmAppearSeconds / static_cast<float>(count));
}

// Hands out the live list itself, not a copy. The pointer is good only while the spawner lives, so
// it must be fetched again after a wait.
std::vector<MovableController*>* LevelObjectsSpawner::Movables() {
  return active_ ? &active_->movables : nullptr;
}

std::vector<ObstacleController*>* LevelObjectsSpawner::Obstacles() {
  return active_ ? &active_->obstacles : nullptr;
}

void LevelObjectsSpawner::SpawnObstacles(bool scaled) {
  std::vector<ObstacleController*>* obstacles = Obstacles();
  if (!obstacles) return;
  // Raised before the level is looked up, so a return still in progress stops even when there is
  // no level to place.
  ++active_->obstacleSpawns_;
  obstacles->clear();
  const Level* level = LevelController::CurrentLevel();
  if (!level) return;
  for (int i = 0; i < level->ObstaclesCount(); ++i) {
    const ObstacleData data = level->GetObstacle(i);
    auto* obstacle = TakeFromPool<ObstacleController>(
        LevelPoolHandler::GetObstaclePool(data.Obstacle()), "obstacle");
    // A record without an instance is skipped, so the live list can be shorter than the level's
    // and its indexes need not match the record numbers.
    if (!obstacle) continue;
    // Init runs at full size whatever scale the instance came with; the requested size is set
    // afterwards.
    obstacle->transform().SetLocalScale(axis::kOne);
    obstacle->Init(data);
    obstacle->transform().SetLocalScale(scaled ? axis::kOne : axis::kZero);
    obstacles->push_back(obstacle);
  }
}

void LevelObjectsSpawner::SpawnCars(bool scaled) {
  std::vector<MovableController*>* movables = Movables();
  if (!movables) return;
  ++active_->carSpawns_;
  movables->clear();
  const Level* level = LevelController::CurrentLevel();
  if (!level) return;
  const int level_number = GameController::CurrentLevelId();
  for (int i = 0; i < level->MovableObjectsCount(); ++i) {
    const MovableObjectData data = level->GetMovableObject(i);
    MovableController* car = TakeCar(data);
    if (!car) continue;
    car->Init(data);
    if (level_number == 0) {
      // The first level keeps whatever scale the instance had.
    } else if (IsBonusStage(level_number)) {
      // `scaled` plays no part here: the car grows from the scale it has.
      Debug::Log("Scale");
      car->scene()
          .tweens()
          .Scale(car->transform(), kBonusStageScale, 1.0f)
          .SetEase(Ease::Linear)
          .OnComplete([car] { ClearRoadProcess(*car); });
    } else {
      Debug::Log("NormalScale");
      ClearRoadProcess(*car);
      car->transform().SetLocalScale(scaled ? axis::kOne : axis::kZero);
    }
    movables->push_back(car);
  }
  // Painting waits until all cars are listed, since a colour depends on the neighbours.
  PaintApart(*movables);
}

Routine LevelObjectsSpawner::SpawnBounceCars() {
  SpawnCars(false);
  const int count = MovablesCount();
  const float step = AppearStep(count);
  // Copied because RemoveCar may erase from the live list during the waits below.
  const std::vector<MovableController*> cars =
      Movables() ? *Movables() : std::vector<MovableController*>{};
  int i = 0;
  for (MovableController* car : cars) {
    BounceIn(car->transform());
    GameAudioController::PlayBounceSpawn(Pitch(i, count));
    ++i;
    co_await wait_seconds(step);
  }
  // Uses the number of cars live now. With 6 left it is 6 × 0.03 + 0.5 = 0.68 s, and the 0.5 s
  // matches the length of the last bounce.
  co_await wait_seconds(FinalWait(MovablesCount()));
}

Routine LevelObjectsSpawner::SpawnBounceObstacles() {
  SpawnObstacles(false);
  const float step = AppearStep(ObstaclesCount());
  const Level* level = LevelController::CurrentLevel();
  const int count = level ? level->ObstaclesCount() : 0;
  // The live count is read again on each turn because the list may be emptied during a wait. That
  // keeps GetObstacle from returning null here.
  for (int i = 0; i < count && i < ObstaclesCount(); ++i) {
    BounceIn(GetObstacle(i)->transform());
    GameAudioController::PlayBounceSpawn(Pitch(i, count));
    co_await wait_seconds(step);
  }
}

// Compares boxes on the ground plane, from where each car stands now and not from its placement
// record; height is ignored.
bool LevelObjectsSpawner::UnderACar(const ObstacleController& obstacle) {
  const std::vector<MovableController*>* cars = Movables();
  if (!cars) return false;
  // Footprints meeting along an edge share no cell.
  constexpr float kEdge = 0.05f;
  const Vec3 centre = obstacle.Position();
  // The offsets serve as half extents, so their signs are dropped.
  const Vec3 half = glm::abs(obstacle.offset()) - kEdge;
  for (const MovableController* car : *cars) {
    // Negative means overlap on that axis, and both x and z must overlap. With half extents of 0.5
    // and centres 1 apart, the gap is 1 - 0.5 - 0.45 = 0.05, so neighbours do not count; at 0.9
    // apart it is -0.05.
    const Vec3 gap = glm::abs(car->Position() - centre) - glm::abs(car->offset()) - half;
    if (gap.x < 0.0f && gap.z < 0.0f) return true;
  }
  return false;
}

// `inPlay` is taken by value so that it lives as long as the routine, which may wait for a long
// time; the lambda below refers to that copy.
Routine LevelObjectsSpawner::ReturnBounceObstacles(std::function<bool()> inPlay) {
  SpawnObstacles(false);
  if (!active_) co_return;
  const int spawn = active_->obstacleSpawns_;
  const auto still_ours = [spawn, &inPlay] {
    // The order matters: the spawner may be gone after a wait, so it is tested before its counter
    // is read.
    return active_ && active_->obstacleSpawns_ == spawn && inPlay();
  };
  // A later spawn clears the live list, so the routine walks its own copy.
  const std::vector<ObstacleController*> placed = *Obstacles();
  std::vector<ObstacleController*> waiting;
  for (ObstacleController* obstacle : placed) {
    if (!UnderACar(*obstacle)) continue;
    obstacle->gameObject().SetActive(false);
    waiting.push_back(obstacle);
  }
  // Counts the waiting obstacles too, because the pitch goes on rising through them: with 4 placed
  // and 1 waiting, the late one sounds at 1.125.
  const int count = static_cast<int>(placed.size());
  const float step = AppearStep(count);
  int i = 0;
  // `i` is shared by reference between both loops below, which keeps the pitch sequence unbroken.
  const auto bounce_in = [&i, count](ObstacleController& obstacle) {
    BounceIn(obstacle.transform());
    GameAudioController::PlayBounceSpawn(Pitch(i++, count));
  };
  for (ObstacleController* obstacle : placed) {
    if (std::find(waiting.begin(), waiting.end(), obstacle) != waiting.end()) continue;
    bounce_in(*obstacle);
    co_await wait_seconds(step);
    if (!still_ours()) co_return;
  }
  while (!waiting.empty()) {
    co_await wait_seconds(kCellCheckSeconds);
    if (!still_ours()) co_return;
    // The predicate does the work as well: returning true drops an obstacle from the list just
    // after it has been bounced in, so none starts twice. Obstacles freed in the same pass come in
    // together, without a step between them.
    std::erase_if(waiting, [&bounce_in](ObstacleController* obstacle) {
      if (UnderACar(*obstacle)) return false;
      // Out of play its routines ended; placing it again starts its movement anew.
      obstacle->gameObject().SetActive(true);
      obstacle->Init(obstacle->Data());
      // Back to zero after Init, as in SpawnObstacles, so the bounce starts from nothing.
      obstacle->transform().SetLocalScale(axis::kZero);
      bounce_in(*obstacle);
      return true;
    });
  }
}

// The lists are taken before the awaits: GCC 12 destroys a temporary made inside a
// co_await's operand twice.
Routine LevelObjectsSpawner::HideBounceCars() {
  Routine shrinking =
      ShrinkAway(Movables() ? *Movables() : std::vector<MovableController*>{}, 0.0f, 0.0f);
  co_await shrinking;
  // The list is still full here, as it is cleared only afterwards, so the wait is measured by the
  // cars just hidden.
  co_await wait_seconds(FinalWait(MovablesCount()));
  // Looked up anew, because the spawner may have been destroyed during the waits.
  if (std::vector<MovableController*>* movables = Movables()) movables->clear();
}

Routine LevelObjectsSpawner::HideBounceObstacles() {
  Routine shrinking =
      ShrinkAway(Obstacles() ? *Obstacles() : std::vector<ObstacleController*>{}, 0.35f, 0.15f);
  co_await shrinking;
  co_await wait_seconds(FinalWait(ObstaclesCount()));
  // Emptied before the pools take the instances back, so the live list never points at one that
  // could be handed out again.
  if (std::vector<ObstacleController*>* obstacles = Obstacles()) obstacles->clear();
  LevelPoolHandler::ReturnObstaclesToPool();
}

void LevelObjectsSpawner::RemoveCar(MovableController* car) {
  if (!car) return;
  if (std::vector<MovableController*>* movables = Movables()) std::erase(*movables, car);
  car->Disable();
}

void LevelObjectsSpawner::DisableMovables() {
  if (!active_) return;
  for (MovableController* car : active_->movables) car->Disable();
}

MovableController* LevelObjectsSpawner::GetCar(int index) {
  // Without a spawner the count is 0 and every index is turned away, so `active_` is not null on
  // the next line.
  if (index < 0 || index >= MovablesCount()) return nullptr;
  return active_->movables[static_cast<std::size_t>(index)];
}

int LevelObjectsSpawner::MovablesCount() {
  return active_ ? static_cast<int>(active_->movables.size()) : 0;
}

// Compares addresses only and does not look inside `car`, so it can be asked about a car that has
// left the list.
bool LevelObjectsSpawner::IsLive(const MovableController* car) {
  if (!active_ || !car) return false;
  const auto& live = active_->movables;
  return std::find(live.begin(), live.end(), car) != live.end();
}

int LevelObjectsSpawner::ObstaclesCount() {
  return active_ ? static_cast<int>(active_->obstacles.size()) : 0;
}

ObstacleController* LevelObjectsSpawner::GetObstacle(int index) {
  if (index < 0 || index >= ObstaclesCount()) return nullptr;
  return active_->obstacles[static_cast<std::size_t>(index)];
}

void LevelObjectsSpawner::SetInteractables(const MovableController* car) {
  if (!active_) return;
  for (MovableController* live : active_->movables) live->SetInteractable(live == car);
}

void LevelObjectsSpawner::ResetInteractables() {
  if (!active_) return;
  for (MovableController* live : active_->movables) live->SetInteractable(true);
}

void LevelObjectsSpawner::SaveCars() {
  if (!active_) return;
  active_->savedMovables.clear();
  for (MovableController* car : active_->movables) {
    // The state is captured before Disable, which takes the car out of play.
    active_->savedMovables.emplace(car->Data(), car->CreateState());
    car->Disable();
  }
  active_->movables.clear();
}

// Appends to the live list and leaves the save in place, so the same snapshot can be restored
// again. The map has no fixed order, so a car's index may differ from before. The spawn counter is
// not raised: for CarSpawns this is still the same round.
void LevelObjectsSpawner::RestoreCarsFromSave() {
  if (!active_) return;
  for (const auto& [data, state] : active_->savedMovables) {
    MovableController* car = TakeCar(data);
    if (!car) continue;
    car->Init(state, data);
    active_->movables.push_back(car);
  }
}

void LevelObjectsSpawner::Awake() {
  active_ = this;
}

void LevelObjectsSpawner::OnDestroy() {
  // Only the registered spawner clears the pointer, so an old one destroyed after a new one woke
  // leaves the new registration alone.
  if (active_ == this) active_ = nullptr;
}

// ---- Scene data ----

const ComponentFields& LevelObjectsSpawner::Fields() {
  // Built on the first call and shared by all later ones, so the returned reference stays valid.
  static const ComponentFields fields{
      field::Number("calmAppearSeconds", &LevelObjectsSpawner::calmAppearSeconds)
          .Within(0.05f, 1.0f),
  };
  return fields;
}

}  // namespace unpark
