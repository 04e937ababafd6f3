#pragma once

// The player's finger on the playing field. The handler is the full-screen input surface
// of the scene's event system: a press picks the car under the finger with a ray from the
// main camera, the first drag beyond 50 pixels turns into that car's one move, and a lift
// over a scenery prop taps it. With the win screen up, a press on one of its 3D buttons
// activates the button instead. On a bonus stage every press on a car costs a move. A
// scenery prop is tapped by a touch that begins and ends on it without sliding away.
//
// In hammer mode (the hammer booster) a press on a live car that is not leaving strikes
// it: the head swings onto it, and when the swing ends the car is gone (the last car
// wins the level), the markers go half a second later and hammer mode ends. A press on the
// field away from every car leaves hammer mode without a strike.
//
// Presses count only while the input switch is open. The level flow closes it while a
// level's objects appear and when a level ends, and opens it a second after the bounce-in
// starts; the start panel and the win panel's button open it when they have appeared. It
// is closed when the handler is created. A press already under way still yields its move
// after the switch closes, unless its car has since been placed anew; releases (scenery
// taps) never depend on it. While a replay brings the cars back no press counts: a car
// driven then would pass through cars still growing in and park on their cells.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/types.h"
#include "input/drag_data.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/pointer_handler.h"

namespace unpark {

class AudioSource;
class EnvironmentProp;
class GameObject;
class MovableController;
class ParticleSystem;

class UITouchHandler final : public ComponentOf<UITouchHandler>, public PointerHandler {
 public:
  static const ComponentFields& Fields();
  // The hammer's swing onto a struck car, and its way back afterwards.
  static constexpr float kSwingSeconds = 0.4f;
  static constexpr float kSwingBackSeconds = 0.15f;

  // Scene data: the hammer (its first child is the head that shows and swings), and the
  // particle and sound of a strike.
  GameObject* Hammer = nullptr;
  ParticleSystem* CarDestroy_Particle = nullptr;
  AudioSource* CarDestroy_Particle_Sound = nullptr;

  // A swipe moves its car once it is longer than this, in screen pixels.
  static constexpr float kSwipeThreshold = 50.0f;
  // How far a press or a release reaches into the field, in world units.
  static constexpr float kFieldRayLength = 200.0f;
  // And at least this far past the ground under the touch point.
  static constexpr float kGroundMargin = 1.0f;

  // The scene's touch handler, while it lives.
  static UITouchHandler* instance;

  // The input switch of the scene's handler, shared with the level flow. Closed, and
  // staying so, while the scene has no handler: then there is no input to let through.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  // A press on a car is in progress and has not produced its move yet.
  bool isMouseDown() const { return isMouseDown_; }
  const DragData& dragData() const { return dragData_; }
  // A hammer strike is under way; a second one waits until it has ended.
  bool isFlag() const { return isFlag_; }

  // `car` has been placed anew (a level start, a replay, a restart): a press still open on
  // its last life ends without a move, or a finger lifted late would drive a car of the
  // next level while it bounces in.
  static void ForgetPressOn(const MovableController& car);

  // Forgets the strike under way and the delayed calls of earlier strikes, and puts the
  // head away; the level flow calls it at every level start and end. True when a swing
  // was under way, so its strike never landed.
  bool CancelStrike();

  // Start play on the saved level; the start screen's play control calls it.
  void OnPlayClick();
  // Replay the level just won; the level-complete panel's replay control calls it.
  void OnClick_Restart();

  // What a swipe of `car` past the threshold does (`inputDelta` is the press point minus
  // the finger): in the tutorial only the step's move, else the car's move and the HUD's
  // replay button. False when the tutorial did not take it. Tap-to-move comes here too.
  bool SwipeCar(MovableController& car, Vec2 inputDelta);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  // The scenery prop under `screen`, or null.
  EnvironmentProp* PropAt(Vec2 screen) const;
  // The object hit by a ray from the main camera through `screen`, or null.
  GameObject* RaycastField(Vec2 screen, float length, int layer) const;
  // With the win screen up, a press on one of its 3D buttons; true when it took the press.
  bool PressWorldSpaceButton(Vec2 screen);
  void SpendBonusTry(MovableController& car);
  // The last move of a bonus stage fails it only if that move ends without a win: reported
  // once the finger is up and the car has stopped, left or been put away.
  Routine ReportBonusFailure(MovableController* car, int level);
  void ShowTriesText();
  void Move(MovableController& car, Vec2 inputDelta);
  // With hammer mode on and no strike under way: strikes `car`; true when it did.
  bool TryStrike(MovableController* car);
  void LeaveHammerModeUnlessSwinging();
  // An object a strike saw when it began, and whether it still exists.
  struct ObjectRef {
    GameObject* object;
    std::weak_ptr<void> lifetime;
    bool Alive() const;
  };
  void CompleteStrike(const ObjectRef& struck, std::uint64_t strike,
                      const std::vector<ObjectRef>& markers);
  GameObject* HammerHead() const;

  bool isMouseDown_ = false;
  DragData dragData_;
  bool isFlag_ = false;
  bool enabled_ = false;
  // Each strike's number; its delayed calls act only while no later strike has begun.
  std::uint64_t strike_ = 0;
  // The prop a touch began on, while it may still end as a tap there.
  EnvironmentProp* pressedProp_ = nullptr;
  Vec2 propPressPosition_{0.0f};
  Tween swing_;
};

}  // namespace unpark
