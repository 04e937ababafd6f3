#pragma once

// A traffic light beside the lot. Now and then one of its three lamps goes out for a
// second, and it sways a little by itself; a tap swings it, at most once every 2 seconds,
// and a tap holds the idle sway off for 2 seconds.

#include "environment/scenery_prop.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class Animator;

class TrafficLight final : public ComponentOf<TrafficLight, EnvironmentProp> {
 public:
  static const ComponentFields& Fields();

  static constexpr float kFlickerEverySeconds = 5.0f;
  static constexpr float kFlickerSeconds = 1.0f;
  static constexpr float kSwayEverySeconds = 10.0f;
  static constexpr float kTapGuardSeconds = 2.0f;

  // Scene data: each lamp's lit and unlit look.
  GameObject* topColoredLight = nullptr;
  GameObject* middleColoredLight = nullptr;
  GameObject* bottomColoredLight = nullptr;
  GameObject* topGrayLight = nullptr;
  GameObject* middleGrayLight = nullptr;
  GameObject* bottomGrayLight = nullptr;

  void Tap() override;
  void Awake() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Flicker(float now);
  void Sway(float now);
  float Now() const;

  Animator* animator_ = nullptr;
  float lastTimeLightFlicked_ = 0.0f;
  float lastTimeSlightRotation_ = 0.0f;
  float lastTimeTap_ = 0.0f;
  Tween lightsFlickers_;
};

}  // namespace unpark
