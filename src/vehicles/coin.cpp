/*
 * Carries one coin from launch to collection. Init launches it, the first touch of the floor
 * starts a pause, and then a growing force pulls it toward the gather point. Entering the gather
 * zone or running out of pull time leads to Collect, which shrinks the coin, hides it and reports
 * it to the end screens. The flags mark the stage reached, and Init resets them so that the same
 * object can be launched again.
 */
#include "vehicles/coin.h"

#include "audio/game_audio_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "level/level_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

namespace {
constexpr const char* kFloorTag = "Floor";
constexpr const char* kGatherTag = "CoinsGatherPoint";

// Prefers the end screens of the current environment and searches the scene only when it has none.
LevelEndScreens* Screens(const Scene& scene) {
  if (LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment())) {
    return screens;
  }
  return scene.FindObjectOfType<LevelEndScreens>();
}
}  // namespace

void Coin::Awake() {
  if (!coinRigidbody) coinRigidbody = gameObject().GetComponent<Rigidbody>();
}

void Coin::RemapReferences(const CloneMap& map) {
  map.Remap(coinRigidbody);
}

void Coin::Init(Vec3 initialVelocity, Vec3 position, Quaternion rotation) {
  // A new number for each launch lets a delayed call left over from an earlier one recognise that
  // it is out of date.
  ++launch_;
  transform().SetPosition(position);
  transform().SetRotation(rotation);
  transform().SetLocalScale(axis::kOne);
  gameObject().SetActive(true);
  forceEnabled = collided = triggerable = collecting_ = false;
  timeAlive = 0.0f;
  if (coinRigidbody) coinRigidbody->SetVelocity(initialVelocity);
  coinConstantForce = Vec3(0.0f);
}

void Coin::Disable() {
  forceEnabled = collided = triggerable = false;
  timeAlive = 0.0f;
  coinConstantForce = Vec3(0.0f);
  transform().SetLocalScale(axis::kOne);
}

void Coin::OnCollisionEnter(const Collision& collision) {
  // Only the first floor contact counts; later bounces must not repeat the sound or schedule
  // another pull.
  if (collided || !collision.gameObject || !collision.gameObject->CompareTag(kFloorTag)) return;
  collided = true;
  GameAudioController::PlayFinalCoinCollect(0.75f);
  GameAudioController::VibrateShort();
  const int launch = launch_;
  scene().tweens().DelayedCall(
      kLandingPause,
      [this, launch] {
        // If launch 4 landed and the coin was launched again during the pause, launch_ is 5 and
        // this call does nothing.
        if (launch == launch_ && !collecting_) StartPull();
      },
      false, &gameObject());
}

void Coin::StartPull() {
  coinConstantForce = PullToward(kBaseForce);
  forceEnabled = true;
  triggerable = true;
  timeAlive = 0.0f;
}

void Coin::FixedUpdate() {
  // Applies the force worked out in the step before; the code below prepares the next one, aimed
  // from the coin's new position.
  if (coinRigidbody && coinConstantForce != Vec3(0.0f)) coinRigidbody->AddForce(coinConstantForce);
  if (!forceEnabled) return;
  timeAlive += scene().time().fixedDeltaTime();
  coinConstantForce = PullToward(timeAlive * kForceGrowth + kBaseForce);
  // Collects a coin that never reaches the zone, so none is left uncounted.
  if (timeAlive > kPullTime) {
    triggerable = false;
    forceEnabled = false;
    Collect();
  }
}

void Coin::OnTriggerEnter(Collider& zone) {
  if (!triggerable || !zone.gameObject().CompareTag(kGatherTag)) return;
  triggerable = false;
  forceEnabled = false;
  Collect();
}

void Coin::Collect() {
  // Zone and timeout can both lead here, and this flag lets one launch count once. Disable leaves
  // it set; only Init clears it.
  if (collecting_) return;
  collecting_ = true;
  coinConstantForce = Vec3(0.0f);
  scene().tweens().Scale(transform(), Vec3(0.0f), kShrink).SetEase(Ease::QuadIn).OnComplete([this] {
    gameObject().SetActive(false);
    // Full scale is restored a frame after hiding, so the shrunken coin does not flash back to
    // full size.
    scene().tweens().NextFrame([this] { Disable(); });
    if (LevelEndScreens* screens = Screens(scene())) screens->CollectCoin();
    GameAudioController::VibrateShort();
  });
}

Vec3 Coin::GatherPoint() const {
  const EnvironmentController* field = LevelController::Environment();
  if (field && field->EnvironmentWinPanel()) return field->EnvironmentWinPanel()->CoinGatherPoint();
  const GameObject* zone = scene().FindWithTag(kGatherTag);
  // With no win panel and no tagged zone the coin's own position is returned, which makes
  // PullToward give no force.
  return zone ? zone->transform().position() : transform().position();
}

Vec3 Coin::PullToward(float strength) const {
  const Vec3 toward = GatherPoint() - transform().position();
  const float length = glm::length(toward);
  // Scales the direction to the given strength: an offset of (3, 0, 4) has length 5, so strength
  // 10 gives (6, 0, 8). Zero length is caught to avoid dividing by it.
  return length > 0.0f ? toward / length * strength : Vec3(0.0f);
}

}  // namespace unpark
