#pragma once

// The guided tutorial levels. A level's tutorial is a list of steps, each one car and the
// swipe it must make. While it runs only the step's car can be pressed (the others are
// greyed), a pointer on an overlay shows the swipe again and again, a swipe of that car in
// any other direction is ignored, and the booster buttons, replay and skip are away.
//
// Between two steps the pointer fades out for half a second, and no car can be pressed
// meanwhile: each step is done once. When the current step's car leaves play the tutorial
// moves on to the next step; when a step's car is no longer in play as the step begins the
// tutorial ends and every car can be pressed again.
//
// The static operations reach the scene's one controller; without it they do nothing.

#include <cstdint>
#include <vector>

#include "core/types.h"
#include "input/swipe_direction.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class MovableController;
class TutorialDatabase;
class TutorialPointer;
struct Level;
struct TutorialInfo;

class TutorialController final : public ComponentOf<TutorialController> {
 public:
  static const ComponentFields& Fields();
  static TutorialController* instance;

  // How long the pointer fades in and out, travels, and rests in one cycle.
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kTravelSeconds = 1.5f;
  static constexpr float kRestSeconds = 2.0f;

  // The game's tutorials; set by whoever builds the scene. None: no level has one.
  const TutorialDatabase* database = nullptr;
  // Scene data: the overlay (shown only while a tutorial runs), its size in canvas units
  // when it is no canvas of its own, and the pointer on it.
  GameObject* tutorialCanvas = nullptr;
  Vec2Int canvasSize{1080, 1920};
  TutorialPointer* pointerImage = nullptr;

  // True while a tutorial runs.
  static bool Active() { return instance && instance->active_; }
  // The current step, or -1.
  static int CurrentStepId() { return instance ? instance->currentStepId_ : -1; }
  // Whether `level` has a tutorial, so that its start keeps the skip button away.
  static bool Covers(const Level* level);
  // Sets up the tutorial of `level` (none clears it). The level's cars must be live.
  static void Init(const Level* level);
  // The level the tutorial was last set up for, or null before the first set-up.
  static const Level* TutorialLevel() { return instance ? instance->level_ : nullptr; }
  // The swipe a vector makes (press position minus pointer position): across the screen
  // when its horizontal part is strictly the larger, else up or down.
  static SwipeDirection DirectionOf(Vec2 inputDelta);
  // Whether a swipe (press position minus pointer position) fits the current step.
  static bool Approve(Vec2 inputDelta);
  // Whether a swipe of `car` is the current step's: its car, its direction.
  static bool Approve(const MovableController& car, Vec2 inputDelta);
  // The current step has been done.
  static void NextStep();
  // `car` has left play (driven off or struck). When it was the current step's car the
  // tutorial moves on as if the step were done.
  static void CarLeft(const MovableController* car);
  // Canvas units of a screen point, by the overlay's size.
  Vec2 ScreenToCanvasPosition(Vec2 screen) const;
  // The overlay's size in canvas units: its canvas's, or `canvasSize` without one.
  Vec2 CanvasSize() const;

  void Awake() override { instance = this; }
  // A window resized or turned moves the cars on the screen: the pointer starts its run
  // again along the step's new path at once rather than finishing the old one.
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  struct Step {
    MovableController* movable = nullptr;
    SwipeDirection direction = SwipeDirection::Left;
  };

  void Stop();
  void SetInteractables();
  // The tutorial is over: every car can be pressed again, the boosters come back.
  void End();
  void FadePointerOut(std::function<void()> then);
  Routine PointerAnimation();
  // Where the pointer starts and ends for the current step, in canvas units.
  bool PointerPath(Vec2& from, Vec2& to);

  bool active_ = false;
  const Level* level_ = nullptr;
  std::vector<Step> steps_;
  int currentStepId_ = -1;
  // True while the pointer fades out between steps; no car is pressable then.
  bool fading_ = false;
  // Moves on with every fade and every set-up; a fade's end acts only for its own step.
  std::uint64_t fade_ = 0;
  Tween pointerCase_;
  Tween fadeOut_;
  // The camera's pixel size and the overlay's size the running path was measured on.
  Vec2 measuredScreen_{0.0f};
  Vec2 measuredCanvas_{0.0f};
};

}  // namespace unpark
