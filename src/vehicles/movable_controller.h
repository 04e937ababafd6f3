#pragma once

// A car on the lot. It is placed on the grid from its level record, drives along its own
// axis when swiped, and when it runs into a car, an obstacle or a border it snaps back
// onto the grid (to the last cell of the lot on its own side of the contact), bounces and
// makes what it hit tilt. Its looks (paint, the flash of a swipe, the grey of a car that
// cannot be pressed, emojis, hit particle, exhaust trail) are driven through its own
// shader values and particle effects.
//
// A driving car that enters a road trigger zone leaves the lot: it waits while another
// leaving car on its road is close, drives to the lot's edge line, turns onto the road and
// drives toward the road's end point until it is out of view; the level controller then
// counts it as gone. Each stage is recorded in `finishSnap`, so a restored car resumes at
// the stage it had reached. A car that completed its turn then follows the scenery's
// waypoint route from where a route-entry zone joined it.
//
// Cars are pooled: `Init` places an instance for a level and `Disable` takes it out of
// play; creation and scene start run once per instance.

#include <functional>
#include <optional>
#include <vector>

#include "core/easing.h"
#include "core/types.h"
#include "level/movable_object_data.h"
#include "platform/render/material_property_block.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"
#include "vehicles/movable_state.h"

namespace unpark {

class MeshRenderer;
class ParticleSystem;
class Rigidbody;

class MovableController final : public ComponentOf<MovableController> {
 public:
  static const ComponentFields& Fields();
  // Template values, set on the car's template object; the car never writes them.
  float acceleration = 0.0f;  // speed gained per second while driving
  float maxSpeed = 0.0f;      // speed limit
  MeshRenderer* movableRenderer = nullptr;
  Transform* collidablePart = nullptr;  // the body; tilts when the car is hit
  ParticleSystem* hitParticle = nullptr;
  std::vector<ParticleSystem*> exhaustParticle;  // one trail per store choice 0..5
  std::vector<ParticleSystem*> EmojiParticles;

  // Counts the car as present for the hammer, which clears it; the next level sets it.
  bool IsOn = true;
  // The road route after leaving: written by the route zones and the spawner.
  bool isCheck_AnimationComplete = false;  // the turn onto the road has completed
  int ProcessIndex = 0;
  Transform* ProcessTransform = nullptr;
  bool isTriggerWithProcess = false;

  // Places a fresh car on the current level's grid with a random paint colour.
  void Init(MovableObjectData data);
  // Brings back a car from its saved values; a leaving car resumes leaving.
  void Init(State state, MovableObjectData data);
  State CreateState() const;

  // Starts a move along the car's axis. `delta` is the press position minus the pointer
  // position in screen units; only its component along the car's axis counts. A car that
  // has begun leaving the lot ignores it. What the car already overlaps still blocks it.
  void TryMove(Vec2 delta);
  // A driving car moving along `direction` ran into this parked car: tilt.
  void Collide(Vec3 direction);
  // Starts the grey fade when the value changes; an equal value does nothing.
  void SetInteractable(bool interactable);
  // Takes the car out of play. Running routines go on. A car whose turn onto the road
  // completed then drives the waypoint route.
  void Disable();
  // Shows exhaust trail `index` (0..5); any other index shows nothing.
  void ShowExhaustTrail(int index);

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Vec3 Euler() const;
  void SetEuler(Vec3 euler);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  Color BodyColor() const { return bodyColor; }
  void SetBodyColor(Color color);
  // The two ends of the car along its heading.
  Vec3 ForwardPosition() const;
  Vec3 BackPosition() const;

  bool IsInteractable() const { return isInteractable_; }
  bool IsFinishing() const { return isFinishing_; }
  bool IsTilting() const { return isTilting_; }
  bool IsWaitingForOtherCarToPass() const { return isWaitingForOtherCarToPass_; }
  Transform* Road() const { return road_; }
  const MovableObjectData& Data() const { return data_; }

