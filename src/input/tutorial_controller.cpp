/*
 * Runs a level's tutorial as a small state machine over `steps_`, with `currentStepId_` as its
 * position. Init loads the steps and starts the first; the touch handler asks Approve about a
 * swipe and calls NextStep once it has moved the car, while CarLeft covers a car lost some other
 * way. Between steps FadePointerOut sets `fading_`, which makes Approve refuse swipes, and its
 * callback then either opens the next step or calls End. PointerAnimation loops beside this, and
 * Update restarts it when the screen or overlay changes size.
 */
#include "input/tutorial_controller.h"

#include <cmath>
#include <functional>
#include <utility>

#include "environment/camera_controller.h"
#include "input/tutorial_database.h"
#include "input/tutorial_pointer.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/render/camera.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {

TutorialController* TutorialController::instance = nullptr;

namespace {

void SetBoosterButtons(bool interactable) {
  if (LevelController::instance) {
    LevelController::instance->SetBoosterButtonsInteractable(interactable);
  }
}

// Whether the pointer, running from `from` to `to`, goes the way of `direction` on screen.
bool Matches(SwipeDirection direction, Vec2 from, Vec2 to) {
  // Screen y grows upwards here, so Top means a larger y. A path with no extent along the asked
  // axis matches both ways and is left unswapped.
  switch (direction) {
    case SwipeDirection::Left:
      return to.x - from.x <= 0.0f;
    case SwipeDirection::Top:
      return to.y - from.y >= 0.0f;
    case SwipeDirection::Right:
      return to.x - from.x >= 0.0f;
    case SwipeDirection::Down:
      return to.y - from.y <= 0.0f;
  }
  return true;
}

}  // namespace

void TutorialController::OnDestroy() {
  // Another controller may have taken over `instance` in its Awake before this one is destroyed;
  // its registration must survive.
  if (instance == this) instance = nullptr;
}

void TutorialController::RemapReferences(const CloneMap& map) {
  map.Remap(tutorialCanvas);
  map.Remap(pointerImage);
}

// Asks the database directly, so the answer does not depend on Init having run for the level.
bool TutorialController::Covers(const Level* level) {
  return level && instance && instance->database && instance->database->GetTutorial(level);
}

void TutorialController::Init(const Level* level) {
  if (!instance) {
    // Without a tutorial nothing limits which car may be pressed.
    LevelObjectsSpawner::ResetInteractables();
    return;
  }
  TutorialController& self = *instance;
  // Must come before the state below is replaced: a pending fade callback would otherwise act on
  // the new steps.
  self.Stop();
  self.level_ = level;
  const TutorialInfo* tutorial = self.database ? self.database->GetTutorial(level) : nullptr;
  self.active_ = tutorial != nullptr;
  self.steps_.clear();
  self.currentStepId_ = -1;
  if (self.tutorialCanvas) self.tutorialCanvas->SetActive(self.active_);
  if (!self.active_) {
    LevelObjectsSpawner::ResetInteractables();
    SetBoosterButtons(true);
    return;
  }
  for (const TutorialInfo::TutorialStep& step : tutorial->steps) {
    self.steps_.push_back({LevelObjectsSpawner::GetCar(step.carId), step.direction});
  }
  self.currentStepId_ = 0;
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  // A hammer armed before the tutorial would strike the step's car.
  if (LevelController::instance) LevelController::instance->ResetHammer();
  SetBoosterButtons(false);
  // Comes last because it reads `steps_` and `currentStepId_`, and may end the tutorial at once,
  // undoing the button and overlay changes made above.
  self.SetInteractables();
}

// A set-up starts afresh: no routine or fade of an earlier tutorial acts any more.
void TutorialController::Stop() {
  StopAllRoutines();
  pointerCase_.Kill();
  fadeOut_.Kill();
  // FadePointerOut captures this number, so a callback from before the increment sees a mismatch
  // and returns.
  ++fade_;
  fading_ = false;
}

