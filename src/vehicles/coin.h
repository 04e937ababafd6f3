#pragma once

// A level-end coin: it falls, lands on the "Floor", rests 0.7 s, then is pulled toward
// the win panel's coin icon with a force that grows the longer it pulls. It is collected
// in the "CoinsGatherPoint" zone, or where it is after 2 s of pulling, shrinks away and is
// counted once by the level-end screens.

#include "core/types.h"
#include "platform/scene/component.h"

namespace unpark {

class Rigidbody;

class Coin final : public ComponentOf<Coin> {
 public:
  static constexpr float kLandingPause = 0.7f;
  static constexpr float kPullTime = 2.0f;
  static constexpr float kBaseForce = 20.0f;
  static constexpr float kForceGrowth = 15.0f;
  static constexpr float kShrink = 0.15f;

  Rigidbody* coinRigidbody = nullptr;
  // Applied to the body every physics step.
  Vec3 coinConstantForce{0.0f};
  bool forceEnabled = false;
  bool collided = false;
  bool triggerable = false;
  float timeAlive = 0.0f;

  // Launches the coin from the pool.
  void Init(Vec3 initialVelocity, Vec3 position, Quaternion rotation);
  // Resets it for reuse.
  void Disable();
  // Whether it has been counted since its launch.
  bool IsCollected() const { return collecting_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& zone) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void StartPull();
  void Collect();
  Vec3 GatherPoint() const;
  Vec3 PullToward(float strength) const;

  bool collecting_ = false;
  // Launches so far: a landing pause of an earlier launch does nothing to this one.
  int launch_ = 0;
};

}  // namespace unpark
