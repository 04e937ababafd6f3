#pragma once

// Puts the current level's obstacles and cars on the field from the pools, keeps the
// live lists of what is on the field, and bounces objects in and out one after another.
//
// The static operations reach the scene's one spawner, which holds the lists; without
// it the lists read as empty and the operations do nothing. The bounce operations are
// timed routines for the level controller to run on its own component:
//   LevelController::instance->StartRoutine(LevelObjectsSpawner::SpawnBounceCars());
//
// Bounce timing: objects start one step wait apart, 0.05 s for up to 4 objects, 0.03 s
// for 5 to 9 and 0.016 s for 10 or more; after the last, the routines wait the final
// wait (step wait × count + 0.5 s). Object i of n plays its bounce sound at pitch
// 0.75 + 0.5 × i / n. With reduced motion an object comes in at full size at its turn,
// never at an in-between size, and the steps shrink where needed so that the whole
// series is in within `calmAppearSeconds`. The routines iterate over copies of the live
// lists, so a car removed meanwhile does not disturb them.

#include <functional>
#include <unordered_map>
#include <vector>

#include "level/movable_object_data.h"
#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "vehicles/movable_state.h"

namespace unpark {

class MovableController;
class ObstacleController;

class LevelObjectsSpawner final : public ComponentOf<LevelObjectsSpawner> {
 public:
  static const ComponentFields& Fields();
  // Scene data: with reduced motion, the longest a series of objects takes to come in.
  float calmAppearSeconds = 0.2f;

  // The wait between two objects of a bounce, for a list of `count` objects.
  static float StepWait(int count);
  // The wait after the last object of a bounce.
  static float FinalWait(int count) { return StepWait(count) * static_cast<float>(count) + 0.5f; }

  // Place the current level's obstacles or cars at once, in the level's order. `scaled`
  // leaves them at full size, otherwise at size zero, ready to bounce in. Cars follow
  // the level number: at 0 they keep the scale their instance had; at a bonus stage
  // they grow to 0.95 over a second instead.
  static void SpawnObstacles(bool scaled);
  static void SpawnCars(bool scaled);
  // How many times the cars were spawned: each spawn starts a fresh round of the level.
  static int CarSpawns() { return active_ ? active_->carSpawns_ : 0; }

  // Spawn at size zero, then bounce the objects in: each grows to half size over 0.15 s,
  // then to full size over 0.35 s, overshooting a little.
  static Routine SpawnBounceCars();
  static Routine SpawnBounceObstacles();
  // The obstacles bounce back in at their places, as above, after the remover took them
  // away. One whose cells a live car covers now waits out of play, checked every 0.1 s,
  // and bounces in once they are free; it stays away for good once `inPlay` turns false
  // or the level's obstacles are spawned again.
  static Routine ReturnBounceObstacles(std::function<bool()> inPlay);
  // Whether a live car covers any of `obstacle`'s cells.
  static bool UnderACar(const ObstacleController& obstacle);
  // Cars vanish at once, one per step; obstacles shrink away over half a second each and
  // go back to their pools at the end. Both lists end empty; hidden objects are inactive
  // at scale 1 and disabled.
  static Routine HideBounceCars();
  static Routine HideBounceObstacles();

  // Takes the car off the live list (if it is there) and disables it either way.
  static void RemoveCar(MovableController* car);
  // Disables every live car; the list stays as it is.
  static void DisableMovables();

  // The live car at `index` (0 ≤ index < MovablesCount()); null outside that range.
  static MovableController* GetCar(int index);
  static int MovablesCount();
  static bool IsMovablesEmpty() { return MovablesCount() == 0; }
  // Whether `car` is one of the live cars.
  static bool IsLive(const MovableController* car);
  static int ObstaclesCount();
  static ObstacleController* GetObstacle(int index);

  // Only `car` stays interactable (none, when it is not live); the others fade to grey.
  static void SetInteractables(const MovableController* car);
  static void ResetInteractables();

  // Snapshot of the live cars by placement record, taking them out of play; and their
  // return from the pools. Two live cars with the same record keep only the first.
  static void SaveCars();
  static void RestoreCarsFromSave();

  void Awake() override;
  void OnDestroy() override;

 private:
  // The scene's spawner, while it lives.
  static LevelObjectsSpawner* active_;
  static std::vector<MovableController*>* Movables();
  static std::vector<ObstacleController*>* Obstacles();
  // The wait between two objects coming in, which reduced motion may shorten.
  static float AppearStep(int count);

  std::vector<MovableController*> movables;
  std::vector<ObstacleController*> obstacles;
  // Counts the times the obstacles were spawned, so a return still waiting knows its
  // obstacles were taken for another spawn.
  int obstacleSpawns_ = 0;
  int carSpawns_ = 0;
  std::unordered_map<MovableObjectData, State> savedMovables;
};

}  // namespace unpark
