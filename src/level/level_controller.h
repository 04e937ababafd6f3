#pragma once

// Owns the level being played. It makes a level current and prepares the field for it
// (empty behind the start screen, placed at once, or with the animated transition),
// starts play with the bounce-in and a one-second input lock, replays the level, clears
// it, notices when the last car has left and runs the level end, and tells a leaving car
// whether another leaving car on its road is close.
//
// The static operations reach the scene's one component, which holds the state and runs
// the routines and delayed calls; without it they do nothing. A scene without a playing
// field (a headless one) skips the field's steps.

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class Button;
class EnvironmentController;
class GameObject;
class MovableController;
class Transform;
struct Level;

class LevelController final : public ComponentOf<LevelController> {
 public:
  static const ComponentFields& Fields();
  static LevelController* instance;

  // Scene data: the playing field.
  EnvironmentController* environment = nullptr;

  // True while a replay runs; a second replay request meanwhile is ignored.
  static bool isReplaying() { return instance && instance->replaying_; }
  // Every car in the scene when the next level was asked for: the hammer's targets.
  std::vector<GameObject*> Cars;

  // The playing field, or null.
  static EnvironmentController* Environment();
  // The level on the field, or null before the first level is shown.
  static const Level* CurrentLevel() { return instance ? instance->current_level_ : nullptr; }
  // Makes `level` current without touching the field. Tests and tools use it.
  static void SetCurrentLevel(const Level* level);

  // Make `level` current and prepare the field. `level` must outlive its time on the field.
  // Behind the start screen: the field is laid out clear and every instance goes back
  // to its pool; nothing is spawned.
  static void InitLevelWithLogo(const Level& level);
  // Placed at once at full size, tutorial set up; input is left as it is.
  static void InitLevel(const Level& level);
  // From a won level to the next: input closes, the win panel goes, the field animates
  // to the new size, cars and obstacles bounce in, and one second later input opens and
  // the tutorial is set up.
  static void InitLevelWithTransition(const Level& level);
  // Play begins on the level behind the start screen: input closes, the start panel
  // fades, cars and obstacles bounce in, and one second later input opens and the
  // tutorial is set up.
  static void LoadObstaclesAndCars();

  // A won level played again away from the sequence: laid out behind the start screen and
  // bounced in at once. Its win closes it like any level's, with no reward, and leaves the
  // game flow alone: the level numbers, the counters and the themes stay as they are.
  static void PlayAside(const Level& level);
  // Whether the level on the field is played that way (until another is made current).
  static bool PlayingAside() { return instance && instance->aside_; }

  // Every car vanishes and bounces back in from the level data; obstacles, input and the
  // tutorial stay as they are.
  static void ReplayLevel();
  // Every car and obstacle goes back to its pool and the live cars are disabled.
  static void DestroyLevel();

  // `car` reached its exit or was struck by the hammer. When the last live car is gone
  // the level is won: first the game flow's finish (which advances the level number),
  // then the level end here. A level ends once, however often its last car is reported,
  // and never while a replay runs, which brings every car back.
  static void MovableFinished(MovableController* car);
  // The level end: input closes, obstacles bounce out, the pattern clears, the win panel
  // shows the reward of the win, the camera turns to the menu framing.
  static void FinishLevel();

  // Where a car leaving along `road` disappears (the field's end point of that road).
  static Vec3 GetFinishPosition(const Transform* road);
  // Whether `current`, leaving the lot, must wait for another leaving car on its road:
  // one that is behind it, beside it, or ahead of it by no more than its own length, and
  // nearer than half their summed lengths (whole cells, rounded down) plus 10.
  static bool IsOtherFinishingMovableClose(const MovableController& current);

  // ---- Boosters: the obstacle remover and the hammer ----
  //
  // Each booster has a count, saved the moment it changes (a use, a purchase, an advert's
  // reward, the first-launch grant), so a restart never loses what a player paid for.
  // The buttons work only while a level is being played; with none left a button opens
  // its advert panel instead.