  bool isMoving() const { return isMoving_; }
  bool isMovingBackwards() const { return isMovingBackwards_; }
  bool isCollisionMovement() const { return isCollisionMovement_; }
  float speed() const { return speed_; }
  Vec3 offset() const { return offset_; }
  Vec3 movementDirection() const { return movementDirection_; }
  const FinishSnap& finishSnap() const { return finishSnap_; }
  const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

  // Timed routines.
  Routine CollisionMovement();                          // the bounce after a blocking hit
  Routine Collision(float xRotation, float zRotation);  // the hit tilt of the body
  Routine Shine();                                      // the flash of a swipe
  Routine ChangeTint();                                 // the grey fade
  // Leaving the lot toward `finishPosition`, the end point of the car's road.
  Routine MoveToFinish(Vec3 finishPosition);
  // Leaving the lot from the stage in `snap`; a stage outside the list is counted as gone.
  Routine MoveToFinish(FinishSnap snap);
  // Waits at the lot's edge, nudging and honking every half second, while another
  // leaving car on the road is close.
  Routine IsOtherFinishingMovableClose();
  // Drives straight toward `target` at the current speed, never past it. With `final`
  // the drive also ends, with the finish sound, once the body is out of view.
  Routine MoveToTarget(Vec3 target, bool final);
  // A quarter circle to the right of radius 2.5, onto the road.
  Routine MoveInCircle();
  // A reversing car brakes round a 45-degree arc, then drives forward round another.
  Routine BeckwardsCircle();
  // Two seconds after the scene starts, a recorded route entry is forgotten.
  Routine DelayCall();
  void EmojiParticles_System();

  // The waypoint route: to `point` (nothing happens without one), then along the field's
  // waypoints from `index`; past the last one the car stops where it is.
  void MoveOnWayPoints(Transform* point, int index);
  void MoveOnWayPoints(int index);
  int ExhaustParticleIndex() const { return ExhaustParticle_Index; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const ::unpark::Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void PlaceOnLevelGrid();
  Vec2Int Footprint() const;
  void ShowFullColour();
  void ApplyPropertyBlock();
  void ReactOther(const ::unpark::Collision& collision);
  void PlayHitFeedback(bool obstacle);
  void SnapOntoGrid(Vec3 contact, const GameObject* other);
  // `anchor` on the move's axis, kept from going back past the lattice point the move
  // began on.
  float NotBehindStart(float anchor, float direction) const;
  // The contact lies behind the car's centre along its move.
  bool IsBehind(const ::unpark::Collision& collision) const;
  Routine MoveLinear(Vec3 from, Vec3 to, float duration);
  Routine AlbedoPhase(Color from, Color to, Ease ease);
  Vec3 EdgeTarget() const;
  void Nudge();
  // The speed a turn is sized by: never so low that the turn takes forever or divides by 0.
  float TurnSpeed() const;
  void DriveOnWayPoint(Vec3 to, std::function<void()> arrived);
  // A car placed anew carries nothing of its last life as a pooled instance: no route that
  // drives it off the lot, no bounce-in or hide still scaling it, no bounce, tilt or drive
  // away still running, no speed, no press of the player's still waiting to move it.
  void LeaveLastLife();

  int ExhaustParticle_Index = 0;
  float speed_ = 0.0f;
  Vec3 offset_{0.0f};
  Vec3 movementDirection_{0.0f};
  // The anchor, along the move's axis, of the lattice point the move began on; none when
  // it began between lattice points (a swipe on a car already driving).
  std::optional<float> moveStartAnchor_;
  Rigidbody* rb = nullptr;
  Color bodyColor;
  bool isMoving_ = false;
  bool isMovingBackwards_ = false;
  bool isCollisionMovement_ = false;
  bool isTilting_ = false;
  bool isWaitingForOtherCarToPass_ = false;
  bool isInteractable_ = true;
  Transform* road_ = nullptr;
  bool isFinishing_ = false;
  MovableObjectData data_;
  FinishSnap finishSnap_;
  MaterialPropertyBlock propertyBlock_;
  Tween route_;  // the drive to the next waypoint of the road route
  int currentIndex = 0;
};

}  // namespace unpark