SwipeDirection TutorialController::DirectionOf(Vec2 inputDelta) {
  // The vector points from the finger back to the press, so its signs are reversed. Press (500,
  // 300) and finger (440, 320) give (60, -20): 60 > 20 and x is positive, so Left. Equal parts
  // count as vertical.
  if (std::abs(inputDelta.x) > std::abs(inputDelta.y)) {
    return inputDelta.x > 0.0f ? SwipeDirection::Left : SwipeDirection::Right;
  }
  return inputDelta.y > 0.0f ? SwipeDirection::Down : SwipeDirection::Top;
}

bool TutorialController::Approve(Vec2 inputDelta) {
  if (!Active() || instance->fading_) return false;
  const int step = instance->currentStepId_;
  if (step < 0 || step >= static_cast<int>(instance->steps_.size())) return false;
  return DirectionOf(inputDelta) == instance->steps_[static_cast<std::size_t>(step)].direction;
}

bool TutorialController::Approve(const MovableController& car, Vec2 inputDelta) {
  if (!Approve(inputDelta)) return false;
  // The call above has already checked the tutorial, the fade and the step's range, so the index
  // is valid here.
  return instance->steps_[static_cast<std::size_t>(instance->currentStepId_)].movable == &car;
}

void TutorialController::NextStep() {
  if (!Active()) return;
  TutorialController& self = *instance;
  ++self.currentStepId_;
  // Has to precede FadePointerOut, since it kills `fadeOut_` and clears `fading_`.
  self.Stop();
  // The step's car drives off; until the pointer has faded no car can be pressed.
  LevelObjectsSpawner::SetInteractables(nullptr);
  if (self.currentStepId_ < static_cast<int>(self.steps_.size())) {
    self.FadePointerOut([&self] { self.SetInteractables(); });
    return;
  }
  self.currentStepId_ = -1;
  // Active() turns false at once, while the overlay and the locked cars and boosters wait for End
  // after the fade.
  self.active_ = false;
  self.FadePointerOut([&self] { self.End(); });
}

void TutorialController::CarLeft(const MovableController* car) {
  // During a fade `currentStepId_` already names the next step. If that step uses the same car,
  // its leaving must not skip the step; SetInteractables checks for it when the fade ends.
  if (!Active() || instance->fading_ || car == nullptr) return;
  const int step = instance->currentStepId_;
  if (step < 0 || step >= static_cast<int>(instance->steps_.size())) return;
  // The step can no longer be done; waiting for it would hold every other car for ever.
  if (instance->steps_[static_cast<std::size_t>(step)].movable == car) NextStep();
}

void TutorialController::FadePointerOut(std::function<void()> then) {
  fading_ = true;
  const std::uint64_t fade = fade_;
  auto done = [this, fade, then = std::move(then)] {
    if (fade != fade_) return;  // a later set-up or step has taken over
    fading_ = false;
    then();
  };
  if (!pointerImage) {
    // Without a pointer the same delay still runs, so steps keep their timing and their locked
    // interval.
    fadeOut_ = scene().tweens().DelayedCall(kFadeSeconds, std::move(done), false, &gameObject());
    return;
  }
  fadeOut_ = scene().tweens().Fade(*pointerImage, 0.0f, kFadeSeconds).OnComplete(std::move(done));
}

void TutorialController::SetInteractables() {
  const Step& step = steps_[static_cast<std::size_t>(currentStepId_)];
  // The car may have left during the fade, when CarLeft ignores it.
  if (!LevelObjectsSpawner::IsLive(step.movable)) {
    End();
    return;
  }
  LevelObjectsSpawner::SetInteractables(step.movable);
  StartRoutine(PointerAnimation());
}

void TutorialController::End() {
  Stop();
  active_ = false;
  currentStepId_ = -1;
  if (tutorialCanvas) tutorialCanvas->SetActive(false);
  // Lifts the lock NextStep put on every car. The replay button hidden by Init is not restored
  // here; the touch handler shows it on the next ordinary swipe.
  LevelObjectsSpawner::ResetInteractables();
  SetBoosterButtons(true);
}