  // Obstacle removers and hammers available now.
  int Hurdle_Counter = 0;
  int Hammer_Counter = 0;
  // Scene data: the boosters granted at the very first launch.
  int Hurdle_Counter_Index = 0;
  int Hammer_Counter_Index = 0;
  // Scene data: the counts as the buttons show them (the texts the scene starts with).
  std::string Hurdle_Romover_Counter;
  std::string Hammer_Romover_Counter;
  // Scene data: the booster buttons and the advert panels that offer one more.
  Button* Hurdle_Remove_Button = nullptr;
  Button* Hammer_Remove_Button = nullptr;
  GameObject* RemoveHurdle_Rewarded_Panel = nullptr;
  GameObject* Hammer_Rewarded_Panel = nullptr;
  // Scene data: how long the obstacles stay away, in seconds.
  float fillDuration = 5.0f;
  // The remover's gauge (0..1): it fills while the obstacles are away.
  float fillAmount = 1.0f;
  float startTime = 0.0f;
  bool isFilling = false;
  // Hammer mode: the next press on a car strikes it.
  bool isHammer_Flag = false;
  // Scene data: the marker placed on every car that can be struck (kept inactive).
  GameObject* Car_Hide_Line = nullptr;
  std::vector<GameObject*> Car_Hide_Line_Instantiated;

  // The obstacle-remover button: the obstacles vanish until the gauge is full.
  void Remove_Hurdle();
  // Spends one obstacle remover.
  void Hurdle_Romove_Counter();
  // Starts the gauge unless it already fills.
  void StartFilling();
  // The obstacles of the level in play bounce back in at their places.
  void Regenerate_Hurdle();
  // The hammer button: hammer mode on, and a marker on every live car.
  void OnClick_Hammer_Button();
  // Spends one hammer; the touch handler calls it as a strike starts.
  void Hammer_Remove_Counter();
  // Removes every marker.
  void DestroyAllCubes();
  // Removes the markers in `markers` only, the ones a strike saw when it began.
  void DestroyCubes(const std::vector<GameObject*>& markers);
  // The advert panels' buttons, and the rewards their adverts grant.
  void OnClick_Add_Rewardedhurdle_Count();
  void AddHurdle_RomoveCount();
  void OnClick_Add_RewardedHammer_Count();
  void Add_Hammer_Count();
  // A purchase or a reward: the count goes up by one and is saved.
  void AddHurdles(int count);
  void AddHammers(int count);
  // Hammer mode off, its markers and its advert panel gone, the count kept (a hammer bought
  // in the store, Back, or a press on the field away from every car does this).
  void LeaveHammerMode();
  // Whether a level is being played: from the end of its bounce-in (when input opens) to
  // its end, neither replaying nor in its tutorial. The booster buttons do nothing otherwise.
  bool InPlay() const;
  // `ResetHammer`, and the obstacle remover's pending return cancelled. Runs at every
  // level start and end.
  void ResetBoosters();
  // Hammer mode off, its markers gone and a pending strike forgotten (a replay does this).
  // A strike stopped before it landed gives its hammer back.
  void ResetHammer();
  // The hammer button on again, unless the tutorial keeps the boosters away.
  void RestoreHammerButton();
  // Both booster buttons on or off (off while the tutorial runs).
  void SetBoosterButtonsInteractable(bool interactable);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void StartBoosters();
  void SaveHurdles();
  void SaveHammers();
  void PlaceMarkers();
  Routine FillGauge(int generation);

  static bool Ready(const char* operation);
  static void MakeCurrent(const Level& level);
  // Cars, then obstacles, bounce in side by side; input opens one second later.
  static void BounceInThenOpenInput();
  // The cars of a level left behind go back to their pools, however it was left.
  static void ClearLeftCars();
  // The level is won once its live car list is empty (the last car gone, or none at all).
  static void EndIfNoCarsLeft();
  Routine Replay();

  bool replaying_ = false;
  // The replay in progress: a level that comes onto the field ends it, or it would empty
  // the new level's live list and bring the cars in a second time.
  RoutineHandle replay_{};
  const Level* current_level_ = nullptr;
  // Set by the level end, cleared when a level is made current.
  bool levelEnded_ = false;
  bool aside_ = false;
  // From the moment input opens on a level made current to the next level start.
  bool playable_ = false;
  // Moves on at every level start and end; a gauge started for an older level gives up.
  int boosterGeneration_ = 0;
  // The call that opens input a second after the bounce-in starts. A level left within
  // that second (a skip, a restart, a win) takes it along, or it would open input on the
  // next level while its cars are still growing in.
  Tween inputOpening_;
};

}  // namespace unpark
