/*
 * Drives the light from the scene clock with one time stamp for each behaviour. Update runs the
 * flicker and the sway each frame; both wait out an interval and then let a random draw decide. A
 * tap triggers its own swing through the animator and leaves a stamp that the sway also checks.
 */
#include "environment/traffic_light.h"

#include "platform/effects/animator.h"
#include "platform/random/random.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

float TrafficLight::Now() const {
  return scene().time().time();
}

void TrafficLight::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  // With the stamps starting at the present, the first flicker waits 5 s, the first idle sway 10
  // s, and a tap within the first 2 s is ignored.
  lastTimeLightFlicked_ = lastTimeSlightRotation_ = lastTimeTap_ = Now();
}

void TrafficLight::Update() {
  const float now = Now();
  Flicker(now);
  Sway(now);
}

void TrafficLight::Flicker(float now) {
  if (now - lastTimeLightFlicked_ < kFlickerEverySeconds) return;
  // Stamped before the draw, so a failed draw costs another 5 s instead of being retried on the
  // next frame.
  lastTimeLightFlicked_ = now;
  if (Random::value() > 0.5f) return;
  GameObject* lit = bottomColoredLight;
  GameObject* unlit = bottomGrayLight;
  // The second draw is made only if the first fails: top 34%, middle 0.66 × 0.67 ≈ 44%, bottom the
  // remaining 22%.
  if (Random::value() > 0.66f) {
    lit = topColoredLight;
    unlit = topGrayLight;
  } else if (Random::value() > 0.33f) {
    lit = middleColoredLight;
    unlit = middleGrayLight;
  }
  SetShown(lit, false);
  SetShown(unlit, true);
  // The lamp is restored after 1 s, before the next flicker can come at 5 s, so two flickers do
  // not overlap.
  lightsFlickers_ = scene().tweens().DelayedCall(
      kFlickerSeconds,
      [lit, unlit] {
        SetShown(lit, true);
        SetShown(unlit, false);
      },
      false, &gameObject());
}

void TrafficLight::Sway(float now) {
  if (now - lastTimeSlightRotation_ < kSwayEverySeconds || now - lastTimeTap_ < kTapGuardSeconds) {
    return;
  }
  lastTimeSlightRotation_ = now;
  if (Random::value() <= 0.5f && animator_) animator_->SetTrigger("Slight Rotation Trigger");
}

void TrafficLight::Tap() {
  const float now = Now();
  // An ignored tap leaves the stamp alone, so rapid tapping cannot extend the guard.
  if (now - lastTimeTap_ < kTapGuardSeconds) return;
  lastTimeTap_ = now;
  if (animator_) animator_->SetTrigger("Tap Rotation Trigger");
}

void TrafficLight::RemapReferences(const CloneMap& map) {
  map.Remap(topColoredLight);
  map.Remap(middleColoredLight);
  map.Remap(bottomColoredLight);
  map.Remap(topGrayLight);
  map.Remap(middleGrayLight);
  map.Remap(bottomGrayLight);
}

const ComponentFields& TrafficLight::Fields() {
  using T = TrafficLight;
  static const ComponentFields fields{
      field::Reference("topColoredLight", &T::topColoredLight),
      field::Reference("middleColoredLight", &T::middleColoredLight),
      field::Reference("bottomColoredLight", &T::bottomColoredLight),
      field::Reference("topGrayLight", &T::topGrayLight),
      field::Reference("middleGrayLight", &T::middleGrayLight),
      field::Reference("bottomGrayLight", &T::bottomGrayLight),
  };
  return fields;
}

}  // namespace unpark
