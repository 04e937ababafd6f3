/*
 * Drives one Animator from two separate clocks that both start at Awake, so even the first tap has
 * to wait out its guard time.
 */
#include "environment/arrow_sign.h"

#include <array>
#include <string_view>

#include "platform/effects/animator.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

struct TopArrowState {
  std::string_view trigger;
  float guardSeconds;  // since the previous accepted tap
};

constexpr std::array<TopArrowState, 4> kTopArrows{{
    {"Top Arrow First Trigger", 2.0f},
    {"Top Arrow Second Trigger", 1.0f},
    {"Top Arrow Third Trigger", 1.0f},
    {"Top Arrow Fourth Trigger", 2.0f},
}};

}  // namespace

void ArrowSign::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  arrowState_ = 0;
  lastTime_ = lastTimeBottomArrows_ = scene().time().time();
}

void ArrowSign::Update() {
  const float now = scene().time().time();
  if (now - lastTimeBottomArrows_ < kIdleEverySeconds) return;
  lastTimeBottomArrows_ = now;
  // The idle clock is already reset here, so a turn skipped by the first draw waits another full
  // 30 seconds; the second draw picks the arrows.
  if (Random::value() > 0.5f || !animator_) return;
  animator_->SetTrigger(Random::value() > 0.5f ? "Bottom Arrow Trigger" : "Middle Arrow Trigger");
}

void ArrowSign::Tap() {
  const float now = scene().time().time();
  const TopArrowState& state = kTopArrows[static_cast<std::size_t>(arrowState_)];
  // A tap that comes too early leaves the clock alone, so hurried tapping does not push the next
  // accepted tap back.
  if (now - lastTime_ < state.guardSeconds) return;
  lastTime_ = now;
  if (animator_) animator_->SetTrigger(state.trigger);
  arrowState_ = (arrowState_ + 1) % static_cast<int>(kTopArrows.size());
}

}  // namespace unpark
