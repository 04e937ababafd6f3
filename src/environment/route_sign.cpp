/*
 * Plays the flip animation of a sign and remembers which face is showing, ignoring taps that come
 * too soon.
 */
#include "environment/route_sign.h"

#include "platform/effects/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

void RouteSign::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  is66_ = true;
  // The guard also runs from creation, so a tap in the first 2 seconds is ignored.
  lastTapTime_ = scene().time().time();
}

void RouteSign::Tap() {
  const float now = scene().time().time();
  if (now - lastTapTime_ < kTapGuardSeconds) return;
  lastTapTime_ = now;
  // The trigger names the face to turn to, so it is chosen before is66_ changes.
  if (animator_) animator_->SetTrigger(is66_ ? "69 Trigger" : "66 Trigger");
  is66_ = !is66_;
}

}  // namespace unpark
