/*
 * Counts moves by watching the cars from frame to frame instead of listening for swipes. Update
 * starts a new round when the spawn count or the level changes, asks for the optimum once, then
 * compares each car with its TrackedCar record and updates the HUD. RecordWin uses the same
 * records to settle the final count, then works out the stars and stores the best under the keys
 * StartRound or KeepBestOf chose.
 */
#include "ui/move_counter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level_controller.h"
#include "level/level_database.h"
#include "level/level_objects_spawner.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// A car that stands more than half a cell from where it stood has changed cells.
constexpr float kMovedDistance = 0.5f;

// Compares addresses, not contents, so a level object held outside the database gives -1 even if
// it equals one inside.
int IndexInDatabase(const Level* level) {
  if (!level) return -1;
  const LevelDatabase& database = GameController::LevelDatabase();
  for (int i = 0; i < database.LevelsCount(); ++i) {
    if (database.GetLevel(i) == level) return i;
  }
  return -1;
}

}  // namespace

void MoveCounter::Update() {
  // Both tests are needed: a replay spawns cars again for the same level, and another level can be
  // noticed by its pointer alone.
  if (LevelObjectsSpawner::CarSpawns() != spawns_ || LevelController::CurrentLevel() != level_)
    StartRound();
  if (!optimumAsked_) AskOptimum();
  Track();
  ShowCount();
}

void MoveCounter::StartRound() {
  spawns_ = LevelObjectsSpawner::CarSpawns();
  moves_ = 0;
  cars_.clear();
  const Level* level = LevelController::CurrentLevel();
  level_ = level;
  levelIndex_ = IndexInDatabase(level);
  keys_.reset();
  if (levelIndex_ >= 0)
    keys_ = BestKeys::OfLevel(levelIndex_);
  else if (level && level == asideLevel_)
    keys_ = asideKeys_;
  optimum_.reset();
  optimumAsked_ = false;
}

// The cars come onto the lot one by one as they bounce in; the lot is the level's start
// once every one of them is there and none has moved.
void MoveCounter::AskOptimum() {
  const Level* level = LevelController::CurrentLevel();
  const int count = LevelObjectsSpawner::MovablesCount();
  // `moves_` only grows within a round, so if a move is counted before the question is asked, the
  // round stays without an optimum.
  if (!level || count == 0 || moves_ > 0) return;
  for (int i = 0; i < count; ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    if (car && !car->gameObject().activeInHierarchy()) return;
  }
  // Set even when the answer turns out to be none, so the question is not repeated every frame.
  optimumAsked_ = true;
  if (optimumOf) optimum_ = optimumOf(*level);
}

MoveCounter::TrackedCar& MoveCounter::Tracked(const MovableController& car) {
  const auto found = std::find_if(cars_.begin(), cars_.end(),
                                  [&](const TrackedCar& tracked) { return tracked.car == &car; });
  if (found != cars_.end()) return *found;
  // A car first seen leaving was already counted, or never swiped in this round.
  return cars_.emplace_back(TrackedCar{&car, car.Position(), false, car.IsFinishing()});
}

void MoveCounter::Track() {
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    if (!car) continue;
    // This reference points into `cars_`, which may reallocate when another car is added, so it
    // must not outlive this pass of the loop.
    TrackedCar& tracked = Tracked(*car);
    if (tracked.left) continue;
    if (car->IsFinishing()) {
      // Marks the car as done, so a departure counts once however many frames it lasts.
      tracked.left = true;
      ++moves_;
      continue;
    }
    if (car->isMoving() || car->isCollisionMovement()) {
      tracked.driving = true;
      continue;
    }
    const Vec3 at = car->Position();
    // A car resting at x = 2 that drives and stops at x = 3 is 1 away, above 0.5, and counts. One
    // that bumps and settles back at 2 does not.
    if (tracked.driving && glm::distance(at, tracked.rest) > kMovedDistance) ++moves_;
    tracked.driving = false;
    // Updated even when the car has not driven, so a car put elsewhere is measured from its new
    // place next time.
    tracked.rest = at;
  }
}

void MoveCounter::ShowCount() {
  // `shown_` starts at -1, so the first 0 is written too.
  if (!movesText || shown_ == moves_) return;
  shown_ = moves_;
  movesText->text = std::to_string(moves_);
}

std::optional<LevelBest> MoveCounter::Best() const {
  const PreferenceStore* store = GameSettingsPrefs::Store();
  if (!store || !keys_) return std::nullopt;
  return LevelBests::Of(*store, *keys_);
}

void MoveCounter::KeepBestOf(const Level& level, BestKeys keys) {
  asideLevel_ = &level;
  asideKeys_ = std::move(keys);
  // Covers a level already on the field; for one that arrives later StartRound picks up the keys.
  if (level_ == &level) keys_ = asideKeys_;
}

MoveCounter::Win MoveCounter::RecordWin() {
  // The last car may have turned to leave in the frame the level ended.
  Track();
  Win win;
  win.moves = moves_;
  win.stars = LevelBests::StarsFor(moves_, optimum_, starMargin);
  win.best = {moves_, win.stars};
  // With no store, no keys or no counted move nothing is saved, and `win.best` stays this win's
  // own result.
  if (PreferenceStore* store = GameSettingsPrefs::Store(); store && keys_ && moves_ > 0)
    win.best = LevelBests::Record(*store, *keys_, win.best);
  return win;
}

void MoveCounter::RemapReferences(const CloneMap& map) {
  map.Remap(movesText);
}

// ---- Scene data ----

const ComponentFields& MoveCounter::Fields() {
  using M = MoveCounter;
  static const ComponentFields fields{
      field::Reference("movesText", &M::movesText),
      field::Int("starMargin", &M::starMargin)
          .Must([](int margin) { return margin >= 0; }, "a star margin cannot be negative"),
  };
  return fields;
}

}  // namespace unpark