Vec2 TutorialController::ScreenToCanvasPosition(Vec2 screen) const {
  const Camera* camera = CameraController::MainCamera();
  const float width = camera ? static_cast<float>(camera->pixelWidth()) : 1.0f;
  const float height = camera ? static_cast<float>(camera->pixelHeight()) : 1.0f;
  const Vec2 size = CanvasSize();
  // Scales by the share of the screen: on a 540 x 960 screen with a 1080 x 1920 canvas, (270, 480)
  // becomes (540, 960).
  return {screen.x / width * size.x, screen.y / height * size.y};
}

// A drawn overlay is as large as its canvas makes it on this screen; a bare one keeps the
// size the scene gives.
Vec2 TutorialController::CanvasSize() const {
  const Canvas* canvas = tutorialCanvas ? tutorialCanvas->GetComponent<Canvas>() : nullptr;
  // A canvas with a zero side would flatten positions onto an edge, so the scene's size is used
  // instead.
  if (canvas && canvas->Size().x > 0.0f && canvas->Size().y > 0.0f) return canvas->Size();
  return Vec2(canvasSize);
}

void TutorialController::Update() {
  if (!active_ || fading_ || currentStepId_ < 0) return;
  const Camera* camera = CameraController::MainCamera();
  if (!camera) return;
  const Vec2 screen(static_cast<float>(camera->pixelWidth()),
                    static_cast<float>(camera->pixelHeight()));
  // PointerPath records both sizes whenever it measures, so a difference means the running path is
  // out of date.
  if (screen == measuredScreen_ && CanvasSize() == measuredCanvas_) return;
  StopAllRoutines();
  // Stopping the routine does not stop the tween it started, which would go on moving or fading
  // the pointer.
  pointerCase_.Kill();
  StartRoutine(PointerAnimation());
}

bool TutorialController::PointerPath(Vec2& from, Vec2& to) {
  const Step& step = steps_[static_cast<std::size_t>(currentStepId_)];
  const Camera* camera = CameraController::MainCamera();
  if (!camera || !step.movable) return false;
  measuredScreen_ =
      Vec2(static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()));
  measuredCanvas_ = CanvasSize();
  const Vec3 up(0.0f, 1.0f, 0.0f);
  // Both ends are taken one unit above the car's own points.
  const Vec3 front = camera->WorldToScreenPoint(step.movable->ForwardPosition() + up);
  const Vec3 back = camera->WorldToScreenPoint(step.movable->BackPosition() + up);
  from = ScreenToCanvasPosition({back.x, back.y});
  to = ScreenToCanvasPosition({front.x, front.y});
  // The path runs from back to front unless the step drives the car backwards. With the back at x
  // 300, the front at 700 and Left asked for, 400 <= 0 fails and the pointer runs from 700 to 300.
  if (!Matches(step.direction, from, to)) std::swap(from, to);
  return true;
}

Routine TutorialController::PointerAnimation() {
  while (active_ && pointerImage) {
    Vec2 from{0.0f};
    Vec2 to{0.0f};
    // Measured anew in each cycle, so a car that has shifted is followed from the next run on.
    if (!PointerPath(from, to)) co_return;
    TweenManager& tweens = scene().tweens();
    pointerImage->SetAnchoredPosition(from);
    pointerCase_ = tweens.Fade(*pointerImage, 1.0f, kFadeSeconds);
    co_await wait_seconds(kFadeSeconds);
    pointerCase_ = tweens.AnchorPos(*pointerImage, to, kTravelSeconds).SetEase(Ease::SineInOut);
    co_await wait_seconds(kTravelSeconds);
    pointerCase_ = tweens.Fade(*pointerImage, 0.0f, kFadeSeconds);
    // The fade-out runs inside this rest: 0.5 of the 2 seconds fade, 1.5 stay hidden, and a whole
    // cycle takes 4 seconds.
    co_await wait_seconds(kRestSeconds);
  }
}

// ---- Scene data ----

const ComponentFields& TutorialController::Fields() {
  using T = TutorialController;
  static const ComponentFields fields{
      field::Reference("tutorialCanvas", &T::tutorialCanvas),
      field::Pixels("canvasSize", &T::canvasSize).Positive(),
      field::Reference("pointerImage", &T::pointerImage),
  };
  return fields;
}

}  // namespace unpark
